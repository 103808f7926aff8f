// The orientation dial's press and drag (the panel routes them here) and its drawing.
// Client coordinates; the dial is the circle of radius 33 about (47, 163).
#pragma once

#include <cstdint>

struct Editor;
struct Image;
struct Renderer;
struct Scene;

// A press inside the dial circle; sets DialActive first, whatever the button.
void DialPress(Editor& e, int32_t button, float x, float y);
// A panel move while DialActive is 1.
void DialDrag(Editor& e, int32_t button, float x, float y);
// A DragTimer tick in ModeDialRotate: turns gizmo and current object one step about DialAxis.
void DialTick(Editor& e);
// Draws the gizmo (the system objects) into `panel`, projected in perspective and shifted by
// (offsetX, offsetY); flat shaded in painter's order whatever the render mode.
void DrawDialGizmo(Scene& s, Renderer& r, Image& panel, float offsetX, float offsetY);
