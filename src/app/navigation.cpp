/*
 * Turns middle-button and wheel input into view changes. The press arms a drag and captures the
 * mouse, each drag step moves the view by the distance since the previous step, and the release or
 * a due tick brings the view and dial up to date.
 */
#include "app/navigation.h"

#include "app/editor.h"
#include "app/panel.h"
#include "app/resources.h"
#include "render/view.h"

namespace {

// Inclusive on all four edges, so a point on the viewport's border counts as over it.
bool OverViewport(float x, float y) {
  return x >= static_cast<float>(ViewportLeft) && x <= static_cast<float>(ViewportRight) &&
         y >= static_cast<float>(ViewportTop) && y <= static_cast<float>(ViewportBottom);
}

}  // namespace

void NavigationPress(Editor& e, float x, float y) {
  if (!OverViewport(x, y) || e.NavigationActive == 1 || e.PanelCapture == 1 ||
      e.ViewportCapture == 1 || e.DragTimerActive == 1 || e.Panel.DialActive == 1)
    return;
  e.Host.SetCapture();
  e.NavigationActive = 1;
  e.NavigationAnchor[0] = x;
  e.NavigationAnchor[1] = y;
  StartDragTimer(e);
}

void NavigationDrag(Editor& e, float x, float y, uint32_t keyState) {
  if (e.NavigationActive != 1) return;
  const float dx = x - e.NavigationAnchor[0], dy = y - e.NavigationAnchor[1];
  if ((keyState & MK_SHIFT) != 0)
    PanView(e.View, e.Model, dx, dy);
  else
    OrbitView(e.View, e.Model, dx, dy);
  // The anchor follows the cursor, so each move adds only its own step, and a whole drag sums to
  // the cursor's full path.
  e.NavigationAnchor[0] = x;
  e.NavigationAnchor[1] = y;
}

void NavigationRelease(Editor& e) {
  if (e.NavigationActive != 1) return;
  e.NavigationActive = 0;
  e.Host.ReleaseCapture();
  StopDragTimer(e);
  RedrawView(e);
  RedrawDial(e);
}

void NavigationTick(Editor& e) {
  // A tick after no event has nothing new to show: holding the middle button still costs nothing.
  if (!e.TickRedrawDue) return;
  e.TickRedrawDue = false;
  RedrawView(e);
  RedrawDial(e);
}

void NavigationWheel(Editor& e, int32_t notches, float x, float y) {
  if (!OverViewport(x, y) || notches == 0) return;
  // Zoom gets the point relative to the viewport's top-left corner.
  ZoomView(e.View, e.Model, notches, x - static_cast<float>(ViewportLeft),
           y - static_cast<float>(ViewportTop));
  RedrawView(e);
}

void ResetViewCommand(Editor& e) {
  ResetView(e.View, e.Model);
  RedrawView(e);
  RedrawDial(e);
}
