// Recording and restoring the single undo level.
#include "app/undo.h"

#include <array>

#include "app/editor.h"
#include "app/panel.h"
#include "editing/manipulation.h"
#include "render/shading.h"

void RecordUndo(Editor& e, int32_t kind, int32_t object, const float a[3], const float b[3]) {
  UndoEntry& u = e.UndoRecord;
  u.UndoKind = kind;
  u.UndoObject = object;
  for (int k = 0; k < 3; ++k) {
    u.UndoValueA[k] = a[k];
    u.UndoValueB[k] = b != nullptr ? b[k] : 0.0f;
  }
  u.UndoTaken = 1;
  EnableUndo(e, true);
}

void RecordOrientationUndo(Editor& e, int32_t object) {
  const Vec4 b = ObjectAxis(e.Model, object, 2);
  const Vec4 c = ObjectAxis(e.Model, object, 3);
  e.Gesture.PressAxes[0] = b;
  e.Gesture.PressAxes[1] = c;
  const float axisB[3] = {b.x, b.y, b.z};
  const float axisC[3] = {c.x, c.y, c.z};
  RecordUndo(e, UndoOrientation, object, axisB, axisC);
}

namespace {

// Scales object u back to the saved sizes along its own axes.
void RestoreOwnExtents(Scene& s, int32_t u, const float saved[3]) {
  const Vec4 b = ObjectAxis(s, u, 2);
  const Vec4 c = ObjectAxis(s, u, 3);
  // Measured and scaled in one visit to the rest frame: every extra turn moves the vertices by
  // its rounding.
  AlignObjectAxis(s, u, 2, 0.0f, 1.0f, 0.0f);
  AlignObjectAxis(s, u, 3, 0.0f, 0.0f, 1.0f);
  const std::array<float, 3> now = WorldExtents(s, u);
  ScaleObject(s, u, saved[0] / now[0], saved[1] / now[1], saved[2] / now[2]);
  AlignObjectAxis(s, u, 2, b.x, b.y, b.z);
  AlignObjectAxis(s, u, 3, c.x, c.y, c.z);
}

}  // namespace

void UndoLastChange(Editor& e) {
  // A greyed item never sends the command; a stray one must not apply a record that may name an
  // object or polygon renumbered since.
  if (!e.UndoEnabled) return;
  Scene& s = e.Model;
  const UndoEntry& r = e.UndoRecord;
  const int32_t u = r.UndoObject;
  const float* A = r.UndoValueA;
  const float* B = r.UndoValueB;
  switch (r.UndoKind) {
    case UndoPolygonColour:
      SetPolygonColour(s, u, static_cast<int32_t>(A[0]), static_cast<int32_t>(A[1]),
                       static_cast<int32_t>(A[2]));
      break;
    case UndoLightPosition:
      for (int k = 0; k < 3; ++k) e.LightSetting[k] = A[k];
      SetLightPosition(e.View, s, A[0], A[1], A[2]);
      break;
    case UndoOrientation:
      AlignObjectAxis(s, u, 2, A[0], A[1], A[2]);
      AlignObjectAxis(s, u, 3, B[0], B[1], B[2]);
      AlignObjectAxis(s, 1, 2, A[0], A[1], A[2]);
      AlignObjectAxis(s, 1, 3, B[0], B[1], B[2]);
      break;
    case UndoScale:
      RestoreOwnExtents(s, u, A);
      break;
    case UndoScaleXY: {
      // B holds the yaw, pitch and zoom of a scale done away from home (all 0 at home).
      const float none[3] = {0, 0, 0};
      const ViewTransform t = B[2] != 0 ? MakeViewTransform(B[0], B[1], B[2], none, none) : HomeView;
      const std::array<float, 3> now = ScreenExtents(s, u, t);
      ScaleAlongScreen(s, u, A[0] / now[0], A[1] / now[1], t);
      break;
    }
    case UndoPosition: {
      const Vec4 c = ObjectCentre(s, u);
      TranslateObject(s, u, A[0] - c.x, A[1] - c.y, A[2] - c.z);
      break;
    }
    case UndoProperties: {
      // A dialog change: sizes back (when they changed), then the frame, then the pivot.
      if (r.UndoValueD[0] != 0.0f) RestoreOwnExtents(s, u, r.UndoValueD);
      const float* C = r.UndoValueC;
      AlignObjectAxis(s, u, 2, B[0], B[1], B[2]);
      AlignObjectAxis(s, u, 3, C[0], C[1], C[2]);
      AlignObjectAxis(s, 1, 2, B[0], B[1], B[2]);
      AlignObjectAxis(s, 1, 3, C[0], C[1], C[2]);
      const Vec4 c = ObjectCentre(s, u);
      TranslateObject(s, u, A[0] - c.x, A[1] - c.y, A[2] - c.z);
      break;
    }
    default:
      break;
  }
  EnableUndo(e, false);
  RedrawView(e);
  RedrawDial(e);
  e.Modified = 1;
}
