// The readout: one line of text under the client area (a status bar in the window, "readout" in
// an event script's state), never drawn into the window's images. It shows what the next click
// does in the modes that wait for one (a Boolean's operand B, Paint, Pick Color, Position Light),
// the current object's pivot and sizes in world units, the angle turned while a turn runs, and
// the grid step while Snap to Grid is on. Reading it changes nothing in the scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Editor;
struct Scene;

// Sizes (largest minus smallest coordinate) of the object along its own axes A, B and C,
// measured without turning it; zeros for an index outside 1..ObjectCount.
std::array<float, 3> OwnSizes(const Scene& s, int32_t object);

// A world-unit value as the readout and the dialog show it: at most two decimals, no trailing
// zeros, no negative zero.
std::string FormatUnits(float value);

// The text the readout shows for the editor as it stands.
std::string MakeReadoutText(const Editor& e);

// Recomputes the text and, when it changed, keeps it in ReadoutText and shows it.
void UpdateReadout(Editor& e);
