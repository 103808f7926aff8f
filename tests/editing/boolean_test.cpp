// Boolean operations: operand checks, the three operations on boxes and curved primitives, the
// inside test, carried-over attributes and backing out of a failed operation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <set>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"
#include "editing/boolean_placements.h"
#include "editing/boolean_workspace.h"
#include "editing/exact_predicates.h"
#include "primitives/builders.h"
#include "scene/lifecycle.h"

namespace {

using Box3 = std::array<float, 3>;

// A = 0..2 cubed; B = 1..3 x 0.5..1.5 x 0.5..1.5 pokes through A's +x face.
struct TwoBoxes {
  std::unique_ptr<Scene> s = StartupScene();
  int32_t a = AddTestBox(*s, {0, 0, 0}, {2, 2, 2});
  int32_t b = AddTestBox(*s, {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
};

struct BoxCase {
  const char* Name;
  int32_t Op;
  double Volume;
};

class BooleanOfOverlappingBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BooleanOfOverlappingBoxes, GivesTheExactVolumeAsAClosedOutwardSurface) {
  TwoBoxes f;
  const int32_t objects = f.s->ObjectCount;
  const BooleanResult r = BooleanCombine(*f.s, GetParam().Op, f.a, f.b);
  ASSERT_EQ(r.Ok, 1);
  EXPECT_EQ(r.Status, BooleanDone);
  EXPECT_EQ(f.s->ObjectCount, objects - 1);  // two operands out, one result in
  EXPECT_EQ(r.Object, f.s->ObjectCount);
  EXPECT_EQ(r.Object, f.a);
  EXPECT_NEAR(SignedVolume(*f.s, r.Object), GetParam().Volume, 1e-4);
  EXPECT_EQ(UnmatchedEdges(*f.s, r.Object), 0);
}

INSTANTIATE_TEST_SUITE_P(Ops, BooleanOfOverlappingBoxes,
                         ::testing::Values(BoxCase{"Difference", BooleanDifference, 8 - 1},
                                           BoxCase{"Intersection", BooleanIntersection, 1},
                                           BoxCase{"Union", BooleanUnion, 8 + 2 - 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BooleanCombine, DifferenceKeepsAOutsideBAndBInsideATurnedInsideOut) {
  TwoBoxes f;
  SetObjectColour(*f.s, f.a, 200, 0, 0);
  SetObjectColour(*f.s, f.b, 0, 0, 200);
  const BooleanResult r = BooleanCombine(*f.s, BooleanDifference, f.a, f.b);
  ASSERT_EQ(r.Ok, 1);
  const SceneObject& o = f.s->ObjectTable[r.Object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = f.s->PolygonTable[p];
    if (q.Blue == 200) {
      // B's pieces line the pocket inside A (x <= 2) and face into B, away from A's material.
      EXPECT_LE(q.Centroid[0], 2.0f + 1e-5f);
      const float toAxis[3] = {q.Centroid[0] - 2, q.Centroid[1] - 1, q.Centroid[2] - 1};
      const float facing = q.Normal[0] * toAxis[0] + q.Normal[1] * toAxis[1] + q.Normal[2] * toAxis[2];
      EXPECT_LT(facing, 0.0f) << "polygon " << p;
    } else {
      EXPECT_EQ(q.Red, 200);
    }
  }
}

// The record order of a difference of the two boxes, worked by hand: A's vertices (all outside B)
// open the result in A's order, then the seam vertices pass 1 makes; then B's four vertices inside
// A in B's order, then the seam vertices only pass 2 uses. Polygons follow their sources' table
// order; B's -x face lies wholly inside A and is copied whole with its corners reversed. A seam
// vertex made by pass 1 serves pass 2 as well.
class BooleanRecordOrder : public ::testing::TestWithParam<int32_t> {};  // 0 plain, 1 accelerated

TEST_P(BooleanRecordOrder, DifferenceRecordsFollowTheTablesInOrder) {
  TwoBoxes f;
  for (int32_t k = 0; k < 6; ++k) {
    SetPolygonColour(*f.s, f.s->ObjectTable[f.a].FirstPolygon + k, 10 + k, 0, 0);
    SetPolygonColour(*f.s, f.s->ObjectTable[f.b].FirstPolygon + k, 0, 0, 10 + k);
  }
  const SceneObject A = f.s->ObjectTable[f.a], B = f.s->ObjectTable[f.b];
  std::vector<std::array<float, 3>> aVertices, bInside;
  for (int32_t v = A.FirstVertex; v <= A.LastVertex; ++v) {
    const float* p = f.s->VertexTable[v].Position;
    aVertices.push_back({p[0], p[1], p[2]});
  }
  for (int32_t v = B.FirstVertex; v <= B.LastVertex; v += 2) {  // x = 1: vertices 1, 3, 5, 7
    const float* p = f.s->VertexTable[v].Position;
    bInside.push_back({p[0], p[1], p[2]});
  }
  const BooleanResult r = BooleanCombine(*f.s, BooleanDifference, f.a, f.b, {GetParam()});
  ASSERT_EQ(r.Ok, 1);
  const Scene& s = *f.s;
  const SceneObject& o = s.ObjectTable[r.Object];
  auto at = [&](int32_t relative) {
    const float* p = s.VertexTable[o.FirstVertex + relative - 1].Position;
    return std::array<float, 3>{p[0], p[1], p[2]};
  };
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(at(1 + i), aVertices[i]) << i;
  int32_t firstB = 9;  // B's kept vertices follow pass 1's seam vertices
  while (firstB < o.LastVertex - o.FirstVertex + 1 && at(firstB) != bInside[0]) ++firstB;
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(at(firstB + i), bInside[i]) << i;
  auto relative = [&](int32_t v) { return v - o.FirstVertex + 1; };

  // A's +z face (corners 5, 7, 8, 6) is first, uncut and in A's orientation.
  const MeshPolygon& first = s.PolygonTable[o.FirstPolygon];
  EXPECT_EQ((std::array<int32_t, 4>{relative(first.V1), relative(first.V2), relative(first.V3), relative(first.V4)}),
            (std::array<int32_t, 4>{5, 7, 8, 6}));
  // Sources in table order: A's faces (red 10..15), then B's (blue 10..15).
  int32_t previous = 0, bMinusX = 0;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t source = q.Red != 0 ? q.Red - 10 : 6 + q.Blue - 10;
    EXPECT_GE(source, previous) << "polygon " << p;
    previous = source;
    if (source == 6 + 3) bMinusX = p;  // B's -x face, corners 1, 3, 7, 5
  }
  ASSERT_NE(bMinusX, 0);
  const MeshPolygon& q = s.PolygonTable[bMinusX];
  // B's 1, 3, 7, 5 are the result's firstB + 0, 1, 3, 2; reversed: firstB + 2, 3, 1, 0.
  EXPECT_EQ((std::array<int32_t, 4>{relative(q.V1), relative(q.V2), relative(q.V3), relative(q.V4)}),
            (std::array<int32_t, 4>{firstB + 2, firstB + 3, firstB + 1, firstB}));

  // One vertex where a B edge passes through A's +x face, made by pass 1 before B's vertices.
  std::vector<int32_t> seam;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v)
    if (at(relative(v)) == (std::array<float, 3>{2, 0.5f, 0.5f})) seam.push_back(relative(v));
  ASSERT_EQ(seam.size(), 1u);
  EXPECT_GE(seam[0], 9);
  EXPECT_LT(seam[0], firstB);
  EXPECT_EQ(UnmatchedEdges(s, r.Object), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, BooleanRecordOrder, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Accelerated" : "Plain"; });

TEST(BooleanCombine, DisjointDifferenceIsACopyOfA) {
  auto s = StartupScene();
  const int32_t a = AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
  const int32_t b = AddTestBox(*s, {5, 0, 0}, {6, 1, 1});
  const SceneObject A = s->ObjectTable[a];
  std::vector<MeshVertex> vertices(&s->VertexTable[A.FirstVertex], &s->VertexTable[A.LastVertex] + 1);
  std::vector<MeshPolygon> polygons(&s->PolygonTable[A.FirstPolygon], &s->PolygonTable[A.LastPolygon] + 1);
  const BooleanResult r = BooleanCombine(*s, BooleanDifference, a, b);
  ASSERT_EQ(r.Ok, 1);
  const SceneObject& o = s->ObjectTable[r.Object];
  ASSERT_EQ(o.LastVertex - o.FirstVertex + 1, 8);
  ASSERT_EQ(o.LastPolygon - o.FirstPolygon + 1, 6);
  for (int32_t i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(s->VertexTable[o.FirstVertex + i].Position[k], vertices[i].Position[k]);
  for (int32_t i = 0; i < 6; ++i) {
    const MeshPolygon& q = s->PolygonTable[o.FirstPolygon + i];
    // Both copies name their corners relative to their own first vertex.
    EXPECT_EQ(q.V1 - o.FirstVertex, polygons[i].V1 - A.FirstVertex);
    EXPECT_EQ(q.V4 - o.FirstVertex, polygons[i].V4 - A.FirstVertex);
  }
  EXPECT_EQ(s->ObjectCount, s->SystemObjectCount + 1);
}

TEST(BooleanCombine, DisjointUnionHoldsBothMeshesUnchanged) {
  auto s = StartupScene();
  const int32_t a = AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
  const int32_t b = AddTestBox(*s, {5, 0, 0}, {6, 2, 1});
  const BooleanResult r = BooleanCombine(*s, BooleanUnion, a, b);
  ASSERT_EQ(r.Ok, 1);
  const SceneObject& o = s->ObjectTable[r.Object];
  EXPECT_EQ(o.LastVertex - o.FirstVertex + 1, 16);
  EXPECT_EQ(o.LastPolygon - o.FirstPolygon + 1, 12);
  EXPECT_NEAR(SignedVolume(*s, r.Object), 1 + 2, 1e-5);
  EXPECT_EQ(s->ObjectCount, s->SystemObjectCount + 1);
}

// Nothing would be left: the operation is refused as empty and the scene stays exactly as it was.
TEST(BooleanCombine, EmptyResultsAreRefusedAndChangeNothing) {
  struct EmptyCase {
    const char* Name;
    int32_t Op;
    float BLow[3], BHigh[3];
  };
  const EmptyCase cases[] = {
      {"apart", BooleanIntersection, {5, 0, 0}, {6, 1, 1}},
      {"touching faces", BooleanIntersection, {1, 0, 0}, {2, 1, 1}},
      {"touching corners", BooleanIntersection, {1, 1, 1}, {2, 2, 2}},
      {"A inside B", BooleanDifference, {-1, -1, -1}, {2, 2, 2}},
      {"A equal to B", BooleanDifference, {0, 0, 0}, {1, 1, 1}},
  };
  for (const EmptyCase& c : cases) {
    auto build = [&] {
      auto s = StartupScene();
      AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
      AddTestBox(*s, {c.BLow[0], c.BLow[1], c.BLow[2]}, {c.BHigh[0], c.BHigh[1], c.BHigh[2]});
      return s;
    };
    auto s = build();
    const BooleanResult r = BooleanCombine(*s, c.Op, 12, 13);
    EXPECT_EQ(r.Ok, 0) << c.Name;
    EXPECT_EQ(r.Status, BooleanEmpty) << c.Name;
    EXPECT_EQ(r.Object, 0) << c.Name;
    EXPECT_TRUE(SameTables(*s, *build())) << c.Name;
  }
}

TEST(BooleanCombine, DifferenceOfAnObjectWithItselfDeletesIt) {
  auto s = StartupScene();
  const int32_t a = AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
  const BooleanResult r = BooleanCombine(*s, BooleanDifference, a, a);
  EXPECT_EQ(r.Ok, 1);
  EXPECT_EQ(r.Status, BooleanSameOperand);
  EXPECT_EQ(s->ObjectCount, s->SystemObjectCount);
  EXPECT_EQ(s->PolygonCount, s->SystemPolygonCount);
}

TEST(BooleanCombine, IntersectionAndUnionOfAnObjectWithItselfChangeNothing) {
  for (int32_t op : {BooleanIntersection, BooleanUnion}) {
    auto s = StartupScene();
    const int32_t a = AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
    auto before = StartupScene();
    AddTestBox(*before, {0, 0, 0}, {1, 1, 1});
    const BooleanResult r = BooleanCombine(*s, op, a, 0);  // 0: the last object, A itself
    EXPECT_EQ(r.Ok, 1);
    EXPECT_EQ(r.Status, BooleanSameOperand);
    EXPECT_TRUE(SameTables(*s, *before)) << op;
  }
}

// Operand pairs that must be refused with the scene left as it was.
struct RefusalCase {
  const char* Name;
  int32_t Op;
  int32_t A, B;  // -1 names the grouped box, -2 its group, -3 the all-objects object
};

class BooleanRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BooleanRefusal, LeavesTheSceneUnchanged) {
  // Objects: 12 a box, 13 a group holding 14 a box, 15 a box, 16 the all-objects object.
  auto build = [] {
    auto s = StartupScene();
    AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
    BeginObject(*s, KindGroup, 1);
    AddTestBox(*s, {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f});
    EndObject(*s, KindGroup, 0);
    AddTestBox(*s, {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 2});
    AllObjects(*s);
    return s;
  };
  auto s = build();
  auto resolve = [](int32_t i) { return i == -1 ? 14 : i == -2 ? 13 : i == -3 ? 16 : i; };
  const RefusalCase& c = GetParam();
  const BooleanResult r = BooleanCombine(*s, c.Op, resolve(c.A), resolve(c.B));
  EXPECT_EQ(r.Ok, 0);
  EXPECT_EQ(r.Status, BooleanBadOperands);
  EXPECT_TRUE(SameTables(*s, *build()));
}

INSTANTIATE_TEST_SUITE_P(
    Operands, BooleanRefusal,
    ::testing::Values(RefusalCase{"UnknownOperation", 303, 12, 15},
                      RefusalCase{"IndexPastTheTable", BooleanUnion, 12, 17},
                      RefusalCase{"NegativeIndex", BooleanUnion, -7, 12},
                      RefusalCase{"GroupMemberAsA", BooleanDifference, -1, 12},
                      RefusalCase{"GroupMemberAsB", BooleanIntersection, 12, -1},
                      RefusalCase{"GroupMemberWithItself", BooleanDifference, -1, -1},
                      RefusalCase{"TheGroupItself", BooleanUnion, -2, 15},
                      RefusalCase{"TheAllObjectsObject", BooleanUnion, 12, -3},
                      RefusalCase{"LastObjectIsTheAllObjectsObject", BooleanDifference, 0, 12},
                      RefusalCase{"ASystemObject", BooleanUnion, 5, 12}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BooleanCombine, OperandsOfZeroMeanTheLastObject) {
  auto s = StartupScene();
  AddTestBox(*s, {0, 0, 0}, {2, 2, 2});
  const int32_t b = AddTestBox(*s, {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
  const BooleanResult r = BooleanCombine(*s, BooleanDifference, 0, b);  // B minus itself
  EXPECT_EQ(r.Status, BooleanSameOperand);
  EXPECT_EQ(s->ObjectCount, s->SystemObjectCount + 1);
}

TEST(BooleanCombine, ResultCarriesColourFacetingKindClosedAndAxes) {
  auto s = StartupScene();
  const int32_t a = AddTestBox(*s, {0, 0, 0}, {2, 2, 2}, 1);
  const int32_t b = AddTestBox(*s, {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f}, 0);
  SetObjectColour(*s, a, 10, 20, 30);
  SetObjectColour(*s, b, 40, 50, 60);
  SetPolygonColour(*s, s->ObjectTable[a].FirstPolygon + 2, 70, 80, 90);  // A's +x face
  SetObjectKind(*s, a, KindJointLink);
  s->ObjectTable[a].Closed = 0;
  SetObjectAxis(*s, a, 2, 0, 0, 1);
  SetObjectAxis(*s, a, 3, 0, -1, 0);
  const BooleanResult r = BooleanCombine(*s, BooleanUnion, a, b);
  ASSERT_EQ(r.Ok, 1);
  const SceneObject& o = s->ObjectTable[r.Object];
  EXPECT_EQ(o.Kind, KindJointLink);
  EXPECT_EQ(o.Closed, 0);
  EXPECT_EQ(o.RenderStage, StageProject);
  EXPECT_EQ(std::vector<float>(o.AxisB, o.AxisB + 3), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(std::vector<float>(o.AxisC, o.AxisC + 3), (std::vector<float>{0, -1, 0}));
  std::set<std::tuple<int, int, int, int>> seen;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s->PolygonTable[p];
    seen.insert({q.Red, q.Green, q.Blue, q.Faceted});
  }
  // The cut +x face of A gave pieces too, in its own colour.
  EXPECT_EQ(seen, (std::set<std::tuple<int, int, int, int>>{{10, 20, 30, 1}, {70, 80, 90, 1}, {40, 50, 60, 0}}));
}

// The centre of the mesh's vertices, the pivot EndObject gives the result.
TEST(BooleanCombine, ResultPivotIsTheMeanOfItsVertices) {
  TwoBoxes f;
  const BooleanResult r = BooleanCombine(*f.s, BooleanIntersection, f.a, f.b);
  ASSERT_EQ(r.Ok, 1);
  const SceneObject& o = f.s->ObjectTable[r.Object];
  double sum[3] = {0, 0, 0};
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v)
    for (int k = 0; k < 3; ++k) sum[k] += f.s->VertexTable[v].Position[k];
  const double n = o.LastVertex - o.FirstVertex + 1;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.Centre[k], sum[k] / n, 1e-5);
}

// [SECTION] Curved primitives

// A primitive from a builder, scaled by 100 about the origin and moved to (x, y, z).
int32_t AddScaled(Scene& s, int32_t built, float x, float y, float z) {
  if (!built) return 0;
  ScaleObject(s, 0, 100, 100, 100);
  TranslateObject(s, 0, x, y, z);
  return s.ObjectCount;
}

TEST(BooleanCombine, SphereMinusACubeInsideItLeavesAHollow) {
  auto s = StartupScene();
  const int32_t a = AddScaled(*s, BuildSuperellipsoid(*s, 12, 24, 1, 1), 75, 206.5f, 0);
  const int32_t b = AddTestBox(*s, {55, 190, -15}, {90, 220, 18});
  const double sphere = SignedVolume(*s, a), cube = SignedVolume(*s, b);
  const BooleanResult r = BooleanCombine(*s, BooleanDifference, a, b);
  ASSERT_EQ(r.Ok, 1);
  EXPECT_NEAR(SignedVolume(*s, r.Object), sphere - cube, 1e-4 * sphere);
}

TEST(BooleanCombine, SphereMinusACubeOverItsSideLeavesTheRestOfTheBall) {
  auto s = StartupScene();
  const float r0 = 50, c = 17.3f;  // sphere radius; the cube takes everything beyond x = c
  const int32_t a = AddScaled(*s, BuildSuperellipsoid(*s, 12, 24, 1, 1), 0, 0, 0);
  const int32_t b = AddTestBox(*s, {c, -80, -80}, {120, 80, 80});
  const double polyhedral = SignedVolume(*s, a);
  const double h = r0 - c, cap = std::numbers::pi * h * h * (3 * r0 - h) / 3;
  const double ball = 4 * std::numbers::pi * r0 * r0 * r0 / 3;
  const BooleanResult r = BooleanCombine(*s, BooleanDifference, a, b);
  ASSERT_EQ(r.Ok, 1);
  EXPECT_NEAR(SignedVolume(*s, r.Object), polyhedral * (ball - cap) / ball, 0.02 * polyhedral);
  EXPECT_EQ(UnmatchedEdges(*s, r.Object), 0);
}

TEST(BooleanCombine, CylinderIntersectCubeIsTheSquareAndDiscOverlapTimesTheHeight) {
  auto s = StartupScene();
  const double radius = 50, a0 = 40;  // cube half size between r / sqrt 2 and r
  BuildCylinder(*s, 24);  // along z
  const int32_t a = AddScaled(*s, 1, 0, 0, 0);
  ScaleObject(*s, a, 1, 1, 2);  // taller than the cube
  const int32_t b = AddTestBox(*s, {-40, -40, -40}, {40, 40, 40});
  const double polygonArea = 12 * radius * radius * std::sin(2 * std::numbers::pi / 24);
  const double discArea = std::numbers::pi * radius * radius;
  const double overlap =
      discArea - 4 * (radius * radius * std::acos(a0 / radius) - a0 * std::sqrt(radius * radius - a0 * a0));
  const double expected = overlap * polygonArea / discArea * 2 * a0;
  const BooleanResult r = BooleanCombine(*s, BooleanIntersection, a, b);
  ASSERT_EQ(r.Ok, 1);
  EXPECT_NEAR(SignedVolume(*s, r.Object), expected, 0.02 * expected);
  EXPECT_EQ(UnmatchedEdges(*s, r.Object), 0);
}

// [SECTION] Inside test

class PointInBox : public ::testing::TestWithParam<std::tuple<Box3, int32_t>> {};

TEST_P(PointInBox, CountsTheSurfaceAsInside) {
  auto s = StartupScene();
  const int32_t t = AddTestBox(*s, {0, 0, 0}, {2, 2, 2});
  const ObjectBox box = ObjectBounds(*s, t);
  const auto& [p, inside] = GetParam();
  EXPECT_EQ(PointInSolid(*s, t, 2 * 2 + 100, box, p.data()), inside);
}

INSTANTIATE_TEST_SUITE_P(Points, PointInBox,
                         ::testing::Values(std::tuple{Box3{1, 1, 1}, 1}, std::tuple{Box3{0.3f, 1.7f, 0.9f}, 1},
                                           std::tuple{Box3{2, 1.3f, 0.6f}, 1},  // on the +x face
                                           std::tuple{Box3{0.4f, 0, 0.7f}, 1},  // on the -y face
                                           std::tuple{Box3{2, 2, 1.1f}, 1},     // on an edge
                                           std::tuple{Box3{0, 2, 2}, 1},        // a corner
                                           std::tuple{Box3{1, 1, 2}, 1},  // the first face's centroid
                                           std::tuple{Box3{2.5f, 1, 1}, 0}, std::tuple{Box3{1, -0.01f, 1}, 0},
                                           std::tuple{Box3{-5, 9, 1}, 0}));

TEST(PointInSolid, InsideATorusHoleIsOutside) {
  auto s = StartupScene();
  const int32_t t = AddScaled(*s, BuildTorus(*s, 0.125f, 12, 0.375f, 24), 0, 0, 0);
  const ObjectBox box = ObjectBounds(*s, t);
  const float hole[3] = {0, 0, 0}, tube[3] = {37.5f, 0, 0};
  EXPECT_EQ(PointInSolid(*s, t, 200, box, hole), 0);
  EXPECT_EQ(PointInSolid(*s, t, 200, box, tube), 1);
}

TEST(PointInSolid, ASolidWithoutPolygonsContainsNoPoint) {
  auto s = StartupScene();
  AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
  BeginObject(*s, KindMesh, 1);
  EndObject(*s, KindMesh, 1);
  const int32_t empty = s->ObjectCount;
  const ObjectBox box{-10, 10, 10, -10, -10, 10};
  for (float x : {-1.0f, 0.0f, 0.5f, 3.0f}) {
    const float p[3] = {x, 0.5f, 0.5f};
    EXPECT_EQ(PointInSolid(*s, empty, 100, box, p), 0);
  }
}

TEST(BooleanCombine, AnEmptySolidCutsNothing) {
  for (int32_t op : {BooleanDifference, BooleanIntersection, BooleanUnion}) {
    auto s = StartupScene();
    const int32_t a = AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
    BeginObject(*s, KindMesh, 1);
    EndObject(*s, KindMesh, 1);
    const BooleanResult r = BooleanCombine(*s, op, a, s->ObjectCount);
    if (op == BooleanIntersection) {
      EXPECT_EQ(r.Status, BooleanEmpty);
      continue;
    }
    ASSERT_EQ(r.Ok, 1);
    const SceneObject& o = s->ObjectTable[r.Object];
    EXPECT_EQ(o.LastPolygon - o.FirstPolygon + 1, 6) << op;
  }
}

// A's corner (1, 1, 1) touches the big face of a tetrahedron that lies beyond the plane
// x + y + z = 3; the tetrahedron's first polygon is another face, so the ray is not trivial.
TEST(BooleanCombine, AVertexOnTheOtherSurfaceCountsAsInside) {
  auto s = StartupScene();
  const int32_t a = AddTestBox(*s, {0, 0, 0}, {1, 1, 1});
  BeginObject(*s, KindMesh, 1);
  AddVertex(*s, 3, 0, 0);
  AddVertex(*s, 0, 3, 0);
  AddVertex(*s, 0, 0, 3);
  AddVertex(*s, 2, 2, 2);
  AddPolygon(*s, 2, 1, 4, 0, 1, 1);
  AddPolygon(*s, 3, 2, 4, 0, 1, 1);
  AddPolygon(*s, 1, 3, 4, 0, 1, 1);
  AddPolygon(*s, 1, 2, 3, 0, 1, 1);  // the face holding (1, 1, 1)
  EndObject(*s, KindMesh, 1);
  const int32_t t = s->ObjectCount;
  ASSERT_GT(SignedVolume(*s, t), 0);
  const float corner[3] = {1, 1, 1};
  const ObjectBox box = ObjectBounds(*s, t);
  EXPECT_EQ(PointInSolid(*s, t, 106, box, corner), 1);

  const SceneObject A = s->ObjectTable[a];
  std::vector<std::array<float, 3>> others;
  for (int32_t v = A.FirstVertex; v <= A.LastVertex; ++v) {
    const float* p = s->VertexTable[v].Position;
    if (!(p[0] == 1 && p[1] == 1 && p[2] == 1)) others.push_back({p[0], p[1], p[2]});
  }
  const BooleanResult r = BooleanCombine(*s, BooleanUnion, a, t);
  ASSERT_EQ(r.Ok, 1);
  // A's kept vertices open the result in A's order, without the touching corner.
  const SceneObject& o = s->ObjectTable[r.Object];
  ASSERT_EQ(others.size(), 7u);
  for (size_t i = 0; i < others.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s->VertexTable[o.FirstVertex + i].Position[k], others[i][k]);
}

// Appends the box lo..hi to the object being built, its corners from `first` on (numbered
// within the object), wound as AddTestBox winds it.
void AppendBox(Scene& s, Box3 lo, Box3 hi, int32_t first) {
  for (int i = 0; i < 8; ++i)
    AddVertex(s, (i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]);
  const int32_t faces[6][4] = {{5, 7, 8, 6}, {2, 4, 3, 1}, {2, 6, 8, 4}, {1, 3, 7, 5}, {3, 4, 8, 7}, {1, 5, 6, 2}};
  for (const auto& f : faces) AddPolygon(s, first + f[0] - 1, first + f[1] - 1, first + f[2] - 1, first + f[3] - 1, 1, 1);
}

// B is two boxes in one object on the diagonal cells of A's 2 x 2 floor, reaching below and above
// A. What is left, of A (difference) or of B (intersection), is two boxes meeting along the edge
// x = y = 1: each must be closed by itself, with its own vertices at the ends of that edge, so
// that by vertex index every edge is used once each way.
TEST(BooleanCombine, SolidsMeetingAlongAnEdgeAreClosedEachByItself) {
  for (const int32_t op : {BooleanDifference, BooleanIntersection}) {
    auto s = StartupScene();
    const int32_t a = AddTestBox(*s, {0, 0, 0}, {2, 2, 1});
    BeginObject(*s, KindMesh, 1);
    AppendBox(*s, {0, 0, -1}, {1, 1, 2}, 1);
    AppendBox(*s, {1, 1, -1}, {2, 2, 2}, 9);
    EndObject(*s, KindMesh, 1);
    const BooleanResult r = BooleanCombine(*s, op, a, s->ObjectCount);
    ASSERT_EQ(r.Ok, 1) << op;
    EXPECT_NEAR(SignedVolume(*s, r.Object), 2, 1e-5) << op;
    EXPECT_EQ(placements::OpenEdges(*s, r.Object), 0) << op;
    const SceneObject& o = s->ObjectTable[r.Object];
    std::set<int32_t> ends;  // the result's vertices at (1, 1, 0) that its polygons use
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      int32_t v[4];
      const int32_t n = Corners(s->PolygonTable[p], v);
      for (int32_t k = 0; k < n; ++k) {
        const float* at = s->VertexTable[v[k]].Position;
        if (at[0] == 1 && at[1] == 1 && at[2] == 0) ends.insert(v[k]);
      }
    }
    EXPECT_EQ(ends.size(), 2u) << op;
  }
}

// [SECTION] Failure handling

TEST(BooleanCombine, WorkMemoryRefusedAtAnyPointKeepsTheOperands) {
  // Limits from far too little to plenty: every refusal, at whichever list it comes, must leave
  // the scene as it was, and every success must give the full result.
  auto build = [] {
    auto s = StartupScene();
    AddScaled(*s, BuildSuperellipsoid(*s, 12, 24, 1, 1), 0, 0, 0);
    AddTestBox(*s, {10, -20, -20}, {70, 20, 20});
    return s;
  };
  auto reference = build();
  const BooleanResult full = BooleanCombine(*reference, BooleanDifference, 12, 13);
  ASSERT_EQ(full.Ok, 1);
  int32_t refused = 0, done = 0;
  for (size_t limit = 1000; limit < 4000000; limit = limit * 9 / 8) {
    for (int32_t fast : {0, 1}) {
      auto s = build();
      const BooleanResult r = BooleanCombine(*s, BooleanDifference, 12, 13, {fast, limit});
      if (r.Ok) {
        done += 1;
        EXPECT_TRUE(SameTables(*s, *reference)) << limit;
      } else {
        refused += 1;
        EXPECT_EQ(r.Status, BooleanNoMemory);
        EXPECT_TRUE(SameTables(*s, *build())) << limit;
      }
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(done, 0);
}

// Corners that are not numbers, which no opened scene holds but a scene built in memory may:
// their seam points' places equal no other place, not even their own, and the operation still
// ends, bounded or not, with one outcome either way.
TEST(BooleanCombine, CornersThatAreNotNumbersStillEnd) {
  for (int32_t corner = 0; corner < 3; ++corner) {
    auto build = [&] {
      auto s = StartupScene();
      AddPrimitive(*s, 1500, {10, 0, 1, 0, 1.0f, 0, 0, 0});
      AddPrimitive(*s, 1500, {0, 0, 1, 0, 1.0f, 0, 0, 0});
      s->VertexTable[s->ObjectTable[12].FirstVertex + 5 * corner].Position[corner] =
          std::numeric_limits<float>::quiet_NaN();
      return s;
    };
    auto alone = build(), shared = build();
    BooleanWorkspace workspace;
    const BooleanResult a = BooleanCombine(*alone, BooleanUnion, 12, 13, {1, SIZE_MAX - 1});
    const BooleanResult b = BooleanCombine(*shared, BooleanUnion, 12, 13, {1, SIZE_MAX, &workspace});
    EXPECT_EQ(a.Ok, b.Ok) << corner;
    EXPECT_EQ(a.Status, b.Status) << corner;
    EXPECT_TRUE(SameTables(*alone, *shared)) << corner;
  }
}

TEST(ClipAgainstSolid, RefusedMemoryAppendsNothing) {
  auto s = StartupScene();
  const int32_t a = AddTestBox(*s, {0, 0, 0}, {2, 2, 2});
  const int32_t b = AddTestBox(*s, {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
  BeginObject(*s, KindMesh, 1);
  const int32_t polygons = s->PolygonCount, vertices = s->VertexCount;
  EXPECT_EQ(ClipAgainstSolid(*s, a, b, 1, 1, KeepNoShared, {1, 16}), 0);
  EXPECT_EQ(s->PolygonCount, polygons);
  EXPECT_EQ(s->VertexCount, vertices);
  EXPECT_EQ(ClipAgainstSolid(*s, a, 99, 1, 1, KeepNoShared), 0);  // no such solid
  EXPECT_EQ(ClipAgainstSolid(*s, a, b, 1, 1, KeepNoShared), 1);
  EXPECT_GT(s->PolygonCount, polygons);
}

// Fills the polygon table to `room` free records past the operands.
void FillPolygonTable(Scene& s, int32_t room) {
  BeginObject(s, KindMesh, 1);
  AddVertex(s, 100, 0, 0);
  AddVertex(s, 101, 0, 0);
  AddVertex(s, 100, 1, 0);
  while (s.PolygonCount < PolygonCapacity - room) AddPolygon(s, 1, 2, 3, 0, 1, 1);
  EndObject(s, KindMesh, 1);
}

TEST(BooleanCombine, FullTableTakesThePartialResultBackAndKeepsTheOperands) {
  for (int32_t room : {1, 5, 12}) {
    auto build = [room] {
      auto s = StartupScene();
      AddTestBox(*s, {0, 0, 0}, {2, 2, 2});
      AddTestBox(*s, {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
      FillPolygonTable(*s, room);
      return s;
    };
    auto s = build();
    const BooleanResult r = BooleanCombine(*s, BooleanUnion, 12, 13);
    EXPECT_EQ(r.Ok, 0);
    EXPECT_EQ(r.Status, BooleanTableFull);
    EXPECT_EQ(s->TableOverflow, 1);
    auto before = build();
    before->TableOverflow = 1;
    EXPECT_TRUE(SameTables(*s, *before)) << room;
  }
}

// With a table full, the result still takes the room its operands give back, and is then the same
// as where there was room to spare; one record less and it is refused with nothing changed.
TEST(BooleanCombine, FullTablesCountTheRoomOfTheOperands) {
  auto operands = [] {
    auto s = StartupScene();
    AddTestBox(*s, {0, 0, 0}, {2, 2, 2});
    AddTestBox(*s, {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
    return s;
  };
  auto roomy = operands();
  const int32_t operandPolygons = roomy->PolygonCount - roomy->SystemPolygonCount;
  const int32_t operandVertices = roomy->VertexCount - roomy->SystemVertexCount;
  const BooleanResult expected = BooleanCombine(*roomy, BooleanUnion, 12, 13);
  ASSERT_EQ(expected.Ok, 1);
  const SceneObject& e = roomy->ObjectTable[expected.Object];
  const int32_t polygons = e.LastPolygon - e.FirstPolygon + 1, vertices = e.LastVertex - e.FirstVertex + 1;
  ASSERT_GT(polygons, operandPolygons);
  ASSERT_GT(vertices, operandVertices);
  for (int32_t full = 0; full < 3; ++full) {
    for (int32_t less = 0; less < 2; ++less) {
      // Full objects; polygons or vertices leaving room for the result only with the operands' back.
      auto build = [&] {
        auto s = operands();
        if (full == 0)
          while (BeginObject(*s, KindMesh, 1)) EndObject(*s, KindMesh, 1);
        if (full == 1) FillPolygonTable(*s, polygons - operandPolygons - less);
        if (full == 2) {
          BeginObject(*s, KindMesh, 1);
          while (s->VertexCount < VertexCapacity - (vertices - operandVertices - less)) AddVertex(*s, 0, 0, 0);
          EndObject(*s, KindMesh, 1);
        }
        if (full == 0 && less == 1) s = nullptr;  // an object less is no case: the result needs one
        return s;
      };
      auto s = build();
      if (s == nullptr) continue;
      const int32_t objects = s->ObjectCount;
      const BooleanResult r = BooleanCombine(*s, BooleanUnion, 12, 13);
      if (less == 1) {
        EXPECT_EQ(r.Status, BooleanTableFull) << full;
        auto before = build();
        before->TableOverflow = 1;
        EXPECT_TRUE(SameTables(*s, *before)) << full;
        continue;
      }
      ASSERT_EQ(r.Ok, 1) << full;
      EXPECT_EQ(s->ObjectCount, objects - 1) << full;
      EXPECT_EQ(s->TableOverflow, 0) << full;
      const SceneObject& o = s->ObjectTable[r.Object];
      ASSERT_EQ(o.LastPolygon - o.FirstPolygon + 1, polygons) << full;
      ASSERT_EQ(o.LastVertex - o.FirstVertex + 1, vertices) << full;
      EXPECT_EQ(std::memcmp(&s->VertexTable[o.FirstVertex], &roomy->VertexTable[e.FirstVertex],
                            sizeof(MeshVertex) * vertices), 0) << full;
      for (int32_t p = 0; p < polygons; ++p) {
        MeshPolygon x = s->PolygonTable[o.FirstPolygon + p], y = roomy->PolygonTable[e.FirstPolygon + p];
        for (int32_t* slot : {&x.V1, &x.V2, &x.V3, &x.V4}) *slot -= *slot != 0 ? o.FirstVertex : 0;
        for (int32_t* slot : {&y.V1, &y.V2, &y.V3, &y.V4}) *slot -= *slot != 0 ? e.FirstVertex : 0;
        x.Owner -= r.Object, y.Owner -= expected.Object;
        EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << full << " polygon " << p;
      }
      EXPECT_EQ(std::memcmp(o.Centre, e.Centre, sizeof o.Centre), 0) << full;
      EXPECT_EQ(o.Kind, e.Kind);
      EXPECT_EQ(o.RenderStage, e.RenderStage);
    }
  }
}

// An open square in z = 0 and a soup of small triangles standing through it, each crossing it
// twice; with `extra` a further triangle with a corner on the square, crossing it three times.
// The square is A and is listed first.
std::unique_ptr<Scene> SquareThroughTriangles(int32_t triangles, bool extra) {
  auto s = StartupScene();
  BeginObject(*s, KindMesh, 0);
  AddVertex(*s, -10, -10, 0);
  AddVertex(*s, -10, 10, 0);
  AddVertex(*s, 10, 10, 0);
  AddVertex(*s, 10, -10, 0);
  AddPolygon(*s, 1, 2, 3, 4, 1, 1);
  EndObject(*s, KindMesh, 1);
  BeginObject(*s, KindMesh, 1);
  int32_t n = 0;
  auto add = [&](float x, float y, float z1, float z2, float z3) {
    AddVertex(*s, x, y, z1);
    AddVertex(*s, x + 0.05f, y, z2);
    AddVertex(*s, x, y + 0.05f, z3);
    n += 3;
    AddPolygon(*s, n - 2, n - 1, n, 0, 1, 1);
  };
  for (int32_t i = 0; i < triangles; ++i) add(-5 + 0.3f * (i % 34), -5 + 0.3f * (i / 34), -1, 1, 1);
  if (extra) add(-7, -7, 0, 1, -1);
  EndObject(*s, KindMesh, 1);
  return s;
}

int32_t Quadrilaterals(const Scene& s, int32_t object) {
  int32_t count = 0;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) count += s.PolygonTable[p].V4 != 0 ? 1 : 0;
  return count;
}

struct CrossingCase {
  const char* Name;
  int32_t Triangles;
  bool Extra;
};

void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.Name; }

class BooleanCrossingCount : public ::testing::TestWithParam<CrossingCase> {};

// However many crossings a polygon has, it is cut: the square is never copied whole, and each
// triangle standing through it leaves a hole whose rim is shared with the triangle's pieces.
TEST_P(BooleanCrossingCount, CutsAPolygonWithAnyNumberOfCrossings) {
  auto s = SquareThroughTriangles(GetParam().Triangles, GetParam().Extra);
  const double squareArea = 400;
  const BooleanResult r = BooleanCombine(*s, BooleanDifference, 12, 13);
  ASSERT_EQ(r.Ok, 1);
  EXPECT_EQ(Quadrilaterals(*s, r.Object), 0);
  // The square's pieces outside the thin triangles keep nearly all of its area.
  double area = 0;
  const SceneObject& o = s->ObjectTable[r.Object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s->PolygonTable[p];
    if (q.Normal[2] == 0) continue;  // pieces of the standing triangles
    const float* a = s->VertexTable[q.V1].Position;
    const float* b = s->VertexTable[q.V2].Position;
    const float* c = s->VertexTable[q.V3].Position;
    area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
  }
  EXPECT_NEAR(area, squareArea, 1e-3 * squareArea);
}

INSTANTIATE_TEST_SUITE_P(Crossings, BooleanCrossingCount,
                         ::testing::Values(CrossingCase{"Crossings2044", 1022, false},
                                           CrossingCase{"Crossings2045", 1021, true},
                                           CrossingCase{"MoreThanTheOldListHeld", 1100, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A triangle soup over 40 vertices with 480 distinct edges, more than polygons + vertices + 100.
TEST(BooleanCombine, ASolidWithManyDistinctEdgesIsClippedWhole) {
  auto build = [] {
    auto s = StartupScene();
    AddTestBox(*s, {-0.5f, -0.5f, -0.2f}, {0.5f, 0.5f, 0.2f});
    BeginObject(*s, KindMesh, 1);
    for (int i = 0; i < 40; ++i) {
      const double t = 2 * std::numbers::pi * i / 40;
      AddVertex(*s, float(std::cos(t)), float(std::sin(t)), float(0.3 * std::sin(3 * t)));
    }
    const int32_t steps[4][2] = {{1, 2}, {4, 5}, {6, 7}, {8, 10}};
    for (auto [d1, d2] : steps)
      for (int i = 0; i < 40; ++i) AddPolygon(*s, 1 + i, 1 + (i + d1) % 40, 1 + (i + d1 + d2) % 40, 0, 1, 0);
    EndObject(*s, KindMesh, 1);
    return s;
  };
  auto plain = build(), fast = build();
  const SceneObject& t = plain->ObjectTable[13];
  std::set<std::pair<int32_t, int32_t>> edges;
  for (int32_t p = t.FirstPolygon; p <= t.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(plain->PolygonTable[p], v);
    for (int32_t k = 0; k < n; ++k) edges.insert(std::minmax(v[k], v[(k + 1) % n]));
  }
  ASSERT_EQ(edges.size(), 480u);
  ASSERT_GT(edges.size(), size_t(t.LastPolygon - t.FirstPolygon + 1 + 40 + 100));
  const BooleanResult r1 = BooleanCombine(*plain, BooleanDifference, 13, 12, {0});
  const BooleanResult r2 = BooleanCombine(*fast, BooleanDifference, 13, 12, {1});
  ASSERT_EQ(r1.Ok, 1);
  ASSERT_EQ(r2.Ok, 1);
  EXPECT_TRUE(SameTables(*plain, *fast));
}

// [SECTION] Corners a hair off the other surface

// A tetrahedron of apex `apex` over the triangle `base`, wound outward; its index.
int32_t AddTetrahedron(Scene& s, const Box3& apex, const std::array<Box3, 3>& base) {
  std::array<Box3, 4> v = {base[0], base[1], base[2], apex};
  auto d = [&](int i, int k) { return static_cast<double>(v[i][k]) - v[0][k]; };
  const double turn = d(1, 0) * (d(2, 1) * d(3, 2) - d(2, 2) * d(3, 1)) -
                      d(1, 1) * (d(2, 0) * d(3, 2) - d(2, 2) * d(3, 0)) +
                      d(1, 2) * (d(2, 0) * d(3, 1) - d(2, 1) * d(3, 0));
  if (turn < 0) std::swap(v[1], v[2]);
  BeginObject(s, KindMesh, 1);
  for (const Box3& p : v) AddVertex(s, p[0], p[1], p[2]);
  AddPolygon(s, 2, 1, 4, 0, 1, 1);
  AddPolygon(s, 3, 2, 4, 0, 1, 1);
  AddPolygon(s, 1, 3, 4, 0, 1, 1);
  AddPolygon(s, 1, 2, 3, 0, 1, 1);
  EndObject(s, KindMesh, 1);
  return s.ObjectCount;
}

bool HasVertexAt(const Scene& s, int32_t object, const Box3& at) {
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s.VertexTable[v].Position;
    if (p[0] == at[0] && p[1] == at[1] && p[2] == at[2]) return true;
  }
  return false;
}

struct NearTouch {
  const char* Name;
  Box3 Apex;                  // 5e-5 inside the cube 0..100, near a face or an edge
  std::array<Box3, 3> Base;   // well outside it
  Box3 OnSurface;             // where the apex is taken: on the face or the edge
  int32_t Op;
};

void PrintTo(const NearTouch& c, std::ostream* os) { *os << c.Name; }

class BooleanOfANearTouch : public ::testing::TestWithParam<NearTouch> {};

// A tetrahedron whose apex pokes 5e-5 into a cube (far below what single precision separates at
// these coordinates once turned or moved) is taken as touching it at a point of the cube's face
// or edge: the result is closed by vertex index, holds no flat polygon, has the volume of two
// solids that touch, and the apex lies exactly on the cube's surface.
TEST_P(BooleanOfANearTouch, TakesTheCornerOntoTheSurface) {
  const NearTouch& c = GetParam();
  auto s = StartupScene();
  const int32_t a = AddTestBox(*s, {0, 0, 0}, {100, 100, 100});
  const int32_t b = AddTetrahedron(*s, c.Apex, c.Base);
  const double volumeA = SignedVolume(*s, a), volumeB = SignedVolume(*s, b);
  const BooleanResult r = BooleanCombine(*s, c.Op, a, b);
  ASSERT_EQ(r.Ok, 1);
  const double expected = c.Op == BooleanUnion ? volumeA + volumeB : volumeA;
  EXPECT_NEAR(SignedVolume(*s, r.Object), expected, 1e-6 * expected);
  EXPECT_EQ(placements::OpenEdges(*s, r.Object), 0);
  EXPECT_EQ(placements::FlatPolygons(*s, r.Object), 0);
  if (c.Op == BooleanUnion) {
    EXPECT_TRUE(HasVertexAt(*s, r.Object, c.OnSurface));
  }
}

const std::array<Box3, 3> AboveTop = {{{20, 20, 150}, {80, 20, 150}, {50, 80, 150}}};
const std::array<Box3, 3> BeyondEdge = {{{150, 20, 140}, {150, 80, 140}, {140, 50, 150}}};

INSTANTIATE_TEST_SUITE_P(
    Corners, BooleanOfANearTouch,
    ::testing::Values(NearTouch{"OnAFaceUnion", {30, 60, 100 - 5e-5f}, AboveTop, {30, 60, 100}, BooleanUnion},
                      NearTouch{"OnAFaceDifference", {30, 60, 100 - 5e-5f}, AboveTop, {30, 60, 100}, BooleanDifference},
                      NearTouch{"OnAnEdgeUnion", {100 - 5e-5f, 50, 100 - 5e-5f}, BeyondEdge, {100, 50, 100}, BooleanUnion},
                      NearTouch{"OnAnEdgeDifference", {100 - 5e-5f, 50, 100 - 5e-5f}, BeyondEdge, {100, 50, 100},
                                BooleanDifference}),
    [](const auto& info) { return std::string(info.param.Name); });

// A tetrahedron whose top face is a quadrilateral with two corners at one place: a vertex given
// twice, or the same vertex twice; or with a quadrilateral more that folds onto itself, its second
// and fourth corners one vertex. Its apex dips into a cube, so the union copies the top face whole:
// the result holds it as the triangle it is, and nothing of the fold, closed by vertex index, with
// no polygon with two corners at one place.
TEST(BooleanCombine, APolygonWithTwoCornersAtOnePlaceIsTakenAsWhatIsLeft) {
  enum Variant { CopiedVertex, SameVertex, Fold };
  for (const Variant variant : {CopiedVertex, SameVertex, Fold}) {
    auto s = StartupScene();
    const int32_t a = AddTestBox(*s, {0, 0, 0}, {100, 100, 100});
    BeginObject(*s, KindMesh, 1);
    for (const Box3& p : std::array<Box3, 5>{{{20, 20, 150}, {50, 80, 150}, {80, 20, 150}, {50, 50, 90}, {80, 20, 150}}})
      AddVertex(*s, p[0], p[1], p[2]);
    AddPolygon(*s, 1, 2, 3, variant == CopiedVertex ? 5 : variant == SameVertex ? 3 : 0, 1, 1);  // the top face
    AddPolygon(*s, 2, 1, 4, 0, 1, 1);
    AddPolygon(*s, 3, 2, 4, 0, 1, 1);
    AddPolygon(*s, 1, 3, 4, 0, 1, 1);
    if (variant == Fold) AddPolygon(*s, 1, 2, 3, 2, 1, 1);
    EndObject(*s, KindMesh, 1);
    const int32_t b = s->ObjectCount;
    const double volumeB = SignedVolume(*s, b);
    ASSERT_GT(volumeB, 0);
    const BooleanResult r = BooleanCombine(*s, BooleanUnion, a, b);
    ASSERT_EQ(r.Ok, 1) << variant;
    const double cap = volumeB * std::pow(10.0 / 60.0, 3);  // the part of B inside the cube
    EXPECT_NEAR(SignedVolume(*s, r.Object), 1e6 + volumeB - cap, 1e-6 * (1e6 + volumeB)) << variant;
    EXPECT_EQ(placements::OpenEdges(*s, r.Object), 0) << variant;
    EXPECT_EQ(placements::FlatPolygons(*s, r.Object), 0) << variant;
    // B's top face is one triangle, and nothing else lies in its plane.
    int32_t top = 0;
    const SceneObject& o = s->ObjectTable[r.Object];
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      int32_t v[4];
      const int32_t n = Corners(s->PolygonTable[p], v);
      bool inTop = true;
      for (int32_t k = 0; k < n; ++k) inTop = inTop && s->VertexTable[v[k]].Position[2] == 150;
      if (inTop) {
        EXPECT_EQ(n, 3) << variant;
      }
      top += inTop;
    }
    EXPECT_EQ(top, 1) << variant;
  }
}

}  // namespace
