// Helpers for the primitive tests: fresh scenes on the heap and mesh properties (volume, edges).
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "scene/scene.h"

// Scenes hold the full tables; tests keep them on the heap.
inline std::unique_ptr<Scene> NewScene() { return std::make_unique<Scene>(); }

// Corner indices of a polygon in stored order; the count is 3 or 4.
inline int32_t Corners(const MeshPolygon& q, int32_t out[4]) {
  out[0] = q.V1, out[1] = q.V2, out[2] = q.V3, out[3] = q.V4;
  return q.V4 != 0 ? 4 : 3;
}

// Volume enclosed by an object's polygons, positive when the corners run clockwise seen from
// outside (the winding that gives outward normals). Divergence theorem over a fan per polygon.
inline double SignedVolume(const Scene& s, int32_t object) {
  const SceneObject& o = s.ObjectTable[object];
  double volume = 0;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    for (int32_t k = 1; k + 1 < n; ++k) {
      // Clockwise seen from outside: (v0, v[k+1], v[k]) runs counter-clockwise.
      const float* a = s.VertexTable[v[0]].Position;
      const float* b = s.VertexTable[v[k + 1]].Position;
      const float* c = s.VertexTable[v[k]].Position;
      volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                 double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                 double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                6.0;
    }
  }
  return volume;
}

// Counts directed edges, identifying corners by position, and returns how many edges lack their
// reverse (0 for a closed surface with consistent winding) or occur twice in the same direction.
inline int32_t UnpairedEdges(const Scene& s, int32_t object) {
  using Key = std::tuple<long, long, long>;
  auto key = [&](int32_t v) {
    const float* p = s.VertexTable[v].Position;
    return Key{std::lround(p[0] * 1e5), std::lround(p[1] * 1e5), std::lround(p[2] * 1e5)};
  };
  std::map<std::pair<Key, Key>, int32_t> edges;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    for (int32_t k = 0; k < n; ++k) {
      const Key a = key(v[k]), b = key(v[(k + 1) % n]);
      if (a != b) edges[{a, b}] += 1;  // collapsed edges (poles, seams) carry no area
    }
  }
  int32_t bad = 0;
  for (const auto& [e, count] : edges) {
    auto reverse = edges.find({e.second, e.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) ++bad;
  }
  return bad;
}
