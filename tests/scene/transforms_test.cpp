#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "scene/lifecycle.h"
#include "scene/transforms.h"
#include "scene_fixtures.h"

namespace {

void ExpectNear3(const float* v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

// Vertex 6 of the cube fixture is (0.5, -0.5, 0.5).
constexpr int32_t kCorner = 6;

TEST(RotateObject, QuarterTurnAboutYTakesZToX) {
  auto s = NewScene();
  AddCube(*s);
  RotateObject(*s, 1, 90, 0, 0, 1, 0);
  ExpectNear3(s->VertexTable[kCorner].Position, 0.5f, -0.5f, -0.5f);
  ExpectNear3(s->ObjectTable[1].AxisB, 0, 1, 0);
  ExpectNear3(s->ObjectTable[1].AxisC, 1, 0, 0);
  ExpectNear3(s->ObjectTable[1].Centre, 0, 0, 0);
  EXPECT_EQ(s->ObjectTable[1].RenderStage, StageProject);
  // Normals turn with the object: the +z face now faces +x.
  ExpectNear3(s->PolygonTable[1].Normal, 1, 0, 0);
  ExpectNear3(s->PolygonTable[1].Centroid, 0.5f, 0, 0);
}

TEST(RotateObject, RadiansUsedWhenDegreesZeroAndAxisNormalised) {
  auto s = NewScene();
  AddCube(*s);
  RotateObject(*s, 1, 0, 1.5707963f, 0, 0, 2);
  // (0.5, -0.5) turned by +90 degrees about z is (0.5, 0.5).
  ExpectNear3(s->VertexTable[kCorner].Position, 0.5f, 0.5f, 0.5f);
}

TEST(RotateObject, ZeroAngleOrZeroAxisChangesNothing) {
  auto s = NewScene();
  AddCube(*s);
  s->ObjectTable[1].RenderStage = StageCurrent;
  RotateObject(*s, 1, 0, 0, 1, 0, 0);
  RotateObject(*s, 1, 45, 0, 0, 0, 0);
  RotateObject(*s, 7, 45, 0, 1, 0, 0);  // no such object
  ExpectNear3(s->VertexTable[kCorner].Position, 0.5f, -0.5f, 0.5f, 0);
  EXPECT_EQ(s->ObjectTable[1].RenderStage, StageCurrent);
}

TEST(RotateObject, TurnsAboutTheLineThroughThePivot) {
  auto s = NewScene();
  AddCube(*s);
  SetObjectCentre(*s, 1, 0, 0, 1);
  RotateObject(*s, 1, 90, 0, 1, 0, 0);
  // About the line y = 0, z = 1 along x: (y, z - 1) turns to (-(z - 1), y) ... so +y goes to +z.
  ExpectNear3(s->VertexTable[kCorner].Position, 0.5f, 0.5f, 0.5f);
  ExpectNear3(s->ObjectTable[1].Centre, 0, 0, 1);
}

TEST(RotateObject, ObjectZeroMeansLastAndVertexNormalsTurnOnlyWhenKept) {
  auto s = NewScene();
  BeginObject(*s, KindMesh, 0);
  AddVertex(*s, 0, 0, 0);
  AddVertex(*s, 1, 0, 0);
  AddVertex(*s, 0, 1, 0);
  AddPolygon(*s, 1, 3, 2, 0, 1, 0);  // normal +z
  EndObject(*s, KindMesh, 1);
  RotateObject(*s, 0, 90, 0, 0, 1, 0);
  ExpectNear3(s->VertexTable[1].VertexNormal, 0, 0, 1);  // flat shading: left alone
  s->KeepVertexNormals = true;
  RotateObject(*s, 0, 90, 0, 0, 1, 0);
  ExpectNear3(s->VertexTable[1].VertexNormal, 1, 0, 0);
}

TEST(RotateObject, GroupTurnsMembersAndTheirPivotsButKeepsItsOwn) {
  auto s = NewScene();
  BeginObject(*s, KindGroup, 1);
  AddCube(*s);
  AddCube(*s, 2, 0, 0);
  SetObjectCentre(*s, 3, 2, 0, 0);
  EndObject(*s, KindGroup, 0);
  SetObjectCentre(*s, 1, 0, 0, 0);
  RotateObject(*s, 1, 90, 0, 0, 1, 0);
  ExpectNear3(s->ObjectTable[3].Centre, 0, 0, -2);
  ExpectNear3(s->ObjectTable[1].Centre, 0, 0, 0);
  ExpectNear3(s->ObjectTable[2].AxisC, 1, 0, 0);
  ExpectNear3(s->ObjectTable[1].AxisC, 1, 0, 0);
}

TEST(AlignObjectAxis, OppositeTargetTurnsHalfWayAboutTheOtherAxis) {
  auto s = NewScene();
  AddCube(*s);
  AlignObjectAxis(*s, 1, 2, 0, -1, 0);
  const Vec4 a = ObjectAxis(*s, 1, 1), b = ObjectAxis(*s, 1, 2), c = ObjectAxis(*s, 1, 3);
  EXPECT_NEAR(b.y, -1, 1e-5f);
  EXPECT_NEAR(a.x, -1, 1e-5f);
  EXPECT_NEAR(c.z, 1, 1e-5f);
}

TEST(AlignObjectAxis, BThenCReachesAnOrthogonalFrame) {
  auto s = NewScene();
  AddCube(*s);
  AlignObjectAxis(*s, 1, 2, 1, 0, 0);
  AlignObjectAxis(*s, 1, 3, 0, 1, 0);
  const Vec4 b = ObjectAxis(*s, 1, 2), c = ObjectAxis(*s, 1, 3);
  EXPECT_NEAR(b.x, 1, 1e-5f);
  EXPECT_NEAR(c.y, 1, 1e-5f);
}

TEST(AlignObjectAxis, AxisAlreadyAlignedTurnsNothing) {
  auto s = NewScene();
  AddCube(*s);
  s->ObjectTable[1].RenderStage = StageCurrent;
  AlignObjectAxis(*s, 1, 2, 0, 3, 0);
  EXPECT_EQ(s->VertexTable[kCorner].Position[0], 0.5f);
  EXPECT_EQ(s->ObjectTable[1].RenderStage, StageCurrent);
}

TEST(ScaleObject, ZeroFactorsCountAsOne) {
  auto s = NewScene();
  AddCube(*s);
  ScaleObject(*s, 1, 0, 2, 0);
  const ObjectBox b = ObjectBounds(*s, 1);
  EXPECT_FLOAT_EQ(b.xMax - b.xMin, 1.0f);
  EXPECT_FLOAT_EQ(b.yMax - b.yMin, 2.0f);
  EXPECT_FLOAT_EQ(b.zMax - b.zMin, 1.0f);
  // Faces are recomputed: the +x face's centroid moved nowhere, the +y face's moved up.
  ExpectNear3(s->PolygonTable[5].Centroid, 0, 1, 0);
}

TEST(ScaleObject, GroupScalesMemberPivotDistances) {
  auto s = NewScene();
  BeginObject(*s, KindGroup, 1);
  AddCube(*s);
  AddCube(*s, 2, 0, 0);
  SetObjectCentre(*s, 3, 2, 0, 0);
  EndObject(*s, KindGroup, 0);  // pivot (1, 0, 0)
  ScaleObject(*s, 1, 3, 1, 1);
  ExpectNear3(s->ObjectTable[3].Centre, 4, 0, 0);
  ExpectNear3(s->ObjectTable[2].Centre, -2, 0, 0);
  ExpectNear3(s->ObjectTable[1].Centre, 1, 0, 0);
}

// A smooth triangle in the plane x + z = 1; stretching x tilts its face normal.
TEST(ScaleObject, RecomputesVertexNormalsOnlyWhileTheyAreKept) {
  for (const bool keep : {false, true}) {
    auto s = NewScene();
    BeginObject(*s, KindMesh, 0);
    AddVertex(*s, 1, 0, 0);
    AddVertex(*s, 0, 0, 1);
    AddVertex(*s, 0, 1, 1);
    AddPolygon(*s, 1, 2, 3, 0, 1, 0);
    EndObject(*s, KindMesh, 1);
    const float before[3] = {s->VertexTable[1].VertexNormal[0], s->VertexTable[1].VertexNormal[1],
                             s->VertexTable[1].VertexNormal[2]};
    s->KeepVertexNormals = keep;
    ScaleObject(*s, 1, 2, 1, 1);
    const float* face = s->PolygonTable[1].Normal;
    EXPECT_NEAR(std::fabs(face[2]), 2 / std::sqrt(5.0f), 1e-6f);  // the face normal is always exact
    const float* expected = keep ? face : before;
    ExpectNear3(s->VertexTable[1].VertexNormal, expected[0], expected[1], expected[2], 1e-6f);
  }
}

// The all-objects container is never marked stale (the renderer skips it); its members are.
TEST(Transforms, AllObjectsContainerStaysCurrentWhileItsMembersGoStale) {
  auto s = NewScene();
  AddCube(*s);
  AddCube(*s, 3, 0, 0);
  ASSERT_EQ(AllObjects(*s), 3);  // no prefix here: it spans objects 1 to 3
  const std::function<void()> transforms[] = {[&] { TranslateObject(*s, 3, 1, 2, 3); },
                                              [&] { RotateObject(*s, 3, 30, 0, 0, 0, 1); },
                                              [&] { ScaleObject(*s, 3, 2, 2, 2); }};
  for (const auto& transform : transforms) {
    for (int32_t j = 1; j <= 3; ++j) s->ObjectTable[j].RenderStage = StageCurrent;
    transform();
    EXPECT_EQ(s->ObjectTable[1].RenderStage, StageProject);
    EXPECT_EQ(s->ObjectTable[2].RenderStage, StageProject);
    EXPECT_EQ(s->ObjectTable[3].RenderStage, StageCurrent);
  }
}

TEST(TranslateObject, MovesVerticesCentroidsAndPivots) {
  auto s = NewScene();
  AddCube(*s);
  s->ObjectTable[1].RenderStage = StageCurrent;
  TranslateObject(*s, 1, 10, 20, 30);
  ExpectNear3(s->VertexTable[kCorner].Position, 10.5f, 19.5f, 30.5f);
  ExpectNear3(s->PolygonTable[1].Centroid, 10, 20, 30.5f);
  ExpectNear3(s->ObjectTable[1].Centre, 10, 20, 30);
  ExpectNear3(s->PolygonTable[1].Normal, 0, 0, 1);
  EXPECT_EQ(s->ObjectTable[1].RenderStage, StageProject);
}

TEST(ObjectFrame, ReadersOfFreshCube) {
  auto s = NewScene();
  AddCube(*s);
  const ObjectBox b = ObjectBounds(*s, 1);
  const float expect[6] = {-0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f};
  const float got[6] = {b.zMin, b.zMax, b.yMax, b.yMin, b.xMin, b.xMax};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], expect[i]) << i;
  const Vec4 a = ObjectAxis(*s, 1, 1);
  EXPECT_EQ(a.w, 0);
  EXPECT_EQ(a.x, 1);
  const Vec4 none = ObjectAxis(*s, 1, 4);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(none.z, 0);
  const Vec4 outside = ObjectCentre(*s, 2);
  EXPECT_EQ(outside.x, 0);
}

TEST(ObjectFrame, SetAxisStoresAsGivenAndIgnoresOtherAxes) {
  auto s = NewScene();
  AddCube(*s);
  SetObjectAxis(*s, 1, 3, 0, 0, 2);
  SetObjectAxis(*s, 1, 1, 9, 9, 9);
  ExpectNear3(s->ObjectTable[1].AxisC, 0, 0, 2, 0);
  ExpectNear3(s->ObjectTable[1].AxisB, 0, 1, 0, 0);
}

TEST(ObjectColour, PolygonZeroIsLastAndObjectColoursItsRange) {
  auto s = NewScene();
  AddCube(*s);
  AddCube(*s, 3, 0, 0);
  SetPolygonColour(*s, 0, 0x101, 2, 3);
  EXPECT_EQ(s->PolygonTable[12].Red, 1);
  SetObjectColour(*s, 1, 9, 8, 7);
  EXPECT_EQ(s->PolygonTable[6].Green, 8);
  EXPECT_EQ(s->PolygonTable[7].Green, 255);
  SetPolygonColour(*s, 13, 0, 0, 0);  // outside the table: nothing
  SetObjectKind(*s, 2, KindJointLink);
  EXPECT_EQ(s->ObjectTable[2].Kind, KindJointLink);
}

}  // namespace
