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
#include "editing/boolean_placements.h"

namespace {

using namespace placements;

struct Outcome {
  double VolumeA, VolumeB, Volume;
  int32_t Open, Polygons, Collapsed;
};

Outcome Combine(const Placement& place, int32_t op, int32_t accelerated = 1) {
  auto s = StartupScene();
  const auto [a, b] = place(*s, CombineInScene);
  Outcome o{SignedVolume(*s, a), SignedVolume(*s, b), 0, 0, 0, 0};
  const BooleanResult r = BooleanCombine(*s, op, a, b, {accelerated});
  EXPECT_TRUE(Combined(r));
  if (r.Ok != 1) return o;  // empty: no volume, no polygon
  o.Volume = SignedVolume(*s, r.Object);
  o.Open = OpenEdges(*s, r.Object);
  o.Polygons = PolygonCount(*s, r.Object);
  o.Collapsed = CollapsedPolygons(*s, r.Object);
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
    EXPECT_EQ(o.Collapsed, 0) << c.Name << " " << name << ": polygons with two corners at one place";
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
  if (GetParam().Area == 0) {
    EXPECT_EQ(r.Status, BooleanEmpty);
    return;
  }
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

// All three operations with both paths: byte-identical, closed, volumes consistent.
void ExpectConsistentOperations(const Placement& place, const std::string& what) {
  Outcome outcome[3];
  for (int32_t op : {BooleanDifference, BooleanIntersection, BooleanUnion}) {
    auto plain = StartupScene(), fast = StartupScene();
    const auto [a, b] = place(*plain, CombineInScene);
    place(*fast, CombineInScene);
    Outcome& o = outcome[op - BooleanDifference];
    o = {SignedVolume(*plain, a), SignedVolume(*plain, b), 0, 0, 0, 0};
    const BooleanResult r = BooleanCombine(*plain, op, a, b, {0});
    ASSERT_TRUE(Combined(r)) << what;
    EXPECT_EQ(BooleanCombine(*fast, op, a, b, {1}).Status, r.Status) << what;
    EXPECT_TRUE(SameTables(*plain, *fast)) << what << " op " << op;
    if (r.Ok != 1) continue;  // empty
    o.Volume = SignedVolume(*plain, r.Object);
    o.Open = OpenEdges(*plain, r.Object);
    EXPECT_EQ(o.Open, 0) << what << " op " << op;
    EXPECT_EQ(CollapsedPolygons(*plain, r.Object), 0) << what << " op " << op;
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
  for (int32_t round = 0; round < PropertyRounds; ++round) {
    const RandomPair pair = DrawPair(random, ids);
    ExpectConsistentOperations(Pair(pair.IdA, pair.PoseA, pair.IdB, pair.PoseB),
                               "round " + std::to_string(round) + ": " + std::to_string(pair.IdA) + " with " +
                                   std::to_string(pair.IdB));
  }
}

TEST(BooleanPlacement, TouchingSolidsMeetInAnObjectWithoutPolygons) {
  for (const Pose& b : {Moved(100, 0, 0), Moved(100, 100, 0), Moved(100, -100, 100)})
    EXPECT_EQ(Combine(Pair(Cube, Default, Cube, b), BooleanIntersection).Polygons, 0);
}

}  // namespace
