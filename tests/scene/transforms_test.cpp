#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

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

// A group (object 1) of a unit cube at the origin (2) and one at x = 2 (3), pivots at the cubes.
std::unique_ptr<Scene> GroupOfTwoCubes() {
  auto s = NewScene();
  BeginObject(*s, KindGroup, 1);
  AddCube(*s);
  AddCube(*s, 2, 0, 0);
  SetObjectCentre(*s, 3, 2, 0, 0);
  EndObject(*s, KindGroup, 0);
  SetObjectCentre(*s, 1, 0, 0, 0);
  return s;
}

TEST(RotateObject, GroupTurnsMembersAndTheirPivotsButKeepsItsOwn) {
  auto s = GroupOfTwoCubes();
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

// [SECTION] The scene's range

// Every place of the tables, and every stored float finite: what a project file must hold.
bool AllInsideTheRange(const Scene& s) {
  for (int32_t v = 1; v <= s.VertexCount; ++v)
    if (!InsideSceneRange(s.VertexTable[v].Position, 3)) return false;
  for (int32_t p = 1; p <= s.PolygonCount; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    if (!InsideSceneRange(q.Centroid, 3) || !std::isfinite(q.Normal[0] + q.Normal[1] + q.Normal[2]))
      return false;
  }
  for (int32_t o = 1; o <= s.ObjectCount; ++o) {
    const SceneObject& r = s.ObjectTable[o];
    if (!InsideSceneRange(r.Centre, 3) || !InsideSceneRange(r.AxisB, 3) ||
        !InsideSceneRange(r.AxisC, 3))
      return false;
  }
  return true;
}

// The bytes of the three tables in use, to show that a refused transform changed nothing.
std::vector<uint8_t> TableBytes(const Scene& s) {
  std::vector<uint8_t> bytes;
  const auto add = [&bytes](const void* data, size_t size) {
    const auto* b = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), b, b + size);
  };
  add(s.VertexTable.data(), sizeof(MeshVertex) * (s.VertexCount + 1));
  add(s.PolygonTable.data(), sizeof(MeshPolygon) * (s.PolygonCount + 1));
  add(s.ObjectTable.data(), sizeof(SceneObject) * (s.ObjectCount + 1));
  return bytes;
}

struct RangeCase {
  const char* Name;
  std::function<void(Scene&)> Prepare;  // brings the scene near the bound
  std::function<int32_t(Scene&)> Transform;
  int32_t Applied;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.Name; }

class TransformRange : public ::testing::TestWithParam<RangeCase> {};

// A transform that would carry any place past the bound returns 0 and leaves every byte as it
// was; one that stays inside is carried out and returns 1.
TEST_P(TransformRange, RefusesWholeWhatWouldLeaveTheRange) {
  const RangeCase& c = GetParam();
  auto s = GroupOfTwoCubes();
  c.Prepare(*s);
  ASSERT_TRUE(AllInsideTheRange(*s));
  const std::vector<uint8_t> before = TableBytes(*s);
  EXPECT_EQ(c.Applied, c.Transform(*s));
  EXPECT_TRUE(AllInsideTheRange(*s));
  if (c.Applied == 0)
    EXPECT_TRUE(before == TableBytes(*s)) << "a refused transform changed the tables";
  else
    EXPECT_FALSE(before == TableBytes(*s)) << "an applied transform changed nothing";
}

void Nothing(Scene&) {}
// The group's pivot far up the y axis, the cubes 5e8 below the origin: 1.4e9 from the pivot.
void FarPivot(Scene& s) {
  TranslateObject(s, 1, 0, -5e8f, 0);
  SetObjectCentre(s, 1, 0, 9e8f, 0);
}

const RangeCase kRangeCases[] = {
    {"MoveInside", Nothing, [](Scene& s) { return TranslateObject(s, 1, 9.9e8f, 0, -9.9e8f); }, 1},
    {"MovePast", Nothing, [](Scene& s) { return TranslateObject(s, 1, 2e9f, 0, 0); }, 0},
    {"MoveOneMemberPast", Nothing, [](Scene& s) { return TranslateObject(s, 3, 0, -1.5e9f, 0); }, 0},
    {"MoveByInfinity", Nothing,
     [](Scene& s) { return TranslateObject(s, 2, 0, std::numeric_limits<float>::infinity(), 0); }, 0},
    {"MoveByNaN", Nothing, [](Scene& s) { return TranslateObject(s, 2, std::nanf(""), 0, 0); }, 0},
    // Only the member's pivot, set far from its cube, would leave.
    {"MovePivotPast", [](Scene& s) { SetObjectCentre(s, 3, 9e8f, 0, 0); },
     [](Scene& s) { return TranslateObject(s, 1, 2e8f, 0, 0); }, 0},
    {"ScaleInside", Nothing, [](Scene& s) { return ScaleObject(s, 1, 3e8f, 3e8f, 3e8f); }, 1},
    {"ScalePast", Nothing, [](Scene& s) { return ScaleObject(s, 1, 1e9f, 1, 1); }, 0},
    {"ScaleAboutAFarPivotPast", FarPivot, [](Scene& s) { return ScaleObject(s, 1, 1, 2, 1); }, 0},
    {"ScaleByInfinity", Nothing,
     [](Scene& s) { return ScaleObject(s, 2, 1, std::numeric_limits<float>::infinity(), 1); }, 0},
    {"TurnAboutAFarPivotInside", FarPivot, [](Scene& s) { return RotateObject(s, 1, 30, 0, 0, 0, 1); }, 1},
    {"TurnAboutAFarPivotPast", FarPivot, [](Scene& s) { return RotateObject(s, 1, 90, 0, 0, 0, 1); }, 0},
    {"AlignAboutAFarPivotPast", FarPivot, [](Scene& s) { return AlignObjectAxis(s, 1, 2, 1, 0, 0); }, 0},
    {"PivotPlacedInside", Nothing, [](Scene& s) { return SetObjectCentre(s, 2, -1e9f, 1e9f, 0); }, 1},
    {"PivotPlacedPast", Nothing, [](Scene& s) { return SetObjectCentre(s, 2, 0, 0, 1.01e9f); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, TransformRange, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Seeded random sequences of wild transforms on a group and its members: every place stays inside
// the range after every step, every refusal changes nothing, and the corpus does reach the bound.
TEST(TransformRange, RandomSequencesNeverLeaveTheRange) {
  std::mt19937 random(25);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> exponent(-2.0f, 3.0f);
  int32_t steps = 0, refused = 0;
  for (int run = 0; run < 40; ++run) {
    auto s = GroupOfTwoCubes();
    for (int k = 0; k < 200; ++k, ++steps) {
      const int32_t o = 1 + static_cast<int32_t>(random() % 3);
      const std::vector<uint8_t> before = TableBytes(*s);
      int32_t applied = 0;
      switch (random() % 3) {
        case 0: {
          const float d = std::pow(10.0f, 3.0f * exponent(random));  // up to 1e9 a step
          applied = TranslateObject(*s, o, d * unit(random), d * unit(random), d * unit(random));
          break;
        }
        case 1: {
          const auto factor = [&] { return std::pow(10.0f, exponent(random)); };
          applied = ScaleObject(*s, o, factor(), factor(), factor());
          break;
        }
        default:
          applied = RotateObject(*s, o, 180.0f * unit(random), 0, unit(random), unit(random),
                                 unit(random));
          break;
      }
      ASSERT_TRUE(AllInsideTheRange(*s)) << "run " << run << " step " << k;
      if (applied == 0) {
        ++refused;
        ASSERT_TRUE(before == TableBytes(*s)) << "run " << run << " step " << k;
      }
    }
  }
  std::printf("%d random transforms, %d refused at the range's bound\n", steps, refused);
  EXPECT_GT(refused, steps / 20);
  EXPECT_LT(refused, steps * 9 / 10);
}

}  // namespace
