#include "app/properties.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/editor.h"
#include "app/panel.h"
#include "app/readout.h"
#include "app/undo.h"
#include "editing/manipulation.h"

namespace {

constexpr double RadiansPerDegree = 3.14159265358979323846 / 180.0;

bool Differs(const float a[3], const float b[3]) {
  return a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
}

bool AllWithin(const float v[3], float limit) {
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(v[k]) <= limit)) return false;  // also refuses NaN
  return true;
}

// Whether every vertex of `object` stays within the limit once turned to the frame (b, c),
// scaled by `factor` along its own axes and moved to `pivot`; computed in double, vertex by vertex.
bool StaysInRange(const Scene& s, int32_t object, const float pivot[3], const float factor[3],
                  const Vec4& b, const Vec4& c) {
  const Vec4 was[3] = {ObjectAxis(s, object, 1), ObjectAxis(s, object, 2), ObjectAxis(s, object, 3)};
  const Vec4 a = {0, b.y * c.z - b.z * c.y, b.z * c.x - b.x * c.z, b.x * c.y - b.y * c.x};
  const Vec4 to[3] = {a, b, c};
  const Vec4 centre = ObjectCentre(s, object);
  const double P[3] = {centre.x, centre.y, centre.z};
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s.VertexTable[v].Position;
    const double d[3] = {p[0] - P[0], p[1] - P[1], p[2] - P[2]};
    double q[3] = {pivot[0], pivot[1], pivot[2]};
    for (int k = 0; k < 3; ++k) {
      const double along = (d[0] * was[k].x + d[1] * was[k].y + d[2] * was[k].z) * factor[k];
      q[0] += along * to[k].x;
      q[1] += along * to[k].y;
      q[2] += along * to[k].z;
    }
    for (double x : q)
      if (!(std::fabs(x) <= CoordinateLimit)) return false;
  }
  return true;
}

// Size factors along the own axes: 1 for an axis without thickness (it keeps its size of 0).
std::array<float, 3> SizeFactors(const float now[3], const float wanted[3]) {
  std::array<float, 3> f = {1, 1, 1};
  for (int k = 0; k < 3; ++k)
    if (now[k] > 0.0f) f[k] = wanted[k] / now[k];
  return f;
}

}  // namespace

PropertiesValues ReadProperties(const Scene& s, int32_t object) {
  PropertiesValues v;
  if (ResolveObject(s, object) == 0) return v;
  const Vec4 c = ObjectCentre(s, object);
  v.Position[0] = c.x;
  v.Position[1] = c.y;
  v.Position[2] = c.z;
  const std::array<float, 3> size = OwnSizes(s, object);
  for (int k = 0; k < 3; ++k) v.Size[k] = size[k];
  AnglesOfFrame(ObjectAxis(s, object, 2), ObjectAxis(s, object, 3), v.Angles);
  return v;
}

std::string PropertiesRefusal(const Scene& s, int32_t object, const PropertiesValues& v) {
  object = ResolveObject(s, object);
  if (object == 0) return "There is no object to change.";
  if (!AllWithin(v.Position, CoordinateLimit) || !AllWithin(v.Size, 2.0f * CoordinateLimit))
    return "Please enter positions and sizes between -1000000000 and 1000000000.";
  if (!AllWithin(v.Angles, 360.0f)) return "Please enter angles between -360 and 360 degrees.";
  const PropertiesValues now = ReadProperties(s, object);
  for (int k = 0; k < 3; ++k) {
    if (now.Size[k] == 0.0f && v.Size[k] != 0.0f)
      return "The object has no thickness along one of its own axes: that size stays 0.";
    if (now.Size[k] > 0.0f && !(v.Size[k] > 0.0f)) return "Please enter sizes greater than 0.";
  }
  Vec4 b, c;
  FrameOfAngles(v.Angles, b, c);
  const std::array<float, 3> factor = SizeFactors(now.Size, v.Size);
  if (!StaysInRange(s, object, v.Position, factor.data(), b, c))
    return "These values would put part of the object farther than 1000000000 from the origin.";
  return std::string();
}

void AnglesOfFrame(const Vec4& b, const Vec4& c, float angles[3]) {
  // The frame's matrix has the columns A, B, C; for R = Rz * Ry * Rx its bottom row is
  // (-sin y, sin x cos y, cos x cos y) and its first column (cos y cos z, cos y sin z, -sin y).
  const double ax = static_cast<double>(b.y) * c.z - static_cast<double>(b.z) * c.y;
  const double ay = static_cast<double>(b.z) * c.x - static_cast<double>(b.x) * c.z;
  const double az = static_cast<double>(b.x) * c.y - static_cast<double>(b.y) * c.x;
  // atan2 rather than asin: near straight up or down asin turns the axes' rounding into
  // hundredths of a degree.
  const double level = std::sqrt(ax * ax + ay * ay);
  const double y = std::atan2(-az, level);
  double x = 0, z = 0;
  if (level > 1e-6) {
    x = std::atan2(static_cast<double>(b.z), static_cast<double>(c.z));
    z = std::atan2(ay, ax);
  } else {
    // Straight up or down: x and z turn about the same line; all of it is taken as z.
    z = std::atan2(-static_cast<double>(b.x), static_cast<double>(b.y));
  }
  angles[0] = static_cast<float>(x / RadiansPerDegree);
  angles[1] = static_cast<float>(y / RadiansPerDegree);
  angles[2] = static_cast<float>(z / RadiansPerDegree);
}

void FrameOfAngles(const float angles[3], Vec4& b, Vec4& c) {
  const double x = angles[0] * RadiansPerDegree, y = angles[1] * RadiansPerDegree,
               z = angles[2] * RadiansPerDegree;
  const double sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y),
               sz = std::sin(z), cz = std::cos(z);
  b = Vec4{0, static_cast<float>(sx * sy * cz - cx * sz), static_cast<float>(sx * sy * sz + cx * cz),
           static_cast<float>(sx * cy)};
  c = Vec4{0, static_cast<float>(cx * sy * cz + sx * sz), static_cast<float>(cx * sy * sz - sx * cz),
           static_cast<float>(cx * cy)};
}

void ApplyProperties(Editor& e, int32_t object, const PropertiesValues& v) {
  Scene& s = e.Model;
  const PropertiesValues now = ReadProperties(s, object);
  const bool moved = Differs(v.Position, now.Position);
  const bool sized = Differs(v.Size, now.Size);
  const bool turned = Differs(v.Angles, now.Angles);
  if (!moved && !sized && !turned) return;

  const Vec4 oldB = ObjectAxis(s, object, 2), oldC = ObjectAxis(s, object, 3);
  Vec4 b = oldB, c = oldC;
  if (turned) FrameOfAngles(v.Angles, b, c);
  float extents[3] = {0, 0, 0};  // what the scale undo restores the extents to
  if (sized) {
    // Measured and scaled in one visit to the rest frame, then turned to the new frame.
    AlignObjectAxis(s, object, 2, 0.0f, 1.0f, 0.0f);
    AlignObjectAxis(s, object, 3, 0.0f, 0.0f, 1.0f);
    const std::array<float, 3> x = WorldExtents(s, object);
    const float sizes[3] = {x[0] - 1.0f, x[1] - 1.0f, x[2] - 1.0f};
    const std::array<float, 3> f = SizeFactors(sizes, v.Size);
    ScaleObject(s, object, f[0], f[1], f[2]);
    // The scale undo sets the extents (sizes plus 1) back by their ratio to the saved ones; saved
    // extents in the ratio of the old to the new sizes make it give back the old sizes exactly.
    const std::array<float, 3> y = WorldExtents(s, object);
    for (int k = 0; k < 3; ++k)
      extents[k] = y[k] > 1.0f ? y[k] * (sizes[k] / (y[k] - 1.0f)) : x[k];
  }
  if (sized || turned) {
    AlignObjectAxis(s, object, 2, b.x, b.y, b.z);
    AlignObjectAxis(s, object, 3, c.x, c.y, c.z);
  }
  const Vec4 pivot = ObjectCentre(s, object);
  if (moved)
    TranslateObject(s, object, v.Position[0] - pivot.x, v.Position[1] - pivot.y,
                    v.Position[2] - pivot.z);

  const float centre[3] = {now.Position[0], now.Position[1], now.Position[2]};
  const float axisB[3] = {oldB.x, oldB.y, oldB.z}, axisC[3] = {oldC.x, oldC.y, oldC.z};
  const int changes = (moved ? 1 : 0) + (sized ? 1 : 0) + (turned ? 1 : 0);
  if (changes > 1) {
    RecordUndo(e, UndoProperties, object, centre, axisB);
    for (int k = 0; k < 3; ++k) {
      e.UndoRecord.UndoValueC[k] = axisC[k];
      e.UndoRecord.UndoValueD[k] = extents[k];  // all 0 when the sizes did not change
    }
  } else if (moved) {
    RecordUndo(e, UndoPosition, object, centre, nullptr);
  } else if (sized) {
    RecordUndo(e, UndoScale, object, extents, nullptr);
  } else {
    RecordUndo(e, UndoOrientation, object, axisB, axisC);
  }
  TurnGizmo(e, ObjectAxis(s, object, 2), ObjectAxis(s, object, 3));
  e.Modified = 1;
}

void ShowPropertiesDialogFor(Editor& e) {
  const int32_t g = e.Selection.group;
  if (g == 0 || ResolveObject(e.Model, g) == 0 || e.DragTimerActive != 0) return;
  PropertiesRequest request;
  request.Current = ReadProperties(e.Model, g);
  request.Refusal = [&e, g](const PropertiesValues& v) { return PropertiesRefusal(e.Model, g, v); };
  const std::optional<PropertiesValues> answer = e.Host.ShowPropertiesDialog(request);
  // Values the dialog should have refused are not applied either.
  if (!answer || !PropertiesRefusal(e.Model, g, *answer).empty()) return;
  ApplyProperties(e, g, *answer);
  RedrawView(e);
  RedrawDial(e);
}
