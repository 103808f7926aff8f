// Helpers for the Boolean tests: scenes on the heap, hand-built boxes, catalogue primitives in a
// pose, and mesh properties (enclosed volume, unmatched edges, byte equality of two scenes).
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "editing/boolean.h"
#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "scene/scene.h"
#include "scene/transforms.h"
#include "support/mesh_fixtures.h"

// Scenes hold the full tables; tests keep them on the heap.

// A scene as at start-up: the gizmo is the fixed prefix, user objects start at 12.
inline std::unique_ptr<Scene> StartupScene() {
  auto s = NewScene();
  BuildStartupScene(*s);
  return s;
}

// A pose for a placed catalogue primitive: turned about its pivot, scaled, then moved.
struct Pose {
  float Degrees, AxisX, AxisY, AxisZ;
  float Scale;
  float MoveX, MoveY, MoveZ;
};

// Runs catalogue entry `id`, places it as the editor does and poses it; its index, or 0.
inline int32_t AddPrimitive(Scene& s, int32_t id, const Pose& pose) {
  std::array<int32_t, 4> selection{};
  if (!RunCatalogueEntry(s, id, selection)) return 0;
  const int32_t o = s.ObjectCount;
  PlaceNewPrimitive(s, o);
  RotateObject(s, o, pose.Degrees, 0, pose.AxisX, pose.AxisY, pose.AxisZ);
  ScaleObject(s, o, pose.Scale, pose.Scale, pose.Scale);
  TranslateObject(s, o, pose.MoveX, pose.MoveY, pose.MoveZ);
  return o;
}

// True when the operation was carried out, or refused only because nothing would be left of it.
inline bool Combined(const BooleanResult& r) { return r.Ok == 1 || r.Status == BooleanEmpty; }

// Directed edges (corners identified by position to 1e-3) that do not meet their reverse as often
// as they occur; 0 for a closed surface with consistent winding.
inline int32_t UnmatchedEdges(const Scene& s, int32_t object) {
  using Key = std::tuple<long, long, long>;
  auto key = [&](int32_t v) {
    const float* p = s.VertexTable[v].Position;
    return Key{std::lround(p[0] * 1e3), std::lround(p[1] * 1e3), std::lround(p[2] * 1e3)};
  };
  std::map<std::pair<Key, Key>, int32_t> count;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    for (int32_t k = 0; k < n; ++k) count[{key(v[k]), key(v[(k + 1) % n])}] += 1;
  }
  int32_t unmatched = 0;
  for (const auto& [edge, n] : count) {
    auto reverse = count.find({edge.second, edge.first});
    if (reverse == count.end() || reverse->second != n) unmatched += 1;
  }
  return unmatched;
}

// A digest (64-bit FNV-1a) of the counts and the records in use of the vertex, polygon and object
// tables: equal digests mean, but for a collision, byte-identical tables.
inline uint64_t TablesDigest(const Scene& s) {
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](const void* data, size_t bytes) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  const int32_t counts[3] = {s.VertexCount, s.PolygonCount, s.ObjectCount};
  add(counts, sizeof(counts));
  add(s.VertexTable.data(), sizeof(MeshVertex) * (s.VertexCount + 1));
  add(s.PolygonTable.data(), sizeof(MeshPolygon) * (s.PolygonCount + 1));
  add(s.ObjectTable.data(), sizeof(SceneObject) * (s.ObjectCount + 1));
  return h;
}

// True when both scenes hold the same counts and byte-identical records within them.
inline bool SameTables(const Scene& a, const Scene& b) {
  if (a.VertexCount != b.VertexCount || a.PolygonCount != b.PolygonCount ||
      a.ObjectCount != b.ObjectCount || a.TableOverflow != b.TableOverflow)
    return false;
  return std::memcmp(a.VertexTable.data(), b.VertexTable.data(),
                     sizeof(MeshVertex) * (a.VertexCount + 1)) == 0 &&
         std::memcmp(a.PolygonTable.data(), b.PolygonTable.data(),
                     sizeof(MeshPolygon) * (a.PolygonCount + 1)) == 0 &&
         std::memcmp(a.ObjectTable.data(), b.ObjectTable.data(),
                     sizeof(SceneObject) * (a.ObjectCount + 1)) == 0;
}
