// The end of a viewport gesture and the viewport context menu with its commands 600..610.
//
// The menu opens only for a right click that did not move, on a selected object; it has one form
// for a single object and one for all objects (after Select All). The chosen item arrives later
// as a Command. View commands turn the current object and the gizmo to a standard frame and can
// be undone; Set as Front makes the present orientation the object's front without moving it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/platform.h"

struct Editor;

// The items of the context menu: the all-objects form when allSelected is 1.
std::vector<PopupItem> ContextMenuItems(int32_t allSelected);
// A release of a press that began in the viewport (or over it without capture); viewport coords.
void ViewportRelease(Editor& e, int32_t button, float x, float y);
// Commands 600..610 of the context menu; other ids do nothing.
void ContextCommand(Editor& e, int32_t id);
