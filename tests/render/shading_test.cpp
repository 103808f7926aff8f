// Light levels, polygon classification, vertex light, the Phong colour and the segment test.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "render/renderer.h"
#include "render/shading.h"
#include "scene/scene.h"

namespace {

// A scene holding one object: a unit square in the plane z = 0, corners listed clockwise as seen
// from +z so that its normal points to +z. Optionally a fifth vertex and a second polygon follow.
struct SquareScene {
  Scene s;
  SquareScene() {
    BeginObject(s, KindMesh, 0);
    AddVertex(s, -1, 1, 0);
    AddVertex(s, 1, 1, 0);
    AddVertex(s, 1, -1, 0);
    AddVertex(s, -1, -1, 0);
    AddPolygon(s, 1, 2, 3, 4, 1, 0);
    EndObject(s, KindMesh, 1);
  }
};

TEST(SegmentHitsPolygon, SquareFacesPlusZ) {
  SquareScene f;
  const MeshPolygon& q = f.s.PolygonTable[1];
  EXPECT_FLOAT_EQ(q.Normal[2], 1.0f);
}

struct SegmentCase {
  const char* name;
  float a[3], b[3];
  float margin;
  int32_t hit;
};

class SegmentHits : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentHits, Square) {
  SquareScene f;
  const SegmentCase& c = GetParam();
  Vec4 out{7, 0, 0, 0};
  EXPECT_EQ(SegmentHitsPolygon(f.s, 1, c.a[0], c.b[0], c.a[1], c.b[1], c.a[2], c.b[2], out, c.margin),
            c.hit);
  EXPECT_EQ(out.w, 7);  // the first field is never written
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentHits,
    ::testing::Values(
        SegmentCase{"ThroughCentre", {0, 0, 1}, {0, 0, -1}, 0.001f, 1},
        SegmentCase{"EitherDirection", {0.5f, 0.5f, -2}, {0.5f, 0.5f, 2}, 0.001f, 1},
        SegmentCase{"BesideThePolygon", {3, 0, 1}, {3, 0, -1}, 0.001f, 0},
        SegmentCase{"StopsShortOfPlane", {0, 0, 2}, {0, 0, 1}, 0.001f, 0},
        // Crossing at t = 1 exactly: rejected with a margin, accepted without one.
        SegmentCase{"EndOnPlaneWithMargin", {0, 0, 1}, {0, 0, 0}, 0.001f, 0},
        SegmentCase{"EndOnPlaneNoMargin", {0, 0, 1}, {0, 0, 0}, 0.0f, 1},
        SegmentCase{"StartOnPlaneWithMargin", {0, 0, 0}, {0, 0, 1}, 0.001f, 0},
        SegmentCase{"StartOnPlaneNoMargin", {0, 0, 0}, {0, 0, 1}, 0.0f, 1},
        // Crossing within the margin of the end (t = 0.9995 > 1 - 0.001).
        SegmentCase{"WithinMarginOfEnd", {0, 0, 1999}, {0, 0, -1}, 0.001f, 0},
        SegmentCase{"OnAnEdge", {1, 0, 1}, {1, 0, -1}, 0.001f, 1},
        SegmentCase{"OnACorner", {1, 1, 1}, {1, 1, -1}, 0.001f, 1},
        SegmentCase{"ParallelInPlaneInside", {0, 0, 0}, {0.5f, 0, 0}, 0.001f, 1},
        SegmentCase{"ParallelInPlaneOutside", {5, 0, 0}, {6, 0, 0}, 0.001f, 0},
        SegmentCase{"ParallelOffPlane", {0, 0, 1}, {0.5f, 0, 1}, 0.001f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentHitsPolygon, WritesCrossingEvenWhenOutside) {
  SquareScene f;
  Vec4 out{0, 0, 0, 0};
  EXPECT_EQ(SegmentHitsPolygon(f.s, 1, 3, 3, 2, 2, 4, -4, out, 0.001f), 0);
  EXPECT_FLOAT_EQ(out.x, 3);
  EXPECT_FLOAT_EQ(out.y, 2);
  EXPECT_FLOAT_EQ(out.z, 0);
}

TEST(SegmentHitsPolygon, RejectedByMarginWritesNothing) {
  SquareScene f;
  Vec4 out{0, 9, 9, 9};
  EXPECT_EQ(SegmentHitsPolygon(f.s, 1, 0, 0, 0, 0, 1, 0, out, 0.001f), 0);
  EXPECT_EQ(out.x, 9);
  EXPECT_EQ(out.y, 9);
  EXPECT_EQ(out.z, 9);
}

TEST(SegmentHitsPolygon, DegeneratePolygonIsNeverHit) {
  Scene s;
  BeginObject(s, KindMesh, 0);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 1, 0, 0);
  AddVertex(s, 2, 0, 0);
  AddPolygon(s, 1, 2, 3, 0, 1, 0);
  EndObject(s, KindMesh, 1);
  s.PolygonTable[1].Normal[2] = 1;  // give the collinear triangle a plane to cross
  Vec4 out{};
  EXPECT_EQ(SegmentHitsPolygon(s, 1, 1, 1, 0, 0, 1, -1, out, 0.0f), 0);
}

TEST(SegmentHitsPolygon, TriangleClosesWithThirdEdge) {
  Scene s;
  BeginObject(s, KindMesh, 0);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 0, 2, 0);
  AddVertex(s, 2, 0, 0);
  AddPolygon(s, 1, 2, 3, 0, 1, 0);
  EndObject(s, KindMesh, 1);
  Vec4 out{};
  EXPECT_EQ(SegmentHitsPolygon(s, 1, 0.5f, 0.5f, 0.5f, 0.5f, 1, -1, out, 0.001f), 1);
  // Inside the bounding square but beyond the hypotenuse.
  EXPECT_EQ(SegmentHitsPolygon(s, 1, 1.5f, 1.5f, 1.5f, 1.5f, 1, -1, out, 0.001f), 0);
}

}  // namespace

namespace {

Renderer StandardRenderer() {
  Renderer r;
  InitialiseRenderer(r);
  return r;
}

struct LevelCase {
  float cosine;
  float front, back;
};

class LightLevelTable : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LightLevelTable, MatchesWorkedValues) {
  const Renderer r = StandardRenderer();
  const LevelCase& c = GetParam();
  EXPECT_FLOAT_EQ(LightLevel(r, c.cosine, 0), c.front);
  EXPECT_FLOAT_EQ(LightLevel(r, c.cosine, 1), c.back);
}

INSTANTIATE_TEST_SUITE_P(Worked, LightLevelTable,
                         ::testing::Values(LevelCase{1.0f, 1.0f, 0.3f}, LevelCase{0.5f, 0.8f, 0.3f},
                                           LevelCase{0.0f, 0.3f, 0.3f}, LevelCase{-0.5f, 0.3f, 0.8f},
                                           LevelCase{-1.0f, 0.3f, 1.0f}));

struct TruncateCase {
  double product;
  int32_t expected;
};

class TruncateColourTable : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateColourTable, TowardZeroAndZeroBeyondInt32) {
  EXPECT_EQ(TruncateColour(GetParam().product), GetParam().expected);
}

// Products beyond int32 and NaN only arise from damaged light values stored in a project file.
INSTANTIATE_TEST_SUITE_P(Cases, TruncateColourTable,
                         ::testing::Values(TruncateCase{229.5, 229}, TruncateCase{-2.9, -2},
                                           TruncateCase{0.999, 0}, TruncateCase{2147483647.0, 2147483647},
                                           TruncateCase{2147483648.0, 0}, TruncateCase{-3e9, 0},
                                           TruncateCase{1e30, 0}, TruncateCase{std::nan(""), 0}));

// Each byte ShadeBytes gives is its channel times the level, truncated and held to 0..255: for
// levels in and around 0..1, levels that overshoot a byte or int32 on some channels only, and
// levels that are no number.
TEST(ShadeBytes, EachByteIsItsChannelTruncatedAndHeld) {
  const double levels[] = {0.0,    -0.0,  0.3,   0.999999, 1.0,  1.0000001, -1e-300, -0.5, 1.7,
                           9e6,    -9e6,  1e12,  -1e12,    1e300, INFINITY,  -INFINITY, std::nan("")};
  const double colours[][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 128}, {1, 254, 17}, {3, 200, 99}};
  for (const double level : levels)
    for (const auto& c : colours) {
      const uint32_t bytes = ShadeBytes(c[0], c[1], c[2], level);
      for (int k = 0; k < 3; ++k) {
        const int32_t held = std::clamp(TruncateColour(c[k] * level), 0, 255);
        EXPECT_EQ(static_cast<int32_t>((bytes >> (8 * k)) & 255u), held) << "level " << level << ", channel " << k;
      }
      EXPECT_EQ(bytes >> 24, 0u);
    }
}

// One square of side 20 centred on (cx, cy, cz) in a plane z = cz, facing +z (or -z when flipped),
// as the only polygon of an object that is closed or open.
int32_t AddSquare(Scene& s, float cx, float cy, float cz, bool facesBack, int32_t closed,
                  float half = 10) {
  BeginObject(s, KindMesh, closed);
  AddVertex(s, cx - half, cy + half, cz);
  AddVertex(s, cx + half, cy + half, cz);
  AddVertex(s, cx + half, cy - half, cz);
  AddVertex(s, cx - half, cy - half, cz);
  AddPolygon(s, 1, 2, 3, 4, facesBack ? 0 : 1, 1);
  EndObject(s, KindMesh, 1);
  return s.PolygonCount;
}

struct ClassifyCase {
  const char* name;
  bool facesBack;
  int32_t closed;
  float lightZ;  // light straight in front of (positive) or behind (negative) the square
  int32_t backFacing, visible;
  float flatLight;
};

class Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, FacingVisibilityAndFlatLight) {
  const ClassifyCase& c = GetParam();
  Renderer r = StandardRenderer();
  Scene s;
  const int32_t p = AddSquare(s, 255.5f, 207, 0, c.facesBack, c.closed);
  s.PolygonTable[p].FlatLight = -1;  // marker: an invisible polygon keeps it
  r.LightPosition[0] = 255.5f, r.LightPosition[1] = 207, r.LightPosition[2] = c.lightZ;
  ClassifyPolygon(r, s, p);
  EXPECT_EQ(s.PolygonTable[p].BackFacing, c.backFacing);
  EXPECT_EQ(s.PolygonTable[p].Visible, c.visible);
  EXPECT_FLOAT_EQ(s.PolygonTable[p].FlatLight, c.flatLight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Classify,
    ::testing::Values(ClassifyCase{"FrontLitSquarely", false, 1, 500, 0, 1, 1.0f},
                      ClassifyCase{"FrontLitFromBehind", false, 1, -500, 0, 1, 0.3f},
                      ClassifyCase{"ClosedBackFaceHidden", true, 1, 500, 1, 0, -1.0f},
                      // An open surface seen from behind is lit only from behind (the eye's side).
                      ClassifyCase{"OpenBackFaceLightOnEyeSide", true, 0, 500, 1, 1, 1.0f},
                      ClassifyCase{"OpenBackFaceLightOnFaceSide", true, 0, -500, 1, 1, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassifyPolygon, EdgeOnCountsAsFrontFacing) {
  Renderer r = StandardRenderer();
  Scene s;
  // A square in the plane x = 255.5 through the eye's line of sight: E . N = 0.
  BeginObject(s, KindMesh, 1);
  AddVertex(s, 255.5f, 217, -10);
  AddVertex(s, 255.5f, 217, 10);
  AddVertex(s, 255.5f, 197, 10);
  AddVertex(s, 255.5f, 197, -10);
  AddPolygon(s, 1, 2, 3, 4, 1, 1);
  EndObject(s, KindMesh, 1);
  s.PolygonTable[1].BackFacing = 1;
  ClassifyPolygon(r, s, 1);
  EXPECT_EQ(s.PolygonTable[1].BackFacing, 0);
  EXPECT_EQ(s.PolygonTable[1].Visible, 1);
}

TEST(ClassifyPolygon, CentroidAtTheEyeIsInvisible) {
  Renderer r = StandardRenderer();
  Scene s;
  const int32_t p = AddSquare(s, 255.5f, 207, 1000, false, 0);
  s.PolygonTable[p].BackFacing = 1;
  ClassifyPolygon(r, s, p);
  EXPECT_EQ(s.PolygonTable[p].Visible, 0);
  EXPECT_EQ(s.PolygonTable[p].BackFacing, 1);  // kept
}

TEST(SetLightPosition, RaisesStaleStagesExceptAllObjects) {
  Renderer r = StandardRenderer();
  Scene s;
  for (int i = 0; i < 4; ++i) AddSquare(s, 0, 0, 0, false, 1);
  s.ObjectTable[1].RenderStage = StageCurrent;
  s.ObjectTable[2].RenderStage = StageLightVertices;
  s.ObjectTable[3].RenderStage = StageProject;
  s.ObjectTable[4].RenderStage = StageCurrent;
  s.ObjectTable[4].Kind = KindAllObjects;
  SetLightPosition(r, s, 1, 2, 3);
  EXPECT_EQ(r.LightPosition[0], 1);
  EXPECT_EQ(r.LightPosition[1], 2);
  EXPECT_EQ(r.LightPosition[2], 3);
  EXPECT_EQ(s.ObjectTable[1].RenderStage, StageClassify);
  EXPECT_EQ(s.ObjectTable[2].RenderStage, StageClassify);
  EXPECT_EQ(s.ObjectTable[3].RenderStage, StageProject);
  EXPECT_EQ(s.ObjectTable[4].RenderStage, StageCurrent);
}

TEST(LightVertices, StoresRawCosineOfSmoothVerticesOnly) {
  Renderer r = StandardRenderer();
  Scene s;
  BeginObject(s, KindMesh, 1);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 1, 0, 0);
  AddVertex(s, 0, 1, 0);
  AddVertex(s, 5, 5, 5);  // used by no smooth polygon
  AddPolygon(s, 1, 2, 3, 0, 0, 0);
  EndObject(s, KindMesh, 1);
  r.LightPosition[0] = 0, r.LightPosition[1] = 0, r.LightPosition[2] = 100;
  s.VertexTable[4].VertexLight = 0.25f;
  LightVertices(r, s, 0);  // 0: the last object
  // The reversed corner order makes the normal point to +z, straight at the light.
  EXPECT_FLOAT_EQ(s.VertexTable[1].VertexNormal[2], 1);
  EXPECT_FLOAT_EQ(s.VertexTable[1].VertexLight, 1.0f);
  EXPECT_NEAR(s.VertexTable[2].VertexLight, 100 / std::sqrt(10001.0), 1e-6);
  EXPECT_FLOAT_EQ(s.VertexTable[4].VertexLight, 0.25f);
  r.LightPosition[2] = -100;  // a light that would turn every cosine to -1
  LightVertices(r, s, 2);     // outside the table: nothing
  LightVertices(r, s, -1);
  EXPECT_FLOAT_EQ(s.VertexTable[1].VertexLight, 1.0f);
}

// PhongColour at the origin of a square facing +z, red 255, green 128, blue 0, with light and eye
// placed to give the wanted cosines.
struct PhongCase {
  const char* name;
  double lightAngle;  // degrees from the normal, in the xz plane, towards +x
  double eyeAngle;    // degrees from the normal, in the xz plane, towards +x
  uint8_t red, green, blue;
};

class PhongTable : public ::testing::TestWithParam<PhongCase> {};

TEST_P(PhongTable, MatchesWorkedValues) {
  const PhongCase& c = GetParam();
  Renderer r = StandardRenderer();
  Scene s;
  const int32_t p = AddSquare(s, 0, 0, 0, false, 1, 50);
  SetPolygonColour(s, p, 255, 128, 0);
  const double kPi = 3.14159265358979323846;
  const double la = c.lightAngle * kPi / 180, ea = c.eyeAngle * kPi / 180;
  r.LightPosition[0] = static_cast<float>(300 * std::sin(la));
  r.LightPosition[1] = 0;
  r.LightPosition[2] = static_cast<float>(300 * std::cos(la));
  r.EyePoint[0] = static_cast<float>(300 * std::sin(ea));
  r.EyePoint[1] = 0;
  r.EyePoint[2] = static_cast<float>(300 * std::cos(ea));
  const float P[3] = {0, 0, 0};
  const float N[3] = {0, 0, 3};  // length is irrelevant
  const PixelColour got = PhongColour(r, s, p, P, N);
  EXPECT_EQ(got.Red, c.red);
  EXPECT_EQ(got.Green, c.green);
  EXPECT_EQ(got.Blue, c.blue);
}

// The mirror direction of a light at angle a is -a; cos(alpha) = 0.9 is 25.84193 degrees off it.
INSTANTIATE_TEST_SUITE_P(
    Worked, PhongTable,
    ::testing::Values(PhongCase{"FullDiffuseFullSpecular", 0, 0, 255, 242, 127},
                      PhongCase{"FullDiffuseNoSpecular", 0, 90, 229, 115, 0},
                      PhongCase{"HalfDiffuseSpecular09", 60, -60 + 25.841932763, 207, 131, 54},
                      PhongCase{"LightBehindSurface", 120, 0, 76, 38, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A lit square with an occluder between it and the light; the shadow lasts only while the scene
// has at most twelve user polygons.
TEST(PhongColour, ShadowOnlyInSmallScenes) {
  Renderer r = StandardRenderer();
  Scene s;
  const int32_t floor = AddSquare(s, 0, 0, 0, false, 1, 50);
  AddSquare(s, 0, 0, 100, false, 1, 5);
  SetPolygonColour(s, floor, 200, 100, 50);
  r.LightPosition[0] = 0, r.LightPosition[1] = 0, r.LightPosition[2] = 500;
  const float N[3] = {0, 0, 1};
  const float shaded[3] = {0, 0, 0}, open[3] = {30, 30, 0};
  auto isAmbient = [&](const float* P) {
    const PixelColour c = PhongColour(r, s, floor, P, N);
    return c.Red == 60 && c.Green == 30 && c.Blue == 15;
  };
  EXPECT_TRUE(isAmbient(shaded));
  EXPECT_FALSE(isAmbient(open));
  while (s.PolygonCount < ShadowPolygonLimit) AddSquare(s, 1000, 1000, 0, false, 1);
  EXPECT_TRUE(isAmbient(shaded));
  AddSquare(s, 1000, 1000, 0, false, 1);  // the thirteenth user polygon
  EXPECT_FALSE(isAmbient(shaded));
}

TEST(PhongColour, SaturatesAt255) {
  Renderer r = StandardRenderer();
  Scene s;
  const int32_t p = AddSquare(s, 0, 0, 0, false, 1, 50);  // white
  r.LightPosition[0] = 0, r.LightPosition[1] = 0, r.LightPosition[2] = 300;
  r.EyePoint[0] = 0, r.EyePoint[1] = 0, r.EyePoint[2] = 300;
  const float P[3] = {0, 0, 0}, N[3] = {0, 0, 1};
  const PixelColour c = PhongColour(r, s, p, P, N);
  EXPECT_EQ(c.Red, 255);
  EXPECT_EQ(c.Green, 255);
  EXPECT_EQ(c.Blue, 255);
}

}  // namespace
