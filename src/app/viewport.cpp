// Viewport gestures: the press picks the current object and starts the mode's action, every move
// with a button held turns, scales or moves it (recording the undo level on its first step), and
// a DragTimer tick redraws what changed since the last one (a tick after no event draws nothing,
// since the picture would be the same). The press decides the current object for the whole gesture.
#include "app/viewport.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/dial.h"
#include "app/editor.h"
#include "app/panel.h"
#include "app/readout.h"
#include "app/resources.h"
#include "app/snapping.h"
#include "app/undo.h"
#include "editing/boolean.h"
#include "editing/joints.h"
#include "editing/manipulation.h"
#include "render/picking.h"
#include "render/shading.h"
#include "render/view.h"
#include "scene/lifecycle.h"

namespace {

std::array<float, 3> Extents(const Editor& e) {
  const float* x = e.Gesture.ScaleExtents;
  return {x[0], x[1], x[2]};
}

void SetExtents(Editor& e, const std::array<float, 3>& x) {
  for (int k = 0; k < 3; ++k) e.Gesture.ScaleExtents[k] = x[k];
}

// The user's view: gestures act along the screen's axes, which it maps back to world axes.
const ViewTransform& Screen(const Editor& e) { return e.View.Camera.Transform; }

// Why a Boolean operation was refused for its result, or nullptr for any other outcome.
const char* BooleanRefusal(BooleanStatus status) {
  switch (status) {
    case BooleanEmpty: return BooleanEmptyMessage;
    case BooleanTableFull: return BooleanSceneFullMessage;
    case BooleanNoMemory: return BooleanNoMemoryMessage;
    default: return nullptr;
  }
}

// Operand B of a Boolean mode was picked: combine (or refuse the same object for a difference),
// select the newest object and return to ModeSelect. A result that cannot be had (empty, too
// large, no memory) is told and changes nothing.
void FinishBooleanPick(Editor& e, int32_t op) {
  if (op == BooleanDifference && e.BooleanOperandA == e.Selection.object) {
    ShowString(e, StrBooleanOperands, AppCaption, MessageOk, IconWarning);
    SetMode(e, ModeSelect);
    return;
  }
  BooleanOptions options;
  options.Workspace = &e.BooleanWork;
  const BooleanResult r = BooleanCombine(e.Model, op, e.BooleanOperandA, e.Selection.object, options);
  if (const char* refusal = BooleanRefusal(r.Status)) {
    e.Host.ShowMessageBox(refusal, AppCaption, MessageOk, IconWarning);
    SetMode(e, ModeSelect);
    return;
  }
  // Operands the operation does not take (a group member) still select the last object below.
  const std::array<int32_t, 4> newest = NewestObjectSelection(e.Model);
  e.Selection = SelectionRecord{newest[0], newest[1], newest[2], newest[3]};
  if (e.Selection.group == 0) e.Selection.group = e.Selection.object;
  if (e.Selection.group != 0) {
    e.Gesture.PressAxes[0] = ObjectAxis(e.Model, e.Selection.group, 2);
    e.Gesture.PressAxes[1] = ObjectAxis(e.Model, e.Selection.group, 3);
    TurnGizmo(e, e.Gesture.PressAxes[0], e.Gesture.PressAxes[1]);
  } else {
    TurnGizmoToRest(e);
  }
  EnableUndo(e, false);
  e.Modified = 1;
  SetMode(e, ModeSelect);
}

// The mode's part of a press on the current object Selection.group.
void PressAction(Editor& e, int32_t button, float x, float y) {
  const int32_t c = e.Selection.group;
  const bool left = button == ButtonLeft;
  switch (e.InteractionMode) {
    case ModeBooleanDifference:
    case ModeBooleanIntersection:
    case ModeBooleanUnion:
      if (left && e.BooleanOperandA > 0)
        FinishBooleanPick(e, BooleanDifference + (e.InteractionMode - ModeBooleanDifference));
      break;
    case ModeInverseKinematics:
      if (left && e.Selection.kind == KindJointLink) {
        GrabJoint(e.Model, e.Joint, e.Selection.object, x, y, e.View.ViewportHeight, Screen(e));
        EnableUndo(e, false);
        StartDragTimer(e);
        e.Modified = 1;
      }
      break;
    case ModePaint:
      if (left && e.Selection.polygon != 0) {
        const std::array<int32_t, 3> was = PolygonColour(e.Model, e.Selection.polygon);
        const float saved[3] = {static_cast<float>(was[0]), static_cast<float>(was[1]),
                                static_cast<float>(was[2])};
        RecordUndo(e, UndoPolygonColour, e.Selection.polygon, saved, nullptr);
        SetPolygonColour(e.Model, e.Selection.polygon, e.CurrentColour[0], e.CurrentColour[1],
                         e.CurrentColour[2]);
        e.Modified = 1;
      }
      break;
    case ModePickColor:
      if (left && e.Selection.polygon != 0) {
        const std::array<int32_t, 3> rgb = PolygonColour(e.Model, e.Selection.polygon);
        SetCurrentColour(e, rgb[0], rgb[1], rgb[2]);
      }
      break;
    case ModeSelect:
      SetMode(e, ModeTranslate);
      StartDragTimer(e);
      break;
    case ModeScale:
      SetExtents(e, left ? OwnExtents(e.Model, c, e.Gesture.PressAxes[0], e.Gesture.PressAxes[1])
                         : ScreenExtents(e.Model, c, Screen(e)));
      StartDragTimer(e);
      break;
    case ModePositionLight:
      break;  // the press starts the timer for this mode whether or not it hits
    default:
      StartDragTimer(e);
      break;
  }
}

// Turns object c by `angle` degrees about a direction on the screen, and the gizmo with it; the
// gizmo stays with the object when the turn is refused.
void TurnAboutScreenAxis(Editor& e, int32_t c, float angle, const float onScreen[3]) {
  float axis[3];
  WorldMovement(Screen(e), onScreen, axis);
  if (RotateObject(e.Model, c, angle, 0.0f, axis[0], axis[1], axis[2]) == 1) {
    RotateObject(e.Model, 1, angle, 0.0f, axis[0], axis[1], axis[2]);
    e.Gesture.TurnedAngle += angle;
  }
  e.Modified = 1;
}

// [SECTION] Snapped forms of the drags (Snap to Grid on); the first step of a gesture starts
// from where the press left things.

bool FineSteps(const Editor& e) { return (e.MoveKeys & MK_SHIFT) != 0; }

// The pivot follows the unsnapped movement, rounded to the world grid on the axes it moved along.
void SnappedTranslate(Editor& e, int32_t c, const float move[3]) {
  const Vec4 now = ObjectCentre(e.Model, c);
  const float pivot[3] = {now.x, now.y, now.z};
  if (e.Gesture.SnapStarted == 0) {
    for (int k = 0; k < 3; ++k) e.Gesture.SnapIdeal[k] = e.Gesture.SnapStart[k] = pivot[k];
    e.Gesture.SnapStarted = 1;
  }
  const float step = GridStep(SnapMove, FineSteps(e));
  float to[3];
  for (int k = 0; k < 3; ++k) {
    e.Gesture.SnapIdeal[k] += move[k];
    const bool moved = e.Gesture.SnapIdeal[k] != e.Gesture.SnapStart[k];
    to[k] = moved ? SnapToStep(e.Gesture.SnapIdeal[k], step) : pivot[k];
  }
  if (to[0] != pivot[0] || to[1] != pivot[1] || to[2] != pivot[2])
    TranslateObject(e.Model, c, to[0] - pivot[0], to[1] - pivot[1], to[2] - pivot[2]);
}

// The turn of a move waits until it makes a whole step; moves back and forth cancel out.
void SnappedRotate(Editor& e, int32_t c, float angle, const float onScreen[3]) {
  const float length =
      std::sqrt(onScreen[0] * onScreen[0] + onScreen[1] * onScreen[1] + onScreen[2] * onScreen[2]);
  if (length == 0.0f) return;
  const float add[3] = {onScreen[0] / length * angle, onScreen[1] / length * angle,
                        onScreen[2] / length * angle};
  float direction[3];
  const float turn = TakeSnappedTurn(e.Gesture.SnapTurn, add, GridStep(SnapTurn, FineSteps(e)),
                                     direction);
  if (turn != 0.0f) TurnAboutScreenAxis(e, c, turn, direction);
}

// The sizes (largest minus smallest coordinate, as the readout shows them) follow the unsnapped
// ones: the gesture's extents are sizes plus 1 and each move scales them by (m + grow) / m, so
// the unsnapped sizes are scaled by the same factors. The largest is rounded to the step, at
// least one unit, and the others keep their proportions.
void SnappedUniformScale(Editor& e, int32_t c, std::array<float, 3>& extents, float grow) {
  int32_t k = 0;
  for (int32_t i = 1; i < 3; ++i)
    if (extents[i] > extents[k]) k = i;
  const float size = OwnSizes(e.Model, c)[k];
  float* ideal = e.Gesture.SnapIdeal;  // [0] the unsnapped largest extent, [1] its size
  if (e.Gesture.SnapStarted == 0) {
    ideal[0] = extents[k];
    ideal[1] = size;
    e.Gesture.SnapStarted = 1;
  }
  ideal[1] *= (ideal[0] + grow) / ideal[0];
  ideal[0] += grow;
  const float wanted = std::max(SnapToStep(ideal[1], GridStep(SnapSize, FineSteps(e))), 1.0f);
  if (size <= 0.0f || wanted == size) return;
  const float m = extents[k];
  ScaleUniformStep(e.Model, c, extents, e.Gesture.PressAxes[0], e.Gesture.PressAxes[1],
                   m * (wanted / size) - m);
}

// The sizes along the screen's x and y follow the unsnapped ones (each move scales them by the
// factor the unsnapped step takes against the extents of the press), rounded in world units.
void SnappedScreenScale(Editor& e, int32_t c, float dx, float dy) {
  const ViewTransform& t = Screen(e);
  const float* press = e.Gesture.ScaleExtents;
  const std::array<float, 3> now = ScreenExtents(e.Model, c, t);
  float* ideal = e.Gesture.SnapIdeal;  // unsnapped sizes along the screen's x and y
  if (e.Gesture.SnapStarted == 0) {
    ideal[0] = (now[0] - 1.0f) / t.Zoom;
    ideal[1] = (now[1] - 1.0f) / t.Zoom;
    e.Gesture.SnapStarted = 1;
  }
  const float moves[2] = {dx, -dy};
  const float step = GridStep(SnapSize, FineSteps(e));
  float factor[2] = {1.0f, 1.0f};
  for (int k = 0; k < 2; ++k) {
    // The same factor the unsnapped step takes, with the same guards.
    if (press[k] < 2.0f) continue;
    const float f = (press[k] + moves[k]) / press[k];
    if (f > 0.0f) ideal[k] *= f;
    const float size = (now[k] - 1.0f) / t.Zoom;
    if (size > 0.0f) factor[k] = std::max(SnapToStep(ideal[k], step), 1.0f) / size;
  }
  if (factor[0] != 1.0f || factor[1] != 1.0f) ScaleAlongScreen(e.Model, c, factor[0], factor[1], t);
}

void DragLight(Editor& e, float dx, float dy) {
  if (e.UndoRecord.UndoTaken == 0) RecordUndo(e, UndoLightPosition, 0, e.LightSetting, nullptr);
  float light[3] = {e.LightSetting[0], e.LightSetting[1], e.LightSetting[2]};
  if (Screen(e).Home) {
    OrbitLight(light, e.ViewportCentre, dx, dy);
  } else {
    // The same orbit about the screen's axes through the viewport centre, done in the view.
    float seen[3];
    ViewPoint(Screen(e), e.LightSetting, seen);
    OrbitLight(seen, e.ViewportCentre, dx, dy);
    WorldPoint(Screen(e), seen, light);
  }
  // A light far out may be carried past the scene's range by rounding: it then stays put.
  if (!InsideSceneRange(light, 3)) return;
  for (int k = 0; k < 3; ++k) e.LightSetting[k] = light[k];
  SetLightPosition(e.View, e.Model, e.LightSetting[0], e.LightSetting[1], e.LightSetting[2]);
  e.Modified = 1;
}

void DragRotate(Editor& e, int32_t button, float dx, float dy) {
  const int32_t c = e.Selection.group;
  if (e.UndoRecord.UndoTaken == 0) RecordOrientationUndo(e, c);
  // Left: about the screen-plane axis at right angles to the move; right: about the view direction.
  float angle = dx / 4.0f, ax = 0.0f, ay = 0.0f, az = 1.0f;
  if (button == ButtonLeft) {
    angle = std::sqrt(dx * dx + dy * dy) / 4.0f;
    ax = dy;
    ay = dx;
    az = 0.0f;
  }
  const float onScreen[3] = {ax, ay, az};
  if (e.SnapToGrid == 1) return SnappedRotate(e, c, angle, onScreen);
  TurnAboutScreenAxis(e, c, angle, onScreen);
}

void DragTranslate(Editor& e, int32_t button, float dx, float dy) {
  const int32_t c = e.Selection.group;
  if (e.UndoRecord.UndoTaken == 0) {
    const Vec4 centre = ObjectCentre(e.Model, c);
    const float saved[3] = {centre.x, centre.y, centre.z};
    RecordUndo(e, UndoPosition, c, saved, nullptr);
  }
  // Left: in the screen plane; right: dragging down brings it towards the viewer.
  const float onScreen[3] = {button == ButtonLeft ? dx : 0.0f, button == ButtonLeft ? -dy : 0.0f,
                             button == ButtonLeft ? 0.0f : dy};
  float move[3];
  WorldMovement(Screen(e), onScreen, move);
  if (e.SnapToGrid == 1) {
    SnappedTranslate(e, c, move);
  } else {
    TranslateObject(e.Model, c, move[0], move[1], move[2]);
  }
  e.Modified = 1;
}

void DragScale(Editor& e, int32_t button, float dx, float dy) {
  const int32_t c = e.Selection.group;
  if (button == ButtonLeft) {
    if (e.UndoRecord.UndoTaken == 0) RecordUndo(e, UndoScale, c, e.Gesture.ScaleExtents, nullptr);
    std::array<float, 3> extents = Extents(e);
    if (extents[0] < 2.0f && extents[1] < 2.0f && extents[2] < 2.0f) return;
    const float step = WorldLength(Screen(e), dx);
    if (e.SnapToGrid == 1) {
      SnappedUniformScale(e, c, extents, step);
    } else {
      ScaleUniformStep(e.Model, c, extents, e.Gesture.PressAxes[0], e.Gesture.PressAxes[1], step);
    }
    SetExtents(e, extents);
  } else {
    if (e.UndoRecord.UndoTaken == 0) {
      // Away from home the extents are the screen's: the undo needs the view they were taken in.
      const ViewTransform& t = Screen(e);
      const float view[3] = {t.Yaw, t.Pitch, t.Zoom};
      RecordUndo(e, UndoScaleXY, c, e.Gesture.ScaleExtents, t.Home ? nullptr : view);
    }
    if (e.SnapToGrid == 1)
      SnappedScreenScale(e, c, dx, dy);
    else
      ScaleScreenStep(e.Model, c, Extents(e), dx, dy, Screen(e));
  }
  e.Modified = 1;
}

}  // namespace

void ViewportPress(Editor& e, int32_t button, float x, float y) {
  if (button != ButtonLeft && button != ButtonRight) return;
  e.UndoRecord.UndoTaken = 0;
  e.Gesture.SnapStarted = 0;
  e.Gesture.TurnedAngle = 0.0f;
  for (float& turn : e.Gesture.SnapTurn) turn = 0.0f;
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
    PressAction(e, button, x, y);
  } else {
    TurnGizmoToRest(e);
  }
  if (e.InteractionMode == ModePositionLight) StartDragTimer(e);
  e.Gesture.PressPoint[0] = e.Gesture.DragAnchor[0] = x;
  e.Gesture.PressPoint[1] = e.Gesture.DragAnchor[1] = y;
}

void ViewportDrag(Editor& e, int32_t button, float x, float y) {
  if (button != ButtonLeft && button != ButtonRight) return;
  const float dx = x - e.Gesture.DragAnchor[0];
  const float dy = y - e.Gesture.DragAnchor[1];
  if (e.InteractionMode == ModePositionLight) {
    DragLight(e, dx, dy);
  } else if (e.Selection.group != 0) {
    switch (e.InteractionMode) {
      case ModeRotate: DragRotate(e, button, dx, dy); break;
      case ModeTranslate: DragTranslate(e, button, dx, dy); break;
      case ModeScale: DragScale(e, button, dx, dy); break;
      default: break;
    }
  }
  e.Gesture.DragAnchor[0] = x;
  e.Gesture.DragAnchor[1] = y;
}

void DragTick(Editor& e) {
  const bool redraw = e.TickRedrawDue;
  e.TickRedrawDue = false;
  switch (e.InteractionMode) {
    case ModeInverseKinematics: {
      // Once the arm has reached the mouse (or as near as it can), a tick turns nothing.
      const int32_t moved = SolveJointStep(e.Model, e.Joint, e.Selection.object,
                                           e.Gesture.DragAnchor[0], e.Gesture.DragAnchor[1],
                                           e.View.ViewportHeight, Screen(e));
      if (moved != 0 || redraw) RedrawView(e);
      break;
    }
    case ModeDialRotate:
      DialTick(e);
      break;
    case ModePositionLight:
    case ModeRotate:
      if (!redraw) break;
      RedrawView(e);
      RedrawDial(e);
      break;
    default:
      if (redraw) RedrawView(e);
      break;
  }
}
