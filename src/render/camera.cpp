/*
 * Turns the user's mesh vertices into viewport pixels and measures how far polygons lie from the
 * eye. ProjectObject and ProjectObjectShifted both go through ProjectObjectThrough, which applies
 * a view transform unless it is Home, flips world y into a top-down row, and scales each point's
 * offset from the eye. ProjectAllOrthographic only flips and truncates, then sets every user
 * object's RenderStage to StageProject. TruncatePixel bounds each stored pixel value.
 */
#include "render/camera.h"

#include <cmath>

int32_t TruncatePixel(float v) {
  constexpr int32_t kLimit = 1 << 28;  // far outside any picture, safe for line arithmetic
  // NaN becomes 0 and values beyond ±2^28 are clamped, so the cast never overflows: 3e9 gives
  // 268435456.
  if (std::isnan(v)) return 0;
  if (v < -kLimit) return -kLimit;
  if (v > kLimit) return kLimit;
  return static_cast<int32_t>(v);
}

void SetProjection(Renderer& r, int32_t flag) { r.Projection = flag; }

void ProjectObject(const Renderer& r, Scene& s, int32_t object) {
  ProjectObjectThrough(r, s, object, r.Camera.Transform, 0.0f, 0.0f);
}

void ProjectObjectShifted(const Renderer& r, Scene& s, int32_t object, float offsetX,
                          float offsetY) {
  ProjectObjectThrough(r, s, object, ViewTransform{}, offsetX, offsetY);
}

void ProjectObjectThrough(const Renderer& r, Scene& s, int32_t object, const ViewTransform& t,
                          float offsetX, float offsetY) {
  // Object indices start at 1; an index out of range does nothing.
  if (object < 1 || object > s.ObjectCount) return;
  const SceneObject& o = s.ObjectTable[object];
  const float ex = r.EyePoint[0], ey = r.EyePoint[1], ez = r.EyePoint[2];
  const float rowFlip = static_cast<float>(r.ViewportHeight - 1);
  for (int32_t i = o.FirstVertex; i <= o.LastVertex; ++i) {
    MeshVertex& v = s.VertexTable[i];
    float viewed[3];
    const float* p = v.Position;
    if (!t.Home) {
      ViewPoint(t, p, viewed);
      p = viewed;
    }
    const float dx = p[0] - ex;
    const float dy = (rowFlip - p[1]) - ey;
    const float dz = p[2] - ez;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // With eye z 500 and distance 1000, scale is 0.5, so a point 200 right of the eye lands 100
    // right of it; below 0.1 the fixed 0.001 avoids dividing by nearly zero.
    const float scale = d >= 0.1f ? ez / d : 0.001f;
    v.ScreenX = TruncatePixel(dx * scale + ex + offsetX);
    v.ScreenY = TruncatePixel(dy * scale + ey + offsetY);
  }
}

void ProjectAllOrthographic(const Renderer& r, Scene& s) {
  const float rowFlip = static_cast<float>(r.ViewportHeight - 1);
  const ViewTransform& t = r.Camera.Transform;
  // Starts past the system vertices, which are never projected here.
  for (int32_t i = s.SystemVertexCount + 1; i <= s.VertexCount; ++i) {
    MeshVertex& v = s.VertexTable[i];
    float viewed[3];
    const float* p = v.Position;
    if (!t.Home) {
      ViewPoint(t, p, viewed);
      p = viewed;
    }
    // Written only when changed: most vertices stay where they were, and a record left alone
    // stays in the cache of the other core, whose thread reads it to draw its share of the outlines.
    const int32_t x = TruncatePixel(p[0]), y = TruncatePixel(rowFlip - p[1]);
    if (v.ScreenX != x) v.ScreenX = x;
    if (v.ScreenY != y) v.ScreenY = y;
  }
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o)
    if (s.ObjectTable[o].RenderStage != StageProject) s.ObjectTable[o].RenderStage = StageProject;
}

void EyeDistance(const Renderer& r, Scene& s, int32_t p) { EyeDistanceFrom(s, p, WorldEye(r)); }
