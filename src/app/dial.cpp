// The dial's press and drag. This first version only marks the gesture, so that the panel routes
// the following moves and the release to the dial; picking a handle and turning, moving or
// stretching the current object are added on top of it.
#include "app/dial.h"

#include "app/editor.h"

void DialPress(Editor& e, int32_t button, float x, float y) {
  (void)button;
  e.Panel.DialActive = 1;
  e.Gesture.PressPoint[0] = e.Gesture.DragAnchor[0] = x;
  e.Gesture.PressPoint[1] = e.Gesture.DragAnchor[1] = y;
}

void DialDrag(Editor& e, int32_t button, float x, float y) {
  if (button != 1 && button != 2) return;
  e.Gesture.DragAnchor[0] = x;
  e.Gesture.DragAnchor[1] = y;
}
