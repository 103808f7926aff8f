#include "render/picking.h"

#include <cmath>
#include <utility>

#include "render/camera.h"
#include "render/shading.h"

namespace {

float Key(const Scene& s, int32_t k) {
  return s.PolygonTable[s.PolygonTable[k].DrawOrder].EyeDistance;
}

// Does the projected outline of polygon q contain (x, y)? The edge values must not differ in
// sign and must not all be zero; either winding is accepted, and edges and corners count.
bool OutlineContains(const Scene& s, const MeshPolygon& q, float x, float y) {
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  const int32_t n = q.V4 != 0 ? 4 : 3;
  float sumOfMagnitudes = 0, sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const MeshVertex& a = s.VertexTable[corners[i]];
    const MeshVertex& b = s.VertexTable[corners[(i + 1) % n]];
    const double ax = a.ScreenX, ay = a.ScreenY;
    const float e = static_cast<float>((y - ay) * (b.ScreenX - ax) - (x - ax) * (b.ScreenY - ay));
    sumOfMagnitudes += std::fabs(e);
    sum += e;
  }
  return sumOfMagnitudes == std::fabs(sum) && sum != 0;
}

// Wireframe keeps no order or visibility: rebuild both for the user polygons.
void OrderForWireframePick(const Renderer& r, Scene& s) {
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    const SceneObject& obj = s.ObjectTable[o];
    if (obj.Kind == KindGroup || obj.Kind == KindAllObjects) continue;
    for (int32_t p = obj.FirstPolygon; p <= obj.LastPolygon; ++p) {
      ClassifyPolygon(r, s, p);
      EyeDistance(r, s, p);
    }
  }
  for (int32_t k = s.SystemPolygonCount + 1; k <= s.PolygonCount; ++k) s.PolygonTable[k].DrawOrder = k;
  SortDrawOrder(s, s.SystemPolygonCount + 1, s.PolygonCount);
}

}  // namespace

void SortDrawOrder(Scene& s, int32_t lo, int32_t hi) {
  // The two parts of each pass are disjoint, so sorting the smaller one first (recursively) and
  // the larger one in this loop gives the same order with a shallow stack.
  while (hi > lo) {
    int32_t i = lo, j = hi;
    const float pivot = (Key(s, lo) + Key(s, hi)) / 2;
    do {
      while (i < hi && Key(s, i) > pivot) ++i;
      while (j > lo && Key(s, j) < pivot) --j;
      if (i <= j) {
        std::swap(s.PolygonTable[i].DrawOrder, s.PolygonTable[j].DrawOrder);
        ++i;
        --j;
      }
    } while (j >= i);
    const bool leftPart = lo < j, rightPart = i < hi;
    if (leftPart && rightPart) {
      if (j - lo < hi - i) {
        SortDrawOrder(s, lo, j);
        lo = i;
      } else {
        SortDrawOrder(s, i, hi);
        hi = j;
      }
    } else if (leftPart) {
      hi = j;
    } else if (rightPart) {
      lo = i;
    } else {
      return;
    }
  }
}

PickResult PickPolygon(const Renderer& r, Scene& s, float x, float y, int32_t systemOnly) {
  PickResult result{0, 0, 0, 0};
  if (s.PolygonCount == 0) return result;
  const bool wireframe = r.RenderMode == RenderModeWireframe;
  if (wireframe && systemOnly == 0) OrderForWireframePick(r, s);

  const int32_t first = systemOnly == 1 ? 1 : s.SystemPolygonCount + 1;
  const int32_t last = systemOnly == 1 ? s.SystemPolygonCount : s.PolygonCount;
  for (int32_t k = last; k >= first; --k) {
    const int32_t p = s.PolygonTable[k].DrawOrder;
    if (p < 1 || p > s.PolygonCount) continue;  // an order not rebuilt since the table changed
    const MeshPolygon& q = s.PolygonTable[p];
    if (q.Visible != 1 && !wireframe) continue;
    if (!OutlineContains(s, q, x, y)) continue;
    const SceneObject& owner = s.ObjectTable[q.Owner];
    return PickResult{owner.GroupLink, p, q.Owner, owner.Kind};
  }
  return result;
}
