// Object Properties (command 611): the dialog that shows and takes the current object's pivot,
// sizes along its own axes and orientation, and applies what the user typed as one undo step.
//
// Orientation is a turn from the rest frame (axis B = (0, 1, 0), C = (0, 0, 1), hence A = (1, 0, 0))
// by three angles in degrees: about the world x axis, then y, then z (R = Rz * Ry * Rx). A group or
// the all-objects object is one whole: its pivot, its frame and the sizes of everything it holds.
// Accepted values keep every coordinate within the scene's range (CoordinateLimit).
#pragma once

#include <cstdint>
#include <string>

#include "app/platform.h"
#include "scene/transforms.h"

struct Editor;

// The caption of the dialog and of its refusals.
constexpr const char* PropertiesCaption = "Object Properties";

// The values the dialog opens with for `object`.
PropertiesValues ReadProperties(const Scene& s, int32_t object);

// Why the dialog must refuse `v` for `object`; empty when the values can be applied.
std::string PropertiesRefusal(const Scene& s, int32_t object, const PropertiesValues& v);

// The three angles (degrees, about x then y then z) of the frame with axes b and c.
void AnglesOfFrame(const Vec4& b, const Vec4& c, float angles[3]);
// Axes B and C of the frame the three angles turn the rest frame to.
void FrameOfAngles(const float angles[3], Vec4& b, Vec4& c);

// Applies accepted values to `object` (Selection.group): turns and sizes it, then moves its pivot,
// changing only what differs from ReadProperties. One change records the gesture's undo kind
// (UndoPosition, UndoScale, UndoOrientation); several record UndoProperties. Nothing differs:
// nothing happens.
void ApplyProperties(Editor& e, int32_t object, const PropertiesValues& v);

// Command 611: opens the dialog for Selection.group and applies its answer; Cancel changes nothing.
void ShowPropertiesDialogFor(Editor& e);
