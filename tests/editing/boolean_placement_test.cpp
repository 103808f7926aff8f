// Boolean operations on the placements a user makes: default-placed primitives dragged by whole
// pixels, shared planes facing both ways, duplicates, touching, vertices and edges on faces,
// tangency, containment, nearly coplanar faces, turned and scaled operands and chains of
// operations. Every result must be closed by vertex index and enclose the exact volume; where no
// closed form is at hand, the three operations must agree with each other:
// V(A + B) + V(A and B) = V(A) + V(B) and V(A - B) = V(A) - V(A and B).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"

namespace {

constexpr double Unknown = std::numeric_limits<double>::quiet_NaN();
const Pose Default = {0, 0, 0, 1, 1.0f, 0, 0, 0};

// Directed edges (by vertex index) not met exactly once by their reverse, or met more than once.
int32_t OpenEdges(const Scene& s, int32_t object) {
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

int32_t PolygonCount(const Scene& s, int32_t object) {
  const SceneObject& o = s.ObjectTable[object];
  return o.LastPolygon - o.FirstPolygon + 1;
}

// Places A and B in a fresh scene; returns their indices.
using Placement = std::function<std::pair<int32_t, int32_t>(Scene&)>;

Placement Pair(int32_t idA, Pose poseA, int32_t idB, Pose poseB) {
  return [=](Scene& s) { return std::pair{AddPrimitive(s, idA, poseA), AddPrimitive(s, idB, poseB)}; };
}

Pose Moved(float x, float y, float z) { return {0, 0, 0, 1, 1.0f, x, y, z}; }

struct PlacementCase {
  const char* Name;
  Placement Place;
  double Difference, Intersection, Union;  // exact volumes, or Unknown
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.Name; }

struct Outcome {
  double VolumeA, VolumeB, Volume;
  int32_t Open, Polygons;
};

Outcome Combine(const Placement& place, int32_t op, int32_t accelerated = 1) {
  auto s = StartupScene();
  const auto [a, b] = place(*s);
  Outcome o{SignedVolume(*s, a), SignedVolume(*s, b), 0, 0, 0};
  const BooleanResult r = BooleanCombine(*s, op, a, b, {accelerated});
  EXPECT_EQ(r.Ok, 1);
  if (r.Ok != 1) return o;
  o.Volume = SignedVolume(*s, r.Object);
  o.Open = OpenEdges(*s, r.Object);
  o.Polygons = PolygonCount(*s, r.Object);
  return o;
}

// Checks one placement in all three operations: closed, exact or mutually consistent volumes.
void ExpectRightResults(const PlacementCase& c) {
  const Outcome d = Combine(c.Place, BooleanDifference), i = Combine(c.Place, BooleanIntersection),
                u = Combine(c.Place, BooleanUnion);
  const double tolerance = 0.005 * std::max(std::fabs(d.VolumeA), std::fabs(d.VolumeB));
  for (const auto& [name, o, exact] : {std::tuple{"difference", d, c.Difference},
                                       std::tuple{"intersection", i, c.Intersection},
                                       std::tuple{"union", u, c.Union}}) {
    EXPECT_EQ(o.Open, 0) << c.Name << " " << name;
    if (!std::isnan(exact)) {
      EXPECT_NEAR(o.Volume, exact, tolerance) << c.Name << " " << name;
    }
    if (o.Polygons > 0) {
      EXPECT_GT(std::fabs(o.Volume), tolerance) << c.Name << " " << name << ": a sheet";
    }
  }
  EXPECT_NEAR(u.Volume + i.Volume, d.VolumeA + d.VolumeB, tolerance) << c.Name;
  EXPECT_NEAR(d.Volume, d.VolumeA - i.Volume, tolerance) << c.Name;
}

class BooleanPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BooleanPlacement, IsClosedWithTheExactVolume) { ExpectRightResults(GetParam()); }

constexpr int32_t Cube = 1300, Sphere = 1500, Cylinder = 1400, SoftCylinder = 1401, Pyramid = 1201,
                  Dodecahedron = 1100, Octahedron = 1102;
constexpr double M = 1e6;  // a default cube's volume

// Octahedron B moved so that its -x edge lies on the +x face of cube A (x = 125).
std::pair<int32_t, int32_t> EdgeOnFace(Scene& s) {
  const int32_t a = AddPrimitive(s, Cube, Default);
  const int32_t b = AddPrimitive(s, Octahedron, Default);
  const ObjectBox box = ObjectBounds(s, b);
  TranslateObject(s, b, 125.0f - box.xMin, 0, 0);
  EXPECT_EQ(ObjectBounds(s, b).xMin, 125.0f);
  return {a, b};
}

// A chain of six operations: four cubes joined in 30-pixel steps to A, then a cube dragged
// (110, 50) taken away.
std::pair<int32_t, int32_t> Chain(Scene& s) {
  int32_t a = AddPrimitive(s, Cube, Default);
  for (int k = 1; k <= 4; ++k) {
    const int32_t b = AddPrimitive(s, Cube, Moved(30.0f * k, 0, 0));
    a = BooleanCombine(s, BooleanUnion, a, b).Object;
  }
  return {a, AddPrimitive(s, Cube, Moved(110, 50, 0))};
}

// Spheres turned by the dial's steps, joined and cut in turn: five operations before the last.
std::pair<int32_t, int32_t> SphereChain(Scene& s) {
  int32_t a = AddPrimitive(s, Sphere, Default);
  for (int k = 1; k <= 5; ++k) {
    const int32_t b = AddPrimitive(s, k % 2 ? Cube : Sphere, {15.0f * k, 1, 1, 0, 0.7f, 20.0f * k - 50, 7.0f * k, -3.0f * k});
    a = BooleanCombine(s, k % 3 == 0 ? BooleanDifference : BooleanUnion, a, b).Object;
  }
  return {a, AddPrimitive(s, Cylinder, {40, 0, 0, 1, 0.8f, 10, 20, 0})};
}

const PlacementCase Placements[] = {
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

INSTANTIATE_TEST_SUITE_P(Placements, BooleanPlacement, ::testing::ValuesIn(Placements),
                         [](const auto& info) { return std::string(info.param.Name); });

// The duplicate cases in closed form: the union and intersection are the solid, in the same volume.
TEST(BooleanPlacement, ADuplicateJoinsAndMeetsAsTheSolidItself) {
  for (int32_t id : {Cube, Sphere, Dodecahedron}) {
    const Placement place = Pair(id, Default, id, Default);
    for (int32_t op : {BooleanIntersection, BooleanUnion}) {
      const Outcome o = Combine(place, op);
      EXPECT_NEAR(o.Volume, o.VolumeA, 1e-6 * o.VolumeA) << id << " " << op;
      EXPECT_EQ(o.Open, 0) << id << " " << op;
    }
    EXPECT_EQ(Combine(place, BooleanDifference).Polygons, 0) << id;
  }
}

// Area of the object's surface, each polygon as its fan of triangles.
double SurfaceArea(const Scene& s, int32_t object) {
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

struct AreaCase {
  const char* Name;
  Pose B;
  int32_t Op;
  double Area;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.Name; }

class BooleanArea : public ::testing::TestWithParam<AreaCase> {};

// Boxes in closed form: shared planes leave no sheet and lose no face.
TEST_P(BooleanArea, MatchesTheExactSurface) {
  auto s = StartupScene();
  const int32_t a = AddPrimitive(*s, Cube, Default), b = AddPrimitive(*s, Cube, GetParam().B);
  const BooleanResult r = BooleanCombine(*s, GetParam().Op, a, b);
  ASSERT_EQ(r.Ok, 1);
  EXPECT_NEAR(SurfaceArea(*s, r.Object), GetParam().Area, 0.005 * 60000);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BooleanArea,
    ::testing::Values(AreaCase{"DraggedRightDifference", Moved(50, 0, 0), BooleanDifference, 40000},
                      AreaCase{"DraggedRightIntersection", Moved(50, 0, 0), BooleanIntersection, 40000},
                      AreaCase{"DraggedRightUnion", Moved(50, 0, 0), BooleanUnion, 80000},
                      AreaCase{"DuplicateUnion", Default, BooleanUnion, 60000},
                      AreaCase{"DuplicateIntersection", Default, BooleanIntersection, 60000},
                      AreaCase{"DuplicateDifference", Default, BooleanDifference, 0},
                      AreaCase{"TouchingUnion", Moved(100, 0, 0), BooleanUnion, 100000},
                      AreaCase{"TouchingIntersection", Moved(100, 0, 0), BooleanIntersection, 0},
                      AreaCase{"TouchingDifference", Moved(100, 0, 0), BooleanDifference, 60000}),
    [](const auto& info) { return std::string(info.param.Name); });

// [SECTION] Catalogue pairs

// Catalogue entries that build one closed solid (the planes and arrows are open sheets).
std::vector<int32_t> SolidEntries() {
  std::vector<int32_t> ids;
  for (const CatalogueEntry& e : CatalogueEntries()) {
    if (e.CommandId == 900 || e.CommandId == 901) continue;  // jointed limbs: groups
    auto s = StartupScene();
    const int32_t o = AddPrimitive(*s, e.CommandId, Default);
    if (o != 0 && UnmatchedEdges(*s, o) == 0 && SignedVolume(*s, o) > 0) ids.push_back(e.CommandId);
  }
  return ids;
}

// All three operations with both paths: byte-identical, closed, volumes consistent.
void ExpectConsistentOperations(const Placement& place, const std::string& what) {
  Outcome outcome[3];
  for (int32_t op : {BooleanDifference, BooleanIntersection, BooleanUnion}) {
    auto plain = StartupScene(), fast = StartupScene();
    const auto [a, b] = place(*plain);
    place(*fast);
    Outcome& o = outcome[op - BooleanDifference];
    o = {SignedVolume(*plain, a), SignedVolume(*plain, b), 0, 0, 0};
    const BooleanResult r = BooleanCombine(*plain, op, a, b, {0});
    ASSERT_EQ(r.Ok, 1) << what;
    ASSERT_EQ(BooleanCombine(*fast, op, a, b, {1}).Ok, 1) << what;
    EXPECT_TRUE(SameTables(*plain, *fast)) << what << " op " << op;
    o.Volume = SignedVolume(*plain, r.Object);
    o.Open = OpenEdges(*plain, r.Object);
    EXPECT_EQ(o.Open, 0) << what << " op " << op;
  }
  const Outcome &d = outcome[0], &i = outcome[1], &u = outcome[2];
  const double tolerance = 0.005 * std::max(d.VolumeA, d.VolumeB);
  EXPECT_NEAR(u.Volume + i.Volume, d.VolumeA + d.VolumeB, tolerance) << what;
  EXPECT_NEAR(d.Volume, d.VolumeA - i.Volume, tolerance) << what;
  EXPECT_GE(i.Volume, -tolerance) << what;
  EXPECT_LE(i.Volume, std::min(d.VolumeA, d.VolumeB) + tolerance) << what;
}

class BooleanCataloguePair : public ::testing::TestWithParam<int32_t> {};

// Every solid with every solid from this one on, B dragged by whole pixels and turned.
TEST_P(BooleanCataloguePair, GivesClosedConsistentResults) {
  const std::vector<int32_t> ids = SolidEntries();
  const size_t from = std::find(ids.begin(), ids.end(), GetParam()) - ids.begin();
  for (size_t j = from; j < ids.size(); ++j)
    ExpectConsistentOperations(Pair(GetParam(), Default, ids[j], {20, 1, 1, 0, 1.0f, 37, 23, 11}),
                               std::to_string(GetParam()) + " with " + std::to_string(ids[j]));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BooleanCataloguePair, ::testing::ValuesIn(SolidEntries()));

// Random pairs, whole-pixel drags and dial turns; fewer rounds under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
constexpr int32_t PropertyRounds = 8;
#else
constexpr int32_t PropertyRounds = 80;
#endif

TEST(BooleanProperty, RandomPlacementsGiveClosedConsistentResults) {
  const std::vector<int32_t> ids = SolidEntries();
  std::mt19937 random(20261215);
  const float axes[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  auto pose = [&](bool move) {
    const float* axis = axes[pick(4)];
    const float scale = 0.6f + 0.1f * static_cast<float>(pick(8));
    return Pose{15.0f * static_cast<float>(pick(24)), axis[0], axis[1], axis[2], scale,
                move ? static_cast<float>(pick(121) - 60) : 0, move ? static_cast<float>(pick(121) - 60) : 0,
                move ? static_cast<float>(pick(121) - 60) : 0};
  };
  for (int32_t round = 0; round < PropertyRounds; ++round) {
    const int32_t idA = ids[pick(static_cast<int32_t>(ids.size()))];
    const int32_t idB = ids[pick(static_cast<int32_t>(ids.size()))];
    const Pose poseA = pose(false), poseB = pose(true);
    ExpectConsistentOperations(Pair(idA, poseA, idB, poseB),
                               "round " + std::to_string(round) + ": " + std::to_string(idA) + " with " +
                                   std::to_string(idB));
  }
}

TEST(BooleanPlacement, TouchingSolidsMeetInAnObjectWithoutPolygons) {
  for (const Pose& b : {Moved(100, 0, 0), Moved(100, 100, 0), Moved(100, -100, 100)})
    EXPECT_EQ(Combine(Pair(Cube, Default, Cube, b), BooleanIntersection).Polygons, 0);
}

}  // namespace
