// Releases in the viewport, the two forms of the context menu and the commands they send.
#include "app/context_menu.h"

#include <array>

#include "app/editor.h"
#include "app/panel.h"
#include "app/resources.h"
#include "app/undo.h"
#include "render/view.h"
#include "scene/lifecycle.h"

namespace {

// A standard frame as its axis B and axis C in world coordinates.
struct StandardFrame {
  Vec4 B, C;
};

constexpr StandardFrame FrontFrame = {{0, 0, 1, 0}, {0, 0, 0, 1}};
constexpr StandardFrame SideFrame = {{0, 0, 1, 0}, {0, 1, 0, 0}};
constexpr StandardFrame TopFrame = {{0, 0, 0, 1}, {0, 0, -1, 0}};

void StartBooleanPick(Editor& e, int32_t mode) {
  if (e.Selection.object == 0) return;
  e.BooleanOperandA = e.Selection.object;
  SetMode(e, mode);
}

void ApplyCurrentColour(Editor& e) {
  if (e.Selection.group == 0) return;
  SetObjectColour(e.Model, e.Selection.group, e.CurrentColour[0], e.CurrentColour[1],
                  e.CurrentColour[2]);
  RedrawView(e);
  EnableUndo(e, false);
  e.Modified = 1;
}

void DuplicateSelection(Editor& e) {
  if (e.Selection.group == 0) return;
  // A copy that does not fit whole is not made at all; the selection and the tool stay.
  if (DuplicateObject(e.Model, e.Selection.group) == 0) {
    e.Host.ShowMessageBox(SceneFullMessage, AppCaption, MessageOk, IconWarning);
    return;
  }
  const std::array<int32_t, 4> newest = NewestObjectSelection(e.Model);
  e.Selection = SelectionRecord{newest[0], newest[1], newest[2], newest[3]};
  if (e.Selection.group == 0) e.Selection.group = e.Selection.object;
  SetMode(e, ModeTranslate);
  EnableUndo(e, false);
  e.Modified = 1;
}

// A standard frame as the screen shows it: the frame itself at home, else turned into world
// axes so that the object faces the screen as it would at home.
StandardFrame OnScreen(const Editor& e, const StandardFrame& f) {
  const ViewTransform& t = e.View.Camera.Transform;
  if (t.Home) return f;
  const float b[3] = {f.B.x, f.B.y, f.B.z}, c[3] = {f.C.x, f.C.y, f.C.z};
  float wb[3], wc[3];
  WorldDirection(t, b, wb);
  WorldDirection(t, c, wc);
  return StandardFrame{{0, wb[0], wb[1], wb[2]}, {0, wc[0], wc[1], wc[2]}};
}

// Front, Side and Top View and Reset Orientation: undoable turn of object and gizmo to a frame.
void TurnToFrame(Editor& e, const StandardFrame& standard) {
  const int32_t g = e.Selection.group;
  if (g == 0) return;
  const StandardFrame f = OnScreen(e, standard);
  const Vec4 b = ObjectAxis(e.Model, g, 2);
  const Vec4 c = ObjectAxis(e.Model, g, 3);
  const float axisB[3] = {b.x, b.y, b.z};
  const float axisC[3] = {c.x, c.y, c.z};
  RecordUndo(e, UndoOrientation, g, axisB, axisC);
  TurnGizmo(e, f.B, f.C);
  AlignObjectAxis(e.Model, g, 2, f.B.x, f.B.y, f.B.z);
  AlignObjectAxis(e.Model, g, 3, f.C.x, f.C.y, f.C.z);
  RedrawView(e);
  RedrawDial(e);
  e.Modified = 1;
}

void SetAsFront(Editor& e) {
  const int32_t g = e.Selection.group;
  if (g == 0) return;
  if (e.View.Camera.Transform.Home) {
    SetObjectAxis(e.Model, g, 2, 0.0f, 1.0f, 0.0f);
    SetObjectAxis(e.Model, g, 3, 0.0f, 0.0f, 1.0f);
    TurnGizmoToRest(e);
  } else {
    // The orientation it shows on the screen becomes its front: the screen's frame in world axes.
    const StandardFrame f = OnScreen(e, FrontFrame);
    SetObjectAxis(e.Model, g, 2, f.B.x, f.B.y, f.B.z);
    SetObjectAxis(e.Model, g, 3, f.C.x, f.C.y, f.C.z);
    TurnGizmo(e, f.B, f.C);
  }
  RedrawDial(e);
  e.Modified = 1;
  EnableUndo(e, false);
}

}  // namespace

std::vector<PopupItem> ContextMenuItems(int32_t allSelected) {
  const PopupItem separator{0, std::string(), true};
  if (allSelected == 1)
    return {{CmdApplyCurrentColor, "Apply Current Color"},
            {CmdDelete, "Delete"},
            separator,
            {CmdFrontView, "Front View"},
            {CmdSideView, "Side View"},
            {CmdTopView, "Top View"},
            separator,
            {CmdSetAsFront, "Set as Front View"},
            separator,
            {CmdProperties, "Properties..."}};
  return {{CmdApplyCurrentColor, "Apply Current Color"},
          {CmdDelete, "Delete"},
          {CmdDuplicate, "Duplicate"},
          {CmdSetAsFront, "Set as Front"},
          {CmdResetOrientation, "Reset Orientation"},
          separator,
          {CmdBooleanDifference, "Boolean Difference (A - B): Select Operand B"},
          {CmdBooleanIntersection, "Boolean Intersection (A and B): Select Operand B"},
          {CmdBooleanUnion, "Boolean Union (A + B): Select Operand B"},
          separator,
          {CmdProperties, "Properties..."}};
}

void ViewportRelease(Editor& e, int32_t button, float x, float y) {
  if (e.DragTimerActive == 1) StopDragTimer(e);
  const int32_t g = e.Selection.group;
  if (e.InteractionMode == ModeInverseKinematics && g != 0 && e.Selection.kind == KindJointLink)
    TurnGizmo(e, ObjectAxis(e.Model, g, 2), ObjectAxis(e.Model, g, 3));
  RedrawView(e);
  RedrawDial(e);
  // Only a right click that did not move opens the menu.
  if (button != ButtonRight || g == 0 || x != e.Gesture.PressPoint[0] ||
      y != e.Gesture.PressPoint[1])
    return;
  const ClientPoint at{static_cast<int32_t>(x + static_cast<float>(ViewportLeft)),
                       static_cast<int32_t>(y + static_cast<float>(ViewportTop))};
  const int32_t chosen = e.Host.TrackPopupMenu(ContextMenuItems(e.AllSelected), at);
  if (chosen != 0) e.PendingCommand = chosen;
}

void ContextCommand(Editor& e, int32_t id) {
  switch (id) {
    case CmdBooleanDifference: StartBooleanPick(e, ModeBooleanDifference); break;
    case CmdBooleanIntersection: StartBooleanPick(e, ModeBooleanIntersection); break;
    case CmdBooleanUnion: StartBooleanPick(e, ModeBooleanUnion); break;
    case CmdApplyCurrentColor: ApplyCurrentColour(e); break;
    case CmdDelete: DeleteSelection(e); break;
    case CmdDuplicate: DuplicateSelection(e); break;
    case CmdFrontView:
    case CmdResetOrientation: TurnToFrame(e, FrontFrame); break;
    case CmdSideView: TurnToFrame(e, SideFrame); break;
    case CmdTopView: TurnToFrame(e, TopFrame); break;
    case CmdSetAsFront: SetAsFront(e); break;
    default: break;
  }
}
