// The end of a viewport gesture, the viewport context menu and its commands.
#include "app/context_menu.h"

#include "app/editor.h"
#include "app/panel.h"
#include "app/resources.h"

namespace {

std::vector<PopupItem> ContextMenuItems(int32_t allSelected) {
  if (allSelected == 1)
    return {{CmdApplyCurrentColor, "Apply Current Color", false},
            {CmdDelete, "Delete", false},
            {0, "", true},
            {CmdFrontView, "Front View", false},
            {CmdSideView, "Side View", false},
            {CmdTopView, "Top View", false},
            {0, "", true},
            {CmdSetAsFront, "Set as Front View", false}};
  return {{CmdApplyCurrentColor, "Apply Current Color", false},
          {CmdDelete, "Delete", false},
          {CmdDuplicate, "Duplicate", false},
          {CmdSetAsFront, "Set as Front", false},
          {CmdResetOrientation, "Reset Orientation", false},
          {0, "", true},
          {CmdBooleanDifference, "Boolean Difference (A - B): Select Operand B", false},
          {CmdBooleanIntersection, "Boolean Intersection (A and B): Select Operand B", false},
          {CmdBooleanUnion, "Boolean Union (A + B): Select Operand B", false}};
}

}  // namespace

void ViewportRelease(Editor& e, int32_t button, float x, float y) {
  if (e.DragTimerActive == 1) StopDragTimer(e);
  if (e.InteractionMode == ModeInverseKinematics && e.Selection.group != 0 &&
      e.Selection.kind == KindJointLink)
    TurnGizmo(e, ObjectAxis(e.Model, e.Selection.group, 2), ObjectAxis(e.Model, e.Selection.group, 3));
  RedrawView(e);
  RedrawDial(e);
  if (button != 2 || e.Selection.group == 0) return;
  if (x != e.Gesture.PressPoint[0] || y != e.Gesture.PressPoint[1]) return;
  const ClientPoint at{static_cast<int32_t>(x + ViewportLeft), static_cast<int32_t>(y + ViewportTop)};
  const int32_t chosen = e.Host.TrackPopupMenu(ContextMenuItems(e.AllSelected), at);
  if (chosen != 0) e.PendingCommand = chosen;
}

void ContextCommand(Editor& e, int32_t id) {
  if (id == CmdDelete) DeleteSelection(e);
}
