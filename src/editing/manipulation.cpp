// Extents, scaling steps, the light orbit and polygon colours for the interactive gestures.
#include "editing/manipulation.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the object to the rest frame, axis B first, then axis C; false when a turn was refused
// for leaving the scene's range (TurnBack then restores the frame all the same).
bool TurnToRest(Scene& s, int32_t object) {
  return AlignObjectAxis(s, object, 2, 0.0f, 1.0f, 0.0f) == 1 &&
         AlignObjectAxis(s, object, 3, 0.0f, 0.0f, 1.0f) == 1;
}

// Turns the object back to the axes (b, c) it had, axis B first, then axis C.
void TurnBack(Scene& s, int32_t object, const Vec4& b, const Vec4& c) {
  AlignObjectAxis(s, object, 2, b.x, b.y, b.z);
  AlignObjectAxis(s, object, 3, c.x, c.y, c.z);
}

// Turns the object about its Centre by the view's rotation, so that its world axes become the
// view's axes (yaw about the vertical axis, then pitch about the horizontal one), or back. False,
// with the object turned back as it was, when a turn was refused for leaving the scene's range.
bool TurnIntoView(Scene& s, int32_t object, const ViewTransform& t) {
  if (RotateObject(s, object, t.Yaw, 0.0f, 0.0f, 1.0f, 0.0f) == 0) return false;
  if (RotateObject(s, object, t.Pitch, 0.0f, 1.0f, 0.0f, 0.0f) == 1) return true;
  RotateObject(s, object, -t.Yaw, 0.0f, 0.0f, 1.0f, 0.0f);
  return false;
}

void TurnOutOfView(Scene& s, int32_t object, const ViewTransform& t) {
  RotateObject(s, object, -t.Pitch, 0.0f, 1.0f, 0.0f, 0.0f);
  RotateObject(s, object, -t.Yaw, 0.0f, 0.0f, 1.0f, 0.0f);
}

}  // namespace

std::array<int32_t, 3> PolygonColour(const Scene& s, int32_t p) {
  if (p < 1 || p > s.PolygonCount) return {255, 255, 255};
  const MeshPolygon& q = s.PolygonTable[p];
  return {q.Red, q.Green, q.Blue};
}

std::array<float, 3> WorldExtents(const Scene& s, int32_t object) {
  const ObjectBox box = ObjectBounds(s, object);
  return {box.xMax - box.xMin + 1.0f, box.yMax - box.yMin + 1.0f, box.zMax - box.zMin + 1.0f};
}

std::array<float, 3> OwnExtents(Scene& s, int32_t object, const Vec4& b, const Vec4& c) {
  TurnToRest(s, object);
  const std::array<float, 3> extents = WorldExtents(s, object);
  TurnBack(s, object, b, c);
  return extents;
}

void ScaleUniformStep(Scene& s, int32_t object, std::array<float, 3>& extents, const Vec4& b,
                      const Vec4& c, float dx) {
  if (extents[0] < 2.0f && extents[1] < 2.0f && extents[2] < 2.0f) return;
  const float m = std::max({extents[0], extents[1], extents[2]});
  const float scale = (m + dx) / m;
  float factor[3];
  std::array<float, 3> grown = extents;
  for (int k = 0; k < 3; ++k) {
    if (scale * extents[k] >= 2.0f) {
      grown[k] = scale * extents[k];
      factor[k] = scale;
    } else {
      factor[k] = 2.0f / extents[k];
      grown[k] = 2.0f;
    }
  }
  // A step refused for leaving the scene's range keeps the extents of the object as it stays.
  if (TurnToRest(s, object) && ScaleObject(s, object, factor[0], factor[1], factor[2]) == 1)
    extents = grown;
  TurnBack(s, object, b, c);
}

void ScaleWorldStep(Scene& s, int32_t object, const std::array<float, 3>& extents, float dx,
                    float dy) {
  float fx = extents[0] >= 2.0f ? (extents[0] + dx) / extents[0] : 1.0f;
  float fy = extents[1] >= 2.0f ? (extents[1] - dy) / extents[1] : 1.0f;
  // A jerk larger than the object would mirror it and turn its faces inside out.
  if (fx <= 0.0f) fx = 1.0f;
  if (fy <= 0.0f) fy = 1.0f;
  ScaleObject(s, object, fx, fy, 1.0f);
}

std::array<float, 3> ScreenExtents(const Scene& s, int32_t object, const ViewTransform& t) {
  if (t.Home) return WorldExtents(s, object);
  object = ResolveObject(s, object);
  if (object == 0) return {1.0f, 1.0f, 1.0f};
  const SceneObject& o = s.ObjectTable[object];
  float lo[3], hi[3];
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    float q[3];
    ViewDirection(t, s.VertexTable[v].Position, q);
    for (int k = 0; k < 3; ++k) {
      if (v == o.FirstVertex || q[k] < lo[k]) lo[k] = q[k];
      if (v == o.FirstVertex || q[k] > hi[k]) hi[k] = q[k];
    }
  }
  return {t.Zoom * (hi[0] - lo[0]) + 1.0f, t.Zoom * (hi[1] - lo[1]) + 1.0f,
          t.Zoom * (hi[2] - lo[2]) + 1.0f};
}

void ScaleScreenStep(Scene& s, int32_t object, const std::array<float, 3>& extents, float dx,
                     float dy, const ViewTransform& t) {
  if (t.Home) return ScaleWorldStep(s, object, extents, dx, dy);
  if (!TurnIntoView(s, object, t)) return;
  ScaleWorldStep(s, object, extents, dx, dy);
  TurnOutOfView(s, object, t);
}

void ScaleAlongScreen(Scene& s, int32_t object, float fx, float fy, const ViewTransform& t) {
  if (t.Home) {
    ScaleObject(s, object, fx, fy, 1.0f);
    return;
  }
  if (!TurnIntoView(s, object, t)) return;
  ScaleObject(s, object, fx, fy, 1.0f);
  TurnOutOfView(s, object, t);
}

void StretchAlongAxis(Scene& s, int32_t object, int32_t which, std::array<float, 3>& extents,
                      float step, const Vec4& axis) {
  float& extent = extents[which - 1];
  if (extent < 2.0f) return;
  float factor = (extent + step) / extent;
  float stretched = factor * extent;
  if (stretched < 2.0f) {
    factor = 2.0f / extent;
    stretched = 2.0f;
  }
  const float toward[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float* d = toward[which - 1];
  // A step refused for leaving the scene's range keeps the extent of the object as it stays.
  if (AlignObjectAxis(s, object, which, d[0], d[1], d[2]) == 1 &&
      ScaleObject(s, object, which == 1 ? factor : 1.0f, which == 2 ? factor : 1.0f,
                  which == 3 ? factor : 1.0f) == 1)
    extent = stretched;
  AlignObjectAxis(s, object, which, axis.x, axis.y, axis.z);
}

void OrbitLight(float light[3], const float centre[2], float dx, float dy) {
  const float cx = centre[0], cy = centre[1];
  const float a = (dy / 4.0f) * DegreesToRadians;
  const float y1 = std::cos(a) * (light[1] - cy) - std::sin(a) * light[2] + cy;
  const float z1 = std::sin(a) * (light[1] - cy) + std::cos(a) * light[2];
  const float b = (-dx / 4.0f) * DegreesToRadians;
  const float x2 = std::cos(b) * (light[0] - cx) - std::sin(b) * z1 + cx;
  const float z2 = std::sin(b) * (light[0] - cx) + std::cos(b) * z1;
  light[0] = x2;
  light[1] = y1;
  light[2] = z2;
}
