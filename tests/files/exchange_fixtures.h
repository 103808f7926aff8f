// Shared fixtures of the exchange-format tests: painted primitive scenes and a scene's surface as a
// multiset of coloured triangles, so that an export read back can be compared face by face.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editing/boolean.h"
#include "files/exchange.h"
#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "scene/lifecycle.h"
#include "scene/scene.h"

// Every primitive that builds closed meshes (all but the arrow and the two planes); the joints
// are groups of three closed members.
inline const std::vector<int32_t>& ClosedPrimitiveIds() {
  static const std::vector<int32_t> ids = {800,  801,  802,  804,  900,  901,  1001, 1002, 1003,
                                           1100, 1101, 1102, 1103, 1200, 1201, 1300, 1301, 1302,
                                           1303, 1400, 1401, 1402, 1403, 1500, 1600, 1601, 1602};
  return ids;
}

inline std::unique_ptr<Scene> StartupScene() {
  auto s = std::make_unique<Scene>();
  BuildStartupScene(*s);
  return s;
}

// Adds primitive `id` as the editor does (built, then brought to scene size and place); its
// group or object.
inline int32_t AddPrimitive(Scene& s, int32_t id) {
  std::array<int32_t, 4> selection = {0, 0, 0, 0};
  if (RunCatalogueEntry(s, id, selection) == 0) return 0;
  const std::array<int32_t, 4> newest = NewestObjectSelection(s);
  const int32_t g = newest[0] != 0 ? newest[0] : newest[2];
  PlaceNewPrimitive(s, g);
  return g;
}

// Paints every user polygon with a colour drawn from the seed, as Paint Polygon Face would.
inline void PaintRandomly(Scene& s, uint32_t seed) {
  std::mt19937 random(seed);
  for (int32_t p = s.SystemPolygonCount + 1; p <= s.PolygonCount; ++p) {
    MeshPolygon& q = s.PolygonTable[p];
    q.Red = static_cast<uint8_t>(random()), q.Green = static_cast<uint8_t>(random());
    q.Blue = static_cast<uint8_t>(random());
  }
}

struct SurfaceTriangle {
  std::array<std::array<float, 3>, 3> Corner;  // stored order (clockwise from outside)
  uint32_t Rgb;
  bool operator<(const SurfaceTriangle& o) const {
    return std::tie(Corner, Rgb) < std::tie(o.Corner, o.Rgb);
  }
  bool operator==(const SurfaceTriangle& o) const = default;
};

// How a coordinate reads back from a file: exact for binary and shortest-decimal formats, the
// "%f" text for OBJ.
inline float AsPrinted(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", v);
  return std::strtof(text, nullptr);
}

// The surface of the scene's exported objects (of object `only` if it is not 0): every triangle
// (quadrilaterals split along V1-V3) whose corners lie at three different places, turned to
// start at its smallest corner, with its colour (or `colour` for every triangle when it is set).
inline std::multiset<SurfaceTriangle> SurfaceOf(const Scene& s, bool printed = false,
                                                int64_t colour = -1, int32_t only = 0) {
  std::multiset<SurfaceTriangle> out;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    if (!IsExportedObject(s, i) || (only != 0 && i != only)) continue;
    const SceneObject& o = s.ObjectTable[i];
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      const MeshPolygon& q = s.PolygonTable[p];
      const std::array<std::array<int32_t, 3>, 2> splits = {
          {{q.V1, q.V2, q.V3}, {q.V1, q.V3, q.V4}}};
      for (int half = 0; half < (q.V4 != 0 ? 2 : 1); ++half) {
        SurfaceTriangle t;
        for (int k = 0; k < 3; ++k)
          for (int j = 0; j < 3; ++j) {
            const float v = s.VertexTable[splits[half][k]].Position[j];
            t.Corner[k][j] = (printed ? AsPrinted(v) : v) + 0.0f;  // -0 and +0 alike
          }
        if (t.Corner[0] == t.Corner[1] || t.Corner[1] == t.Corner[2] || t.Corner[2] == t.Corner[0])
          continue;
        std::rotate(t.Corner.begin(), std::min_element(t.Corner.begin(), t.Corner.end()),
                    t.Corner.end());
        t.Rgb = colour >= 0 ? static_cast<uint32_t>(colour) : PolygonRgb(q);
        out.insert(t);
      }
    }
  }
  return out;
}

// The number of user objects that an export carries.
inline int32_t ExportedObjectCount(const Scene& s) {
  int32_t n = 0;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i)
    n += IsExportedObject(s, i) && s.ObjectTable[i].LastPolygon >= s.ObjectTable[i].FirstPolygon;
  return n;
}

// Two overlapping cubes combined by `op`: the Boolean result as the last object.
inline int32_t AddBooleanResult(Scene& s, int32_t op) {
  const int32_t a = AddPrimitive(s, 1300);
  const int32_t b = AddPrimitive(s, 1500);  // a sphere
  TranslateObject(s, b, 40, 30, 20);
  const BooleanResult r = BooleanCombine(s, op, a, b);
  return r.Status == BooleanDone ? r.Object : 0;
}
