// The orientation dial as an editing tool: a ring turns the current object continuously about
// one of its own axes, an arrow head moves it (left button) or stretches it (right button) along
// that axis, and the centre cube does nothing. The gizmo is kept turned like the current object,
// so the gizmo's axes are the object's axes.
#include "app/dial.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/editor.h"
#include "app/panel.h"
#include "app/readout.h"
#include "app/resources.h"
#include "app/snapping.h"
#include "app/undo.h"
#include "editing/manipulation.h"
#include "render/picking.h"
#include "render/view.h"

namespace {

constexpr float DialCentreX = 47.0f, DialCentreY = 163.0f;
constexpr int32_t CentreCube = 5;
constexpr float FastestTurn = 22.0f;  // degrees per tick

// The gizmo axis (1 = A, 2 = B, 3 = C) of a pressed system object: rings 2..4, arrow heads 6..11.
int32_t HandleAxis(int32_t object) {
  if (object >= 2 && object <= 4) return object - 1;
  if (object >= 6 && object <= 11) return (object - 6) / 2 + 1;
  return 0;
}

// Mode of an arrow head along `axis`: left moves, right stretches.
int32_t ArrowMode(int32_t axis, int32_t button) {
  const int32_t move[3] = {ModeDialMoveA, ModeDialMoveB, ModeDialMoveC};
  const int32_t scale[3] = {ModeDialScaleA, ModeDialScaleB, ModeDialScaleC};
  return button == ButtonLeft ? move[axis - 1] : scale[axis - 1];
}

bool IsMoveMode(int32_t mode) {
  return mode == ModeDialMoveA || mode == ModeDialMoveB || mode == ModeDialMoveC;
}

// The object axis (1..3) a stretch mode acts along, or 0.
int32_t ScaleModeAxis(int32_t mode) {
  switch (mode) {
    case ModeDialScaleA: return 1;
    case ModeDialScaleB: return 2;
    case ModeDialScaleC: return 3;
    default: return 0;
  }
}

// Unit vector from the dial centre to (x, y), y up; (0, 0) at the centre itself.
void SetDirection(DialState& d, float x, float y) {
  float dx = x - DialCentreX, dy = DialCentreY - y;
  const float L = std::sqrt(dx * dx + dy * dy);
  if (L != 0.0f) {
    dx /= L;
    dy /= L;
  }
  d.DialDirection[0] = dx;
  d.DialDirection[1] = dy;
}

// The handle's mode and axis for a press on system object `picked`.
void ChooseHandle(Editor& e, int32_t picked, int32_t button) {
  const int32_t axis = HandleAxis(picked);
  if (axis == 0) return;  // the centre cube changes nothing
  e.Dial.DialAxis = ObjectAxis(e.Model, 1, axis);
  if (picked <= 4) {
    SetMode(e, ModeDialRotate);
    e.Dial.DialStep = button == ButtonLeft ? 1.0f : -1.0f;
  } else {
    SetMode(e, ArrowMode(axis, button));
  }
}

// Movement of a drag step along the dial direction in pixels; near right angles count as none.
float StepAlongDirection(const Editor& e, float x, float y) {
  float dx = x - e.Gesture.DragAnchor[0], dy = e.Gesture.DragAnchor[1] - y;
  const float L = std::sqrt(dx * dx + dy * dy);
  if (L != 0.0f) {
    dx /= L;
    dy /= L;
  }
  float f = e.Dial.DialDirection[0] * dx + e.Dial.DialDirection[1] * dy;
  if (std::fabs(f) < 0.1f) f = 0.0f;
  return f * L;
}

// Snap to Grid along the dial's axis: the distance moved since the press follows the unsnapped
// one in whole steps (the axis may point anywhere, so steps count from the press). Returns the
// movement to make now. SnapIdeal holds the unsnapped distance, SnapStart the distance made.
float SnappedDistance(Editor& e, float step) {
  e.Gesture.SnapIdeal[0] += step;
  const float to = SnapToStep(e.Gesture.SnapIdeal[0], GridStep(SnapMove, (e.MoveKeys & MK_SHIFT) != 0));
  const float move = to - e.Gesture.SnapStart[0];
  e.Gesture.SnapStart[0] = to;
  return move;
}

// Snap to Grid of a stretch: the size along the axis (extent minus 1 at the first step, scaled
// by every unsnapped step's factor) rounded to the step, at least one unit. Returns the change of
// the extent that gives that size now; SnapIdeal holds the unsnapped extent and size.
float SnappedStretch(Editor& e, int32_t axis, float extent, float step) {
  const float size = OwnSizes(e.Model, e.Selection.group)[axis - 1];
  float* ideal = e.Gesture.SnapIdeal;
  if (e.Gesture.SnapStarted == 0) {
    ideal[1] = extent;
    ideal[2] = size;
    e.Gesture.SnapStarted = 1;
  }
  ideal[2] *= (ideal[1] + step) / ideal[1];
  ideal[1] += step;
  const float wanted = std::max(
      SnapToStep(ideal[2], GridStep(SnapSize, (e.MoveKeys & MK_SHIFT) != 0)), 1.0f);
  if (size <= 0.0f) return 0.0f;
  return extent * (wanted / size) - extent;
}

}  // namespace

void DialPress(Editor& e, int32_t button, float x, float y) {
  e.Panel.DialActive = 1;
  if (button != ButtonLeft && button != ButtonRight) return;
  const PickResult pick = PickPolygon(e.View, e.Model, x, y, 1);
  e.Dial.DialPick[0] = pick.Group;
  e.Dial.DialPick[1] = pick.Polygon;
  e.Dial.DialPick[2] = pick.Object;
  e.Dial.DialPick[3] = pick.Kind;
  const int32_t c = e.Selection.group;
  if (pick.Object != 0 && c != 0) {
    e.UndoRecord.UndoTaken = 0;
    e.Gesture.SnapStarted = 0;
    e.Gesture.TurnedAngle = 0.0f;
    for (int k = 0; k < 3; ++k)
      e.Gesture.SnapTurn[k] = e.Gesture.SnapIdeal[k] = e.Gesture.SnapStart[k] = 0.0f;
    ChooseHandle(e, pick.Object, button);
    if (e.InteractionMode != ModeDialRotate) {
      SetDirection(e.Dial, x, y);
      if (IsMoveMode(e.InteractionMode)) {
        // Point the axis, on screen, towards the pressed side so that outwards moves outwards.
        const Vec4& a = e.Dial.DialAxis;
        float onScreen[3] = {a.x, a.y, a.z};
        const ViewTransform& view = e.View.Camera.Transform;
        if (!view.Home) {
          const float axis[3] = {a.x, a.y, a.z};
          ViewDirection(view, axis, onScreen);
        }
        if (onScreen[0] * e.Dial.DialDirection[0] + onScreen[1] * e.Dial.DialDirection[1] < 0.0f)
          e.Dial.DialAxis = Vec4{0, -a.x, -a.y, -a.z};
      } else if (ScaleModeAxis(e.InteractionMode) != 0) {
        e.Gesture.PressAxes[0] = ObjectAxis(e.Model, c, 2);
        e.Gesture.PressAxes[1] = ObjectAxis(e.Model, c, 3);
        const std::array<float, 3> x3 =
            OwnExtents(e.Model, c, e.Gesture.PressAxes[0], e.Gesture.PressAxes[1]);
        for (int k = 0; k < 3; ++k) e.Gesture.ScaleExtents[k] = x3[k];
      }
    }
    if (e.InteractionMode == ModeDialRotate && e.UndoRecord.UndoTaken == 0)
      RecordOrientationUndo(e, c);
    if (pick.Object != CentreCube) StartDragTimer(e);
  }
  e.Gesture.PressPoint[0] = e.Gesture.DragAnchor[0] = x;
  e.Gesture.PressPoint[1] = e.Gesture.DragAnchor[1] = y;
}

void DialDrag(Editor& e, int32_t button, float x, float y) {
  const int32_t c = e.Selection.group;
  if ((button != ButtonLeft && button != ButtonRight) || e.Dial.DialPick[2] == 0 || c == 0) return;
  const int32_t mode = e.InteractionMode;
  if (mode != ModeDialRotate) e.Dial.DialStep = StepAlongDirection(e, x, y);

  if (mode == ModeDialRotate) {
    // The speed follows the horizontal distance from the press; the button keeps the direction.
    const float away = std::fabs(x - e.Gesture.PressPoint[0]);
    e.Dial.DialStep = e.Dial.DialStep >= 0.0f ? std::min(away + 1.0f, FastestTurn)
                                              : std::max(-1.0f - away, -FastestTurn);
  } else if (IsMoveMode(mode)) {
    if (e.UndoRecord.UndoTaken == 0) {
      const Vec4 centre = ObjectCentre(e.Model, c);
      const float saved[3] = {centre.x, centre.y, centre.z};
      RecordUndo(e, UndoPosition, c, saved, nullptr);
    }
    const Vec4& a = e.Dial.DialAxis;
    float step = WorldLength(e.View.Camera.Transform, e.Dial.DialStep);
    if (e.SnapToGrid == 1) step = SnappedDistance(e, step);
    if (step != 0.0f) TranslateObject(e.Model, c, step * a.x, step * a.y, step * a.z);
  } else if (const int32_t axis = ScaleModeAxis(mode); axis != 0) {
    if (e.Gesture.ScaleExtents[axis - 1] >= 2.0f) {
      if (e.UndoRecord.UndoTaken == 0)
        RecordUndo(e, UndoScale, c, e.Gesture.ScaleExtents, nullptr);
      std::array<float, 3> x3 = {e.Gesture.ScaleExtents[0], e.Gesture.ScaleExtents[1],
                                 e.Gesture.ScaleExtents[2]};
      float step = WorldLength(e.View.Camera.Transform, e.Dial.DialStep);
      if (e.SnapToGrid == 1) step = SnappedStretch(e, axis, x3[axis - 1], step);
      if (step != 0.0f) StretchAlongAxis(e.Model, c, axis, x3, step, e.Dial.DialAxis);
      for (int k = 0; k < 3; ++k) e.Gesture.ScaleExtents[k] = x3[k];
    }
  }
  e.Gesture.DragAnchor[0] = x;
  e.Gesture.DragAnchor[1] = y;
  e.Modified = 1;
}

void DialTick(Editor& e) {
  const Vec4& a = e.Dial.DialAxis;
  float step = e.Dial.DialStep;
  if (e.SnapToGrid == 1) {
    // The turn waits until it makes whole steps, in the direction the ring turns.
    float& pending = e.Gesture.SnapTurn[0];
    pending += step;
    const float grid = GridStep(SnapTurn, (e.MoveKeys & MK_SHIFT) != 0);
    step = std::trunc(pending / grid) * grid;
    pending -= step;
    if (step == 0.0f) return;
  }
  // The gizmo turns with the current object, and stays with it when the turn is refused.
  const int32_t c = e.Selection.group;
  if (c == 0 || RotateObject(e.Model, c, step, 0.0f, a.x, a.y, a.z) == 1) {
    RotateObject(e.Model, 1, step, 0.0f, a.x, a.y, a.z);
    e.Gesture.TurnedAngle += step;
  }
  RedrawView(e);
  RedrawDial(e);
  e.Modified = 1;
}
