// Viewport gestures: what a press, a drag and a DragTimer tick do in the viewport in each
// interaction mode. Positions are viewport coordinates (client x - 100, client y) as floats.
#pragma once

#include <cstdint>

struct Editor;

// A press in the viewport; button 1 left, 2 right, other values do nothing.
void ViewportPress(Editor& e, int32_t button, float x, float y);
// A move over the viewport or while it holds the capture; button 0 (none) does nothing.
void ViewportDrag(Editor& e, int32_t button, float x, float y);
// One DragTimer tick, by InteractionMode; a redraw only when an event came since the last one.
void DragTick(Editor& e);
