/*
 * Tests the scene build protocol: BeginObject opens an object record, AddVertex and AddPolygon
 * append to the shared vertex and polygon tables with corners numbered from 1 within the open
 * object, and EndObject closes the object or the one open group. Every call returns nonzero on
 * success and 0 on refusal. A refusal caused by a full table also sets TableOverflow, while a
 * refusal caused by bad corner numbers leaves it clear. The tests fill tables by setting the
 * counts directly, not by building that many records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "scene/scene.h"
#include "scene_fixtures.h"

namespace {

TEST(BuildProtocol, BeginObjectWritesFreshRecord) {
  auto s = NewScene();
  // BeginObject must overwrite this leftover value, so the test can tell a fresh record from a
  // reused one.
  s->ObjectTable[1].Centre[0] = 7;  // stale content of a reused slot
  ASSERT_EQ(BeginObject(*s, KindMesh, 1), 1);
  const SceneObject& o = s->ObjectTable[1];
  EXPECT_EQ(s->ObjectCount, 1);
  EXPECT_EQ(o.Closed, 1);
  EXPECT_EQ(o.FirstPolygon, 1);
  EXPECT_EQ(o.FirstObject, 1);
  EXPECT_EQ(o.FirstVertex, 1);
  EXPECT_EQ(o.Centre[0], 0.0f);
  EXPECT_EQ(o.Kind, KindMesh);
  EXPECT_EQ(o.AxisB[1], 1.0f);
  EXPECT_EQ(o.AxisC[2], 1.0f);
}

// Counts to force into the scene; each case puts exactly one table at its limit.
struct FullTable {
  const char* name;
  int32_t objects, polygons, vertices;
};

class BeginObjectOnFullTable : public ::testing::TestWithParam<FullTable> {};

TEST_P(BeginObjectOnFullTable, RefusesWithOverflowAndNoRecordChanged) {
  auto s = NewScene();
  s->ObjectCount = GetParam().objects;
  s->PolygonCount = GetParam().polygons;
  s->VertexCount = GetParam().vertices;
  // Reads the slot BeginObject would write next, or the last slot when the count is already at
  // capacity, so the index never runs past the table.
  const SceneObject before = s->ObjectTable[s->ObjectCount + (s->ObjectCount < ObjectCapacity)];
  EXPECT_EQ(BeginObject(*s, KindMesh, 1), 0);
  EXPECT_EQ(s->TableOverflow, 1);
  EXPECT_EQ(s->ObjectCount, GetParam().objects);
  const SceneObject after = s->ObjectTable[s->ObjectCount + (s->ObjectCount < ObjectCapacity)];
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BeginObjectOnFullTable,
    ::testing::Values(FullTable{"objects", ObjectCapacity, 10, 10},
                      FullTable{"polygons", 5, PolygonCapacity, 10},
                      FullTable{"vertices", 5, 10, VertexCapacity},
                      // The last object slot is kept for the all-objects container.
                      FullTable{"reservedSlot", ObjectCapacity - 1, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// With a KindAllObjects record already present, the reserved last slot may be used, so the count
// reaches ObjectCapacity itself.
TEST(BuildProtocol, LastObjectSlotIsUsableOnceAllObjectsExists) {
  auto s = NewScene();
  s->ObjectCount = ObjectCapacity - 1;
  s->ObjectTable[5].Kind = KindAllObjects;
  EXPECT_EQ(BeginObject(*s, KindMesh, 1), 1);
  EXPECT_EQ(s->ObjectCount, ObjectCapacity);
}

// a to d are corner numbers within the object, with d 0 for a triangle. v1 to v4 are the absolute
// vertex indices expected in the stored record.
struct PolygonCase {
  int32_t a, b, c, d, keepOrder;
  int32_t v1, v2, v3, v4;
};

class AddPolygonCorners : public ::testing::TestWithParam<PolygonCase> {};

// Absolute index is the object's first vertex plus the corner number minus 1. For example, corner
// 3 is 183 + 3 - 1 = 185. With keepOrder 0 the corners are stored reversed, and a triangle keeps
// V4 at 0.
TEST_P(AddPolygonCorners, ConvertsToAbsoluteIndicesInDrawingOrder) {
  auto s = NewScene();
  // An object whose first vertex is 183, as the first user object after the gizmo.
  s->VertexCount = 182;
  ASSERT_EQ(BeginObject(*s, KindMesh, 1), 1);
  AddVertex(*s, 0, 0, 0);
  AddVertex(*s, 1, 0, 0);
  AddVertex(*s, 1, 1, 0);
  AddVertex(*s, 0, 1, 0);
  const PolygonCase& k = GetParam();
  ASSERT_EQ(AddPolygon(*s, k.a, k.b, k.c, k.d, k.keepOrder, 0), 1);
  const MeshPolygon& p = s->PolygonTable[1];
  EXPECT_EQ(p.V1, k.v1);
  EXPECT_EQ(p.V2, k.v2);
  EXPECT_EQ(p.V3, k.v3);
  EXPECT_EQ(p.V4, k.v4);
  EXPECT_EQ(p.Owner, 1);
  EXPECT_EQ(p.Visible, 1);
  EXPECT_EQ(s->ObjectTable[1].LastPolygon, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddPolygonCorners,
                         ::testing::Values(PolygonCase{1, 2, 3, 0, 1, 183, 184, 185, 0},
                                           PolygonCase{1, 2, 3, 0, 0, 185, 184, 183, 0},
                                           PolygonCase{1, 2, 3, 4, 0, 186, 185, 184, 183},
                                           PolygonCase{1, 2, 3, 4, 1, 183, 184, 185, 186}));

struct BadPolygon {
  int32_t a, b, c, d;
};

class AddPolygonRejects : public ::testing::TestWithParam<BadPolygon> {};

// Each case has a corner below 1, a negative fourth corner, or a corner above the three vertices
// the object has. None of these is a table overflow.
TEST_P(AddPolygonRejects, AppendsNothingAndLeavesOverflowClear) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 1);
  AddVertex(*s, 0, 0, 0);
  AddVertex(*s, 1, 0, 0);
  AddVertex(*s, 1, 1, 0);
  const BadPolygon& k = GetParam();
  EXPECT_EQ(AddPolygon(*s, k.a, k.b, k.c, k.d, 1, 0), 0);
  EXPECT_EQ(s->PolygonCount, 0);
  EXPECT_EQ(s->TableOverflow, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddPolygonRejects,
                         ::testing::Values(BadPolygon{0, 2, 3, 0}, BadPolygon{1, -2, 3, 0},
                                           BadPolygon{1, 2, 0, 0}, BadPolygon{1, 2, 3, -1},
                                           BadPolygon{1, 2, 4, 0}, BadPolygon{1, 2, 3, 4}));

// Vertex numbers near the int32 limit must be refused, not wrapped onto earlier vertices.
TEST(BuildProtocol, HugeVertexNumbersAreRejected) {
  auto s = NewScene();
  s->VertexCount = 182;
  BeginObject(*s, KindMesh, 1);
  for (int i = 0; i < 4; ++i) AddVertex(*s, static_cast<float>(i), static_cast<float>(i * i), 0);
  constexpr int32_t Huge = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(AddPolygon(*s, Huge, 2, 3, 0, 1, 0), 0);
  EXPECT_EQ(AddPolygon(*s, 1, 2, 3, Huge, 1, 0), 0);
  EXPECT_EQ(AddPolygon(*s, 1, Huge - 100, 3, 4, 0, 0), 0);
  EXPECT_EQ(s->PolygonCount, 0);
  // The three refused calls used no polygon slot, so the valid one still lands in record 1 with
  // corner 4 at 182 + 4 = 186.
  EXPECT_EQ(AddPolygon(*s, 1, 2, 3, 4, 1, 0), 1);
  EXPECT_EQ(s->PolygonTable[1].V4, 186);
}

TEST(BuildProtocol, AddPolygonOnFullTableSetsOverflow) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 1);
  for (int i = 0; i < 3; ++i) AddVertex(*s, static_cast<float>(i), static_cast<float>(i * i), 0);
  s->PolygonCount = PolygonCapacity;
  EXPECT_EQ(AddPolygon(*s, 1, 2, 3, 0, 1, 0), 0);
  EXPECT_EQ(s->TableOverflow, 1);
}

// The count must not move past capacity on refusal.
TEST(BuildProtocol, AddVertexOnFullTableSetsOverflow) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 1);
  s->VertexCount = VertexCapacity;
  EXPECT_EQ(AddVertex(*s, 1, 2, 3), 0);
  EXPECT_EQ(s->TableOverflow, 1);
  EXPECT_EQ(s->VertexCount, VertexCapacity);
}

// The square is the y = -0.5 face of a unit cube about the origin. The centroid is the mean of the
// four corners, (0, -0.5, 0), and the outward unit normal is -y.
TEST(BuildProtocol, UnitSquareGetsCentroidAndDownwardNormal) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 0);
  AddVertex(*s, -0.5f, -0.5f, 0.5f);
  AddVertex(*s, 0.5f, -0.5f, 0.5f);
  AddVertex(*s, 0.5f, -0.5f, -0.5f);
  AddVertex(*s, -0.5f, -0.5f, -0.5f);
  AddPolygon(*s, 1, 2, 3, 4, 1, 1);
  const MeshPolygon& p = s->PolygonTable[1];
  EXPECT_FLOAT_EQ(p.Centroid[0], 0.0f);
  EXPECT_FLOAT_EQ(p.Centroid[1], -0.5f);
  EXPECT_FLOAT_EQ(p.Centroid[2], 0.0f);
  EXPECT_FLOAT_EQ(p.Normal[0], 0.0f);
  EXPECT_FLOAT_EQ(p.Normal[1], -1.0f);
  EXPECT_FLOAT_EQ(p.Normal[2], 0.0f);
}

// Three collinear points span no plane, so no normal is written and the record keeps what it held.
// The centroid is still the mean, (0 + 1 + 2) / 3 = 1.
TEST(BuildProtocol, CollinearPolygonKeepsPreviousNormal) {
  auto s = NewScene();
  s->PolygonTable[1].Normal[0] = 0.25f;  // what a reused record held
  BeginObject(*s, KindMesh, 0);
  AddVertex(*s, 0, 0, 0);
  AddVertex(*s, 1, 1, 1);
  AddVertex(*s, 2, 2, 2);
  AddPolygon(*s, 1, 2, 3, 0, 1, 1);
  EXPECT_EQ(s->PolygonTable[1].Normal[0], 0.25f);
  EXPECT_FLOAT_EQ(s->PolygonTable[1].Centroid[0], 1.0f);
}

// A face whose centroid lies 0.5 from the origin along its outward unit normal gives a dot product
// of 0.5. An inward or unnormalised normal would give -0.5 or some other value.
TEST(BuildProtocol, CubeFixtureHasOutwardNormals) {
  auto s = NewScene();
  AddCube(*s);
  for (int32_t p = 1; p <= 6; ++p) {
    const MeshPolygon& q = s->PolygonTable[p];
    const float dot =
        q.Normal[0] * q.Centroid[0] + q.Normal[1] * q.Centroid[1] + q.Normal[2] * q.Centroid[2];
    EXPECT_FLOAT_EQ(dot, 0.5f) << "polygon " << p;
  }
}

// Eight corners numbered 1 to 8 in an otherwise empty scene, with the centre left at 0 rather than
// moved to where the cube was built.
TEST(BuildProtocol, EndObjectKeepsCentreWhenAsked) {
  auto s = NewScene();
  AddCube(*s, 3, 4, 5);
  EXPECT_EQ(s->ObjectTable[1].Centre[0], 0.0f);
  EXPECT_EQ(s->ObjectTable[1].RenderStage, StageProject);
  EXPECT_EQ(s->ObjectTable[1].LastVertex, 8);
}

// The group's ranges cover its members: objects 2 and 3, 2 x 6 polygons and 2 x 8 vertices. Its
// centre is the mean of (0, 0) and (4, 2), which is (2, 1).
TEST(BuildProtocol, GroupGetsMeanCentreAndMembersLinkToIt) {
  auto s = NewScene();
  ASSERT_EQ(BeginObject(*s, KindGroup, 1), 1);
  EXPECT_EQ(s->OpenGroup, 1);
  AddCube(*s, 0, 0, 0);
  AddCube(*s, 4, 2, 0);
  EndObject(*s, KindGroup, 0);
  const SceneObject& g = s->ObjectTable[1];
  EXPECT_EQ(s->OpenGroup, 0);
  EXPECT_FLOAT_EQ(g.Centre[0], 2.0f);
  EXPECT_FLOAT_EQ(g.Centre[1], 1.0f);
  EXPECT_EQ(g.GroupLink, 0);
  EXPECT_EQ(g.LastObject, 3);
  EXPECT_EQ(g.LastPolygon, 12);
  EXPECT_EQ(g.LastVertex, 16);
  EXPECT_EQ(s->ObjectTable[2].GroupLink, 1);
  EXPECT_EQ(s->ObjectTable[3].GroupLink, 1);
  // The group itself never gets vertex normals computed: its members already have them.
  EXPECT_EQ(g.RenderStage, StageProject);
}

// A second group cannot open while one is open. Ending a group when none is open still reports
// success but must not write through the cleared OpenGroup index 0, so slot 0 stays all zero.
TEST(BuildProtocol, GroupsDoNotNestAndEndingNoGroupWritesNothing) {
  auto s = NewScene();
  BeginObject(*s, KindGroup, 1);
  EXPECT_EQ(BeginObject(*s, KindGroup, 1), 0);
  EXPECT_EQ(s->ObjectCount, 1);
  EndObject(*s, KindGroup, 0);
  const SceneObject zero{};
  EXPECT_EQ(EndObject(*s, KindGroup, 0), 1);
  EXPECT_EQ(std::memcmp(&s->ObjectTable[0], &zero, sizeof zero), 0);
}

// With no members there is nothing to average, and the centre stays at the origin instead of
// becoming a division by zero.
TEST(BuildProtocol, EmptyGroupKeepsOriginCentre) {
  auto s = NewScene();
  BeginObject(*s, KindGroup, 1);
  EndObject(*s, KindGroup, 0);
  EXPECT_EQ(s->ObjectTable[1].Centre[0], 0.0f);
  EXPECT_EQ(s->ObjectTable[1].Centre[1], 0.0f);
}

// The last AddPolygon argument marks a face as faceted (1) or smooth (0). Only smooth faces count
// toward a vertex's SmoothCount and normal. Vertex 1 gets the normalised sum of both smooth face
// normals, and vertex 4 lies on one smooth face only.
TEST(BuildProtocol, VertexNormalsAverageSmoothPolygonsOnly) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 0);
  AddVertex(*s, 0, 0, 0);   // 1: shared by both smooth faces
  AddVertex(*s, 1, 0, 0);   // 2
  AddVertex(*s, 0, 1, 0);   // 3
  AddVertex(*s, 0, 0, 1);   // 4
  AddVertex(*s, 5, 5, 5);   // 5: used by a faceted face only
  AddVertex(*s, 6, 5, 5);   // 6
  AddVertex(*s, 5, 6, 5);   // 7
  AddPolygon(*s, 1, 3, 2, 0, 1, 0);  // in the z = 0 plane
  AddPolygon(*s, 1, 2, 4, 0, 1, 0);  // in the y = 0 plane
  AddPolygon(*s, 5, 6, 7, 0, 1, 1);
  EndObject(*s, KindMesh, 1);
  const MeshVertex& shared = s->VertexTable[1];
  EXPECT_EQ(shared.SmoothCount, 2);
  const float* n1 = s->PolygonTable[1].Normal;
  const float* n2 = s->PolygonTable[2].Normal;
  float expect[3] = {n1[0] + n2[0], n1[1] + n2[1], n1[2] + n2[2]};
  const float len = std::sqrt(expect[0] * expect[0] + expect[1] * expect[1] + expect[2] * expect[2]);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shared.VertexNormal[k], expect[k] / len, 1e-6f);
  EXPECT_EQ(s->VertexTable[5].SmoothCount, 0);
  EXPECT_EQ(s->VertexTable[5].VertexNormal[0], 0.0f);
  EXPECT_EQ(s->VertexTable[4].SmoothCount, 1);
}

// A bare polygon has all corners 0 and is not added to the object's polygon range. Colour channels
// keep only their low byte, so 0x1FF is stored as 0xFF.
TEST(BuildProtocol, BarePolygonHasEmptyCornersAndLeavesRangeAlone) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 1);
  SetBuildColour(*s, 0x1FF, 2, 3);
  ASSERT_EQ(AppendBarePolygon(*s, 1), 1);
  const MeshPolygon& p = s->PolygonTable[1];
  EXPECT_EQ(p.V1, 0);
  EXPECT_EQ(p.V4, 0);
  EXPECT_EQ(p.Red, 0xFF);
  EXPECT_EQ(p.Blue, 3);
  EXPECT_EQ(p.Owner, 1);
  EXPECT_EQ(s->ObjectTable[1].LastPolygon, 0);
  s->PolygonCount = PolygonCapacity;
  EXPECT_EQ(AppendBarePolygon(*s, 1), 0);
  EXPECT_EQ(s->TableOverflow, 1);
}

// The build protocol never stores a place outside the scene's range: a vertex beyond the bound
// goes to the nearest place inside, a NaN to 0; inside the bound a place is kept exactly.
TEST(BuildProtocol, VerticesStayInsideTheSceneRange) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 1);
  const float inf = std::numeric_limits<float>::infinity();
  const float given[][3] = {{2e9f, -inf, std::nanf("")},
                            {CoordinateLimit, -CoordinateLimit, 123.25f},
                            {inf, -1e30f, 999999936.0f}};
  const float stored[][3] = {{CoordinateLimit, -CoordinateLimit, 0},
                             {CoordinateLimit, -CoordinateLimit, 123.25f},
                             {CoordinateLimit, -CoordinateLimit, 999999936.0f}};
  for (const auto& p : given) ASSERT_EQ(AddVertex(*s, p[0], p[1], p[2]), 1);
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s->VertexTable[v + 1].Position[k], stored[v][k]) << v;
  const float outside[] = {1.0000001e9f, -inf, std::nanf("")};
  for (float x : outside) EXPECT_FALSE(InsideSceneRange(&x, 1)) << x;
  EXPECT_TRUE(InsideSceneRange(stored[0], 3));
}

}  // namespace
