// Mesh helpers shared by the test suites: fresh scenes, a hand-built box and the enclosed volume.
#pragma once

#include <array>
#include <memory>

#include "scene/scene.h"

// Scenes hold the full tables; tests keep them on the heap.
inline std::unique_ptr<Scene> NewScene() { return std::make_unique<Scene>(); }

// Appends the axis-aligned box lo..hi as one closed object of six quadrilaterals whose corners
// run clockwise seen from outside (outward normals). Returns its index, 0 when refused.
inline int32_t AddTestBox(Scene& s, std::array<float, 3> lo, std::array<float, 3> hi,
                          int32_t faceted = 1) {
  if (!BeginObject(s, KindMesh, 1)) return 0;
  for (int i = 0; i < 8; ++i)
    AddVertex(s, (i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]);
  // Vertex numbers: 1 + (x high) + 2 (y high) + 4 (z high).
  AddPolygon(s, 5, 7, 8, 6, 1, faceted);  // +z
  AddPolygon(s, 2, 4, 3, 1, 1, faceted);  // -z
  AddPolygon(s, 2, 6, 8, 4, 1, faceted);  // +x
  AddPolygon(s, 1, 3, 7, 5, 1, faceted);  // -x
  AddPolygon(s, 3, 4, 8, 7, 1, faceted);  // +y
  AddPolygon(s, 1, 5, 6, 2, 1, faceted);  // -y
  EndObject(s, KindMesh, 1);
  return s.ObjectCount;
}

// Corner indices of a polygon in stored order; the count is 3 or 4.
inline int32_t Corners(const MeshPolygon& q, int32_t out[4]) {
  out[0] = q.V1, out[1] = q.V2, out[2] = q.V3, out[3] = q.V4;
  return q.V4 != 0 ? 4 : 3;
}

// Volume enclosed by an object's polygons by the divergence theorem over a fan per polygon,
// positive when the corners run clockwise seen from outside (outward normals).
inline double SignedVolume(const Scene& s, int32_t object) {
  const SceneObject& o = s.ObjectTable[object];
  double volume = 0;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    for (int32_t k = 1; k + 1 < n; ++k) {
      const float* a = s.VertexTable[v[0]].Position;
      const float* b = s.VertexTable[v[k]].Position;
      const float* c = s.VertexTable[v[k + 1]].Position;
      // Clockwise from outside, so a.(c x b) is the outward-positive triple product.
      const double cx = double(c[1]) * b[2] - double(c[2]) * b[1];
      const double cy = double(c[2]) * b[0] - double(c[0]) * b[2];
      const double cz = double(c[0]) * b[1] - double(c[1]) * b[0];
      volume += (a[0] * cx + a[1] * cy + a[2] * cz) / 6.0;
    }
  }
  return volume;
}
