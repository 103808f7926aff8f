// Helpers for the primitive tests: fresh scenes on the heap and mesh properties (volume, edges).
#pragma once

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "scene/scene.h"
#include "support/mesh_fixtures.h"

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

// The used part of the three tables and their counts, to show that an operation changed nothing.
struct TableSnapshot {
  explicit TableSnapshot(const Scene& s)
      : vertices(s.VertexTable.begin(), s.VertexTable.begin() + s.VertexCount + 1),
        polygons(s.PolygonTable.begin(), s.PolygonTable.begin() + s.PolygonCount + 1),
        objects(s.ObjectTable.begin(), s.ObjectTable.begin() + s.ObjectCount + 1) {}

  // True when the scene holds exactly the records and counts taken.
  bool Matches(const Scene& s) const {
    return s.VertexCount + 1 == int32_t(vertices.size()) && s.PolygonCount + 1 == int32_t(polygons.size()) &&
           s.ObjectCount + 1 == int32_t(objects.size()) &&
           std::memcmp(vertices.data(), s.VertexTable.data(), vertices.size() * sizeof(MeshVertex)) == 0 &&
           std::memcmp(polygons.data(), s.PolygonTable.data(), polygons.size() * sizeof(MeshPolygon)) == 0 &&
           std::memcmp(objects.data(), s.ObjectTable.data(), objects.size() * sizeof(SceneObject)) == 0;
  }

  std::vector<MeshVertex> vertices;
  std::vector<MeshPolygon> polygons;
  std::vector<SceneObject> objects;
};

// Appends one mesh object of bare vertices so that exactly `free` vertex records stay free.
inline void FillVertices(Scene& s, int32_t free) {
  BeginObject(s, KindMesh, 1);
  while (s.VertexCount < VertexCapacity - free) AddVertex(s, 0, 0, 0);
  EndObject(s, KindMesh, 1);
}

// Appends one mesh object of repeated triangles so that exactly `free` polygon records stay free.
inline void FillPolygons(Scene& s, int32_t free) {
  BeginObject(s, KindMesh, 1);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 1, 0, 0);
  AddVertex(s, 0, 1, 0);
  while (s.PolygonCount < PolygonCapacity - free) AddPolygon(s, 1, 2, 3, 0, 1, 1);
  EndObject(s, KindMesh, 1);
}

// Appends one-vertex objects until the object table holds `count` objects.
inline void FillObjects(Scene& s, int32_t count) {
  while (s.ObjectCount < count) {
    BeginObject(s, KindMesh, 1);
    AddVertex(s, 0, 0, 0);
    EndObject(s, KindMesh, 1);
  }
}
