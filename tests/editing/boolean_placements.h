// The placements a user makes before a Boolean operation, shared by the Boolean test suites: default-
// placed primitives dragged by whole pixels, shared planes facing both ways, duplicates, touching,
// vertices and edges on faces, tangency, containment, nearly coplanar faces, turned and scaled
// operands and chains of operations, with their exact volumes where a closed form is at hand; and
// measures of a result (open edges by vertex index, polygon count, surface area).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"
#include "editing/exact_predicates.h"

namespace placements {

constexpr double Unknown = std::numeric_limits<double>::quiet_NaN();
inline const Pose Default = {0, 0, 0, 1, 1.0f, 0, 0, 0};

constexpr int32_t Cube = 1300, Sphere = 1500, Cylinder = 1400, SoftCylinder = 1401, Pyramid = 1201,
                  Dodecahedron = 1100, Octahedron = 1102;
constexpr double M = 1e6;  // a default cube's volume

inline Pose Moved(float x, float y, float z) { return {0, 0, 0, 1, 1.0f, x, y, z}; }

// Carries out one operation of a chain in the scene; the result's index. A reference may shadow
// the scene's result with its own.
using Combiner = std::function<int32_t(Scene& s, int32_t op, int32_t a, int32_t b)>;

inline int32_t CombineInScene(Scene& s, int32_t op, int32_t a, int32_t b) { return BooleanCombine(s, op, a, b).Object; }

// Places A and B in a fresh scene, combining earlier operands through `combine`; their indices.
using Placement = std::function<std::pair<int32_t, int32_t>(Scene&, const Combiner& combine)>;

inline Placement Pair(int32_t idA, Pose poseA, int32_t idB, Pose poseB) {
  return [=](Scene& s, const Combiner&) {
    return std::pair{AddPrimitive(s, idA, poseA), AddPrimitive(s, idB, poseB)};
  };
}

// Octahedron B moved so that its -x edge lies on the +x face of cube A (x = 125).
inline std::pair<int32_t, int32_t> EdgeOnFace(Scene& s, const Combiner&) {
  const int32_t a = AddPrimitive(s, Cube, Default);
  const int32_t b = AddPrimitive(s, Octahedron, Default);
  const ObjectBox box = ObjectBounds(s, b);
  TranslateObject(s, b, 125.0f - box.xMin, 0, 0);
  EXPECT_EQ(ObjectBounds(s, b).xMin, 125.0f);
  return {a, b};
}

// A chain of six operations: four cubes joined in 30-pixel steps to A, then a cube dragged
// (110, 50) taken away.
inline std::pair<int32_t, int32_t> Chain(Scene& s, const Combiner& combine) {
  int32_t a = AddPrimitive(s, Cube, Default);
  for (int k = 1; k <= 4; ++k) {
    const int32_t b = AddPrimitive(s, Cube, Moved(30.0f * k, 0, 0));
    a = combine(s, BooleanUnion, a, b);
  }
  return {a, AddPrimitive(s, Cube, Moved(110, 50, 0))};
}

// Spheres turned by the dial's steps, joined and cut in turn: five operations before the last.
inline std::pair<int32_t, int32_t> SphereChain(Scene& s, const Combiner& combine) {
  int32_t a = AddPrimitive(s, Sphere, Default);
  for (int k = 1; k <= 5; ++k) {
    const int32_t b = AddPrimitive(s, k % 2 ? Cube : Sphere, {15.0f * k, 1, 1, 0, 0.7f, 20.0f * k - 50, 7.0f * k, -3.0f * k});
    a = combine(s, k % 3 == 0 ? BooleanDifference : BooleanUnion, a, b);
  }
  return {a, AddPrimitive(s, Cylinder, {40, 0, 0, 1, 0.8f, 10, 20, 0})};
}

struct PlacementCase {
  const char* Name;
  Placement Place;
  double Difference, Intersection, Union;  // exact volumes, or Unknown
};

inline void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.Name; }

inline const PlacementCase Placements[] = {
    {"CubesDraggedRight", Pair(Cube, Default, Cube, Moved(50, 0, 0)), 0.5 * M, 0.5 * M, 1.5 * M},
    {"CubesDraggedUp", Pair(Cube, Default, Cube, Moved(0, 37, 0)), 0.37 * M, 0.63 * M, 1.37 * M},
    {"CubesDraggedDiagonally", Pair(Cube, Default, Cube, Moved(30, -40, 0)), 0.58 * M, 0.42 * M, 1.58 * M},
    {"CubesDraggedInDepth", Pair(Cube, Default, Cube, Moved(0, 0, 25)), 0.25 * M, 0.75 * M, 1.25 * M},
    {"CubeAndItsDuplicate", Pair(Cube, Default, Cube, Default), 0, M, M},
    {"CubesTouchingFaces", Pair(Cube, Default, Cube, Moved(100, 0, 0)), M, 0, 2 * M},
    {"CubesTouchingPartOfAFace", Pair(Cube, Default, Cube, Moved(100, 50, 0)), M, 0, 2 * M},
    {"CubesTouchingEdges", Pair(Cube, Default, Cube, Moved(100, 100, 0)), M, 0, 2 * M},
    {"CubesTouchingCorners", Pair(Cube, Default, Cube, Moved(100, -100, 100)), M, 0, 2 * M},
    {"CubeHoldingAHalfCubeOnItsFace", Pair(Cube, Default, Cube, {0, 0, 0, 1, 0.5f, 25, 0, 0}), 0.875 * M, 0.125 * M, M},
    {"CubeHoldingAHalfCubeInItsCorner", Pair(Cube, Default, Cube, {0, 0, 0, 1, 0.5f, 25, 25, 25}), 0.875 * M, 0.125 * M, M},
    {"CubesNearlyCoplanar", Pair(Cube, Default, Cube, Moved(50, 1e-4f, 0)), 0.5 * M, 0.5 * M, 1.5 * M},
    {"CubeAndAScaledCube", Pair(Cube, Default, Cube, {0, 0, 0, 1, 1.3f, 60, 0, 0}), 0.45 * M, 0.55 * M, 2.197 * M + 0.45 * M},
    {"CubeAndATurnedCube", Pair(Cube, Default, Cube, {30, 0, 0, 1, 1.0f, 40, 0, 0}), Unknown, Unknown, Unknown},
    {"CubeAndACubeTurnedTwice", Pair(Cube, Default, Cube, {35, 1, 1, 0, 1.0f, 20, 30, 10}), Unknown, Unknown, Unknown},
    {"OctahedronEdgeOnACubeFace", EdgeOnFace, Unknown, 0, Unknown},
    {"CubeAndItsInscribedSphere", Pair(Cube, Default, Sphere, Default), Unknown, Unknown, M},
    {"SphereAndItsDuplicate", Pair(Sphere, Default, Sphere, Default), 0, Unknown, Unknown},
    {"DodecahedronAndItsDuplicate", Pair(Dodecahedron, Default, Dodecahedron, Default), 0, Unknown, Unknown},
    {"SpheresDraggedRight", Pair(Sphere, Default, Sphere, Moved(50, 0, 0)), Unknown, Unknown, Unknown},
    {"CubeMinusCylinderDraggedSideways", Pair(Cube, Default, Cylinder, Moved(40, 0, 0)), Unknown, Unknown, Unknown},
    {"PyramidAndSoftCylinder", Pair(Pyramid, Default, SoftCylinder, Default), Unknown, Unknown, Unknown},
    {"ChainOfSixOperations", Chain, 1.7 * M, 0.5 * M, 2.7 * M},
    {"ChainOfTurnedSpheresAndCubes", SphereChain, Unknown, Unknown, Unknown},
};

// Directed edges (by vertex index) not met exactly once by their reverse, or met more than once.
inline int32_t OpenEdges(const Scene& s, int32_t object) {
  std::map<std::pair<int32_t, int32_t>, int32_t> count;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    for (int32_t k = 0; k < n; ++k) count[{v[k], v[(k + 1) % n]}] += 1;
  }
  int32_t open = 0;
  for (const auto& [edge, n] : count) {
    const auto reverse = count.find({edge.second, edge.first});
    if (n != 1 || reverse == count.end() || reverse->second != 1) open += 1;
  }
  return open;
}

inline int32_t PolygonCount(const Scene& s, int32_t object) {
  const SceneObject& o = s.ObjectTable[object];
  return o.LastPolygon - o.FirstPolygon + 1;
}

// Polygons of the object with two corners at one position.
inline int32_t CollapsedPolygons(const Scene& s, int32_t object) {
  int32_t collapsed = 0;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t c[4];
    const int32_t n = Corners(s.PolygonTable[p], c);
    bool same = false;
    for (int32_t k = 0; k < n; ++k) {
      const float *x = s.VertexTable[c[k]].Position, *y = s.VertexTable[c[(k + 1) % n]].Position;
      same = same || (x[0] == y[0] && x[1] == y[1] && x[2] == y[2]);
    }
    collapsed += same ? 1 : 0;
  }
  return collapsed;
}

// Polygons of the object with three corners on one line (or two at one place), exactly.
inline int32_t FlatPolygons(const Scene& s, int32_t object) {
  int32_t flat = 0;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    bool collinear = false;
    for (int32_t k = 0; k < n; ++k) {
      double a[3], b[3], c[3];
      for (int i = 0; i < 3; ++i)
        a[i] = s.VertexTable[v[k]].Position[i], b[i] = s.VertexTable[v[(k + 1) % n]].Position[i],
        c[i] = s.VertexTable[v[(k + 2) % n]].Position[i];
      collinear = collinear || Collinear(a, b, c);
    }
    flat += collinear;
  }
  return flat;
}

// Vertices of the object that none of its polygons uses.
inline int32_t UnusedVertices(const Scene& s, int32_t object) {
  const SceneObject& o = s.ObjectTable[object];
  std::vector<char> used(static_cast<size_t>(std::max(0, o.LastVertex - o.FirstVertex + 1)), 0);
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t c[4];
    const int32_t n = Corners(s.PolygonTable[p], c);
    for (int32_t k = 0; k < n; ++k) used[static_cast<size_t>(c[k] - o.FirstVertex)] = 1;
  }
  return static_cast<int32_t>(std::count(used.begin(), used.end(), 0));
}

// Area of the object's surface, each polygon as its fan of triangles.
inline double SurfaceArea(const Scene& s, int32_t object) {
  double area = 0;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    for (int32_t k = 1; k + 1 < n; ++k) {
      const float *a = s.VertexTable[v[0]].Position, *b = s.VertexTable[v[k]].Position,
                  *c = s.VertexTable[v[k + 1]].Position;
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2], z = u[0] * w[1] - u[1] * w[0];
      area += std::sqrt(x * x + y * y + z * z) / 2;
    }
  }
  return area;
}

// Catalogue entries that build one closed solid (the planes and arrows are open sheets).
inline std::vector<int32_t> SolidEntries() {
  std::vector<int32_t> ids;
  for (const CatalogueEntry& e : CatalogueEntries()) {
    if (e.CommandId == 900 || e.CommandId == 901) continue;  // jointed limbs: groups
    auto s = StartupScene();
    const int32_t o = AddPrimitive(*s, e.CommandId, Default);
    if (o != 0 && UnmatchedEdges(*s, o) == 0 && SignedVolume(*s, o) > 0) ids.push_back(e.CommandId);
  }
  return ids;
}

// A random pair of solids: A turned and scaled in place, B also dragged by whole pixels.
struct RandomPair {
  int32_t IdA;
  Pose PoseA;
  int32_t IdB;
  Pose PoseB;
};

// Draws catalogue entries from `ids`, dial turns about four axes, scales 0.6 to 1.3 and drags of
// up to 60 pixels along each axis.
inline RandomPair DrawPair(std::mt19937& random, const std::vector<int32_t>& ids) {
  const float axes[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  auto pose = [&](bool move) {
    const float* axis = axes[pick(4)];
    const float scale = 0.6f + 0.1f * static_cast<float>(pick(8));
    return Pose{15.0f * static_cast<float>(pick(24)), axis[0], axis[1], axis[2], scale,
                move ? static_cast<float>(pick(121) - 60) : 0, move ? static_cast<float>(pick(121) - 60) : 0,
                move ? static_cast<float>(pick(121) - 60) : 0};
  };
  RandomPair pair;
  pair.IdA = ids[pick(static_cast<int32_t>(ids.size()))];
  pair.IdB = ids[pick(static_cast<int32_t>(ids.size()))];
  pair.PoseA = pose(false);
  pair.PoseB = pose(true);
  return pair;
}

}  // namespace placements
