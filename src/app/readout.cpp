/*
 * Builds the one-line readout from the editor's state. MakeReadoutText joins up to five parts with
 * " | " in a fixed order: the click hint of a mode that waits for a click, the current object's
 * pivot, its own sizes, the angle turned while a turn runs, and the grid step while snapping is
 * on. UpdateReadout compares the new text with ReadoutText and passes it to the host only when it
 * changed. OwnSizes and FormatUnits are public so that other code can measure and print values the
 * same way.
 */
#include "app/readout.h"

#include <cmath>
#include <cstdio>

#include "app/editor.h"
#include "app/resources.h"
#include "app/snapping.h"

namespace {

// What the next click does in a mode that waits for one; nullptr in the others.
const char* ClickHint(const Editor& e) {
  // Each Boolean mode hints only once operand A is chosen (BooleanOperandA > 0); before that it
  // returns nullptr, so the readout has no hint part.
  switch (e.InteractionMode) {
    case ModeBooleanDifference:
      return e.BooleanOperandA > 0 ? "Click operand B to subtract it from A" : nullptr;
    case ModeBooleanIntersection:
      return e.BooleanOperandA > 0 ? "Click operand B to keep what A and B share" : nullptr;
    case ModeBooleanUnion:
      return e.BooleanOperandA > 0 ? "Click operand B to join it to A" : nullptr;
    case ModePaint: return "Click a face to paint it in the current colour";
    case ModePickColor: return "Click a face to take its colour as the current colour";
    case ModePositionLight: return "Drag to move the light around the scene";
    default: return nullptr;
  }
}

// A turn counts as running only while the drag timer is active in a rotate or dial-rotate mode; at
// any other time the "Turned" part is left out.
bool Turning(const Editor& e) {
  return e.DragTimerActive == 1 &&
         (e.InteractionMode == ModeRotate || e.InteractionMode == ModeDialRotate);
}

// What the running or next gesture changes, for the grid step shown.
int32_t SnapKindOf(int32_t mode) {
  // Modes not listed here, including plain selection, fall through to SnapMove, so an idle readout
  // shows the move step.
  switch (mode) {
    case ModeRotate:
    case ModeDialRotate: return SnapTurn;
    case ModeScale:
    case ModeDialScaleA:
    case ModeDialScaleB:
    case ModeDialScaleC: return SnapSize;
    default: return SnapMove;
  }
}

// The separator goes only between parts, so the first part never starts with " | ".
void AppendPart(std::string& out, const std::string& part) {
  if (!out.empty()) out += " | ";
  out += part;
}

}  // namespace

std::array<float, 3> OwnSizes(const Scene& s, int32_t object) {
  // A 0 from ResolveObject yields three zero sizes.
  object = ResolveObject(s, object);
  if (object == 0) return {0, 0, 0};
  const Vec4 axes[3] = {ObjectAxis(s, object, 1), ObjectAxis(s, object, 2), ObjectAxis(s, object, 3)};
  const SceneObject& o = s.ObjectTable[object];
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  // Each vertex is projected onto each own axis by a dot product in double. The first vertex seeds
  // both lo and hi, so no sentinel is needed. For example, vertices at x = -1 and x = 3 on an axis
  // (1, 0, 0) give a size of 4. An empty vertex range leaves all three sizes at zero.
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s.VertexTable[v].Position;
    for (int k = 0; k < 3; ++k) {
      const double d = static_cast<double>(p[0]) * axes[k].x + static_cast<double>(p[1]) * axes[k].y +
                       static_cast<double>(p[2]) * axes[k].z;
      if (v == o.FirstVertex || d < lo[k]) lo[k] = d;
      if (v == o.FirstVertex || d > hi[k]) hi[k] = d;
    }
  }
  return {static_cast<float>(hi[0] - lo[0]), static_cast<float>(hi[1] - lo[1]),
          static_cast<float>(hi[2] - lo[2])};
}

std::string FormatUnits(float value) {
  char text[64];
  // For example, 1.50 prints as "1.50" and ends as "1.5", and 2.0 ends as "2". A value such as
  // -0.001 prints as "-0.00", which becomes "-0." and then "-0", and is finally shown as "0".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  std::string out = text;
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

std::string MakeReadoutText(const Editor& e) {
  std::string out;
  if (const char* hint = ClickHint(e)) out = hint;
  const int32_t g = e.Selection.group;
  // Pivot and sizes appear only when the selection resolves to an object, so a stale group index
  // shows nothing.
  if (g != 0 && ResolveObject(e.Model, g) != 0) {
    const Vec4 c = ObjectCentre(e.Model, g);
    AppendPart(out, "Position " + FormatUnits(c.x) + ", " + FormatUnits(c.y) + ", " +
                        FormatUnits(c.z));
    const std::array<float, 3> size = OwnSizes(e.Model, g);
    AppendPart(out, "Size " + FormatUnits(size[0]) + " \u00d7 " + FormatUnits(size[1]) + " \u00d7 " +
                        FormatUnits(size[2]));
    if (Turning(e)) AppendPart(out, "Turned " + FormatUnits(e.Gesture.TurnedAngle) + "\u00b0");
  }
  if (e.SnapToGrid == 1) {
    const int32_t kind = SnapKindOf(e.InteractionMode);
    // Shift selects the fine step. For example, ModeScale with Shift shows "Grid 0.1", while
    // ModeRotate without Shift shows "Grid 15°".
    const float step = GridStep(kind, (e.MoveKeys & MK_SHIFT) != 0);
    AppendPart(out, "Grid " + FormatUnits(step) + (kind == SnapTurn ? "\u00b0" : ""));
  }
  return out;
}

void UpdateReadout(Editor& e) {
  if (e.Closed) return;
  std::string text = MakeReadoutText(e);
  // Comparing first means the host is called only when the text really changed.
  if (text == e.ReadoutText) return;
  e.ReadoutText = std::move(text);
  e.Host.ShowReadout(e.ReadoutText);
}
