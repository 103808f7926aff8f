// Navigation of the viewport: the middle-button orbit, Shift + middle-button pan, the wheel zoom
// and Reset View. Only the renderer's view changes (render/view.h); the scene keeps its world
// coordinates and the editor's selection, mode and undo record are left alone.
//
// A navigation drag runs like a viewport gesture: the press captures the mouse and starts
// DragTimer, moves change only the view, every tick redraws the view and the dial, the release
// stops the timer. It starts only while no other press is being handled (no capture, no dial
// gesture, no DragTimer), and while it runs the left and right buttons are ignored.
// Positions are window client coordinates.
#pragma once

#include <cstdint>

struct Editor;

// A middle-button press; over the viewport and with nothing else running it starts a drag.
void NavigationPress(Editor& e, float x, float y);
// A move while the navigation drag runs: orbits, or pans with Shift held.
void NavigationDrag(Editor& e, float x, float y, uint32_t keyState);
// The middle button's release: ends the drag and redraws.
void NavigationRelease(Editor& e);
// A DragTimer tick of the navigation drag.
void NavigationTick(Editor& e);
// `notches` wheel steps at client point (x, y) (positive: towards the user, zoom in); only over
// the viewport.
void NavigationWheel(Editor& e, int32_t notches, float x, float y);
// Reset View: back to the home view.
void ResetViewCommand(Editor& e);
