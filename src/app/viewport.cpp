// Viewport gestures. This first version picks the current object, keeps the gizmo turned like it,
// starts and paces DragTimer and switches ModeSelect to ModeTranslate on a hit; the per-mode
// press actions and drags (paint, pick colour, light, rotate, scale, move, joints, Booleans) are
// added on top of this skeleton.
#include "app/viewport.h"

#include "app/editor.h"
#include "app/panel.h"
#include "render/picking.h"

void ViewportPress(Editor& e, int32_t button, float x, float y) {
  if (button != 1 && button != 2) return;
  e.UndoRecord.UndoTaken = 0;
  if (e.AllSelected != 1) {
    const PickResult hit = PickPolygon(e.View, e.Model, x, y, 0);
    e.Selection = SelectionRecord{hit.Group, hit.Polygon, hit.Object, hit.Kind};
  }
  if (e.Selection.group == 0) e.Selection.group = e.Selection.object;
  if (e.Selection.group != 0) {
    e.Gesture.PressAxes[0] = ObjectAxis(e.Model, e.Selection.group, 2);
    e.Gesture.PressAxes[1] = ObjectAxis(e.Model, e.Selection.group, 3);
    TurnGizmo(e, e.Gesture.PressAxes[0], e.Gesture.PressAxes[1]);
    RedrawDial(e);
    if (e.InteractionMode == ModeSelect) {
      SetMode(e, ModeTranslate);
      StartDragTimer(e);
    } else if (e.InteractionMode != ModePositionLight) {
      StartDragTimer(e);
    }
  } else {
    TurnGizmoToRest(e);
  }
  if (e.InteractionMode == ModePositionLight) StartDragTimer(e);
  e.Gesture.PressPoint[0] = e.Gesture.DragAnchor[0] = x;
  e.Gesture.PressPoint[1] = e.Gesture.DragAnchor[1] = y;
}

void ViewportDrag(Editor& e, int32_t button, float x, float y) {
  if (button != 1 && button != 2) return;
  e.Gesture.DragAnchor[0] = x;
  e.Gesture.DragAnchor[1] = y;
}

void DragTick(Editor& e) {
  RedrawView(e);
  if (e.InteractionMode == ModePositionLight || e.InteractionMode == ModeRotate) RedrawDial(e);
}
