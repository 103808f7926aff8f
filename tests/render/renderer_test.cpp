// The render pass: the five modes on the viewport bitmap, the highlight, the staged update and
// the mode switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <memory>

#include "primitives/builders.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/draw.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "render/view.h"
#include "scene/transforms.h"
#include "support/work_pool.h"

namespace {

constexpr ColourRef Red = MakeColourRef(255, 0, 0);

struct ModeChoice {
  const char* name;
  int32_t mode;
  int32_t projection;
};

const ModeChoice kModes[] = {{"WireframeOrthogonal", RenderModeWireframe, ProjectionOrthogonal},
                             {"WireframePerspective", RenderModeWireframe, ProjectionPerspective},
                             {"Flat", RenderModeFlat, ProjectionPerspective},
                             {"Gouraud", RenderModeGouraud, ProjectionPerspective},
                             {"Phong", RenderModePhong, ProjectionPerspective}};

// The start-up state: the gizmo as system prefix, flat shading, the light of the window creation.
struct StartupScene {
  Scene s;
  Renderer r;
  StartupScene() {
    InitialiseRenderer(r);
    SetLightPosition(r, s, 255.0f, 206.5f, 1000.0f);
    SetRenderMode(r, s, RenderModeFlat);
    BuildStartupScene(s);
  }
  void Choose(const ModeChoice& m) {
    SetProjection(r, m.projection);
    SetRenderMode(r, s, m.mode);
  }
  // A square of side 2 * half facing the eye (or away from it), in the plane z, centred on (x, y).
  int32_t Square(float x, float y, float z, float half, bool away, int32_t closed,
                 ColourRef colour = MakeColourRef(255, 255, 255)) {
    SetBuildColour(s, ColourRed(colour), ColourGreen(colour), ColourBlue(colour));
    BeginObject(s, KindMesh, closed);
    AddVertex(s, x - half, y + half, z);
    AddVertex(s, x + half, y + half, z);
    AddVertex(s, x + half, y - half, z);
    AddVertex(s, x - half, y - half, z);
    AddPolygon(s, 1, 2, 3, 4, away ? 0 : 1, 0);
    EndObject(s, KindMesh, 1);
    return s.ObjectCount;
  }
  int32_t Count(ColourRef c) const {
    int32_t n = 0;
    for (int32_t y = 0; y < r.ViewportBitmap.Height; ++y)
      for (int32_t x = 0; x < r.ViewportBitmap.Width; ++x) n += r.ViewportBitmap.GetPixel(x, y) == c;
    return n;
  }
  int32_t CountLit() const { return r.ViewportBitmap.Width * r.ViewportBitmap.Height - Count(0); }
};

class EveryMode : public ::testing::TestWithParam<ModeChoice> {};

TEST_P(EveryMode, SceneWithoutUserPolygonsIsBlack) {
  StartupScene f;
  f.Choose(GetParam());
  std::fill(f.r.ViewportBitmap.Bytes.begin(), f.r.ViewportBitmap.Bytes.end(), 0x55);
  RenderScene(f.r, f.s, 0, 1);
  EXPECT_EQ(f.CountLit(), 0);
}

TEST_P(EveryMode, DrawsACube) {
  StartupScene f;
  BuildCube(f.s);
  ScaleObject(f.s, 0, 100, 100, 100);
  TranslateObject(f.s, 0, 255, 206.5f, 0);
  RotateObject(f.s, 0, 30, 0, 1, 1, 0);
  f.Choose(GetParam());
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_GT(f.CountLit(), 500);
  if (GetParam().mode != RenderModeWireframe) {
    EXPECT_NE(f.r.ViewportBitmap.GetPixel(255, 207), 0u);  // the centre is covered
  }
  EXPECT_EQ(f.r.ViewportBitmap.GetPixel(5, 5), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// Every renderer setting changed between two frames shows in the second: it is the picture a
// renderer that had the setting from the start draws, and not the first picture. Settings read
// while drawing (the Phong weights and exponent) change nothing in the scene's tables, so a frame
// kept from the first would hide them; those read by a stage have their objects redone.
TEST(RenderScene, EachSettingChangedBetweenTwoFramesShowsInTheSecond) {
  struct Change {
    const char* name;
    int32_t mode;
    void (*apply)(Renderer& r, Scene& s);
    bool restage;  // read by a stage of the objects' view data, which is then redone
  };
  const Change changes[] = {
      {"mode", RenderModeGouraud, [](Renderer& r, Scene& s) { SetRenderMode(r, s, RenderModePhong); }, false},
      {"projection", RenderModeWireframe, [](Renderer& r, Scene&) { SetProjection(r, ProjectionOrthogonal); },
       false},
      {"eye point", RenderModePhong, [](Renderer& r, Scene&) { r.EyePoint[0] += 40; }, true},
      {"light position", RenderModeGouraud, [](Renderer& r, Scene&) { r.LightPosition[1] -= 300; }, true},
      {"ambient level", RenderModeFlat, [](Renderer& r, Scene&) { r.AmbientLevel = 0.1f; }, true},
      {"diffuse weight", RenderModePhong, [](Renderer& r, Scene&) { r.DiffuseWeight = 0.9f; }, false},
      {"specular weight", RenderModePhong, [](Renderer& r, Scene&) { r.SpecularWeight = 0.1f; }, false},
      {"specular exponent", RenderModePhong, [](Renderer& r, Scene&) { r.SpecularExponent = 2; }, false},
      {"view", RenderModeFlat,
       [](Renderer& r, Scene& s) {
         const float pan[3] = {12, -7, 0};
         SetView(r, s, 20, -10, 1.3f, pan);
       },
       false},
  };
  for (const Change& c : changes) {
    auto build = [&](StartupScene& f) {
      SetLightPosition(f.r, f.s, 100, 50, 600);
      BuildCube(f.s);
      ScaleObject(f.s, 0, 90, 90, 90);
      TranslateObject(f.s, 0, 255, 206.5f, 0);
      RotateObject(f.s, 0, 35, 0, 1, 1, 0);
      SetRenderMode(f.r, f.s, c.mode);
    };
    StartupScene twice, once;
    build(twice);
    build(once);
    RenderScene(twice.r, twice.s, 0, 0);
    const std::vector<uint8_t> first = twice.r.ViewportBitmap.Bytes;
    for (StartupScene* f : {&twice, &once}) {
      c.apply(f->r, f->s);
      if (c.restage) MarkAllForProjection(f->s);
    }
    RenderScene(twice.r, twice.s, 0, 0);
    RenderScene(once.r, once.s, 0, 0);
    EXPECT_TRUE(twice.r.ViewportBitmap.Bytes != first) << c.name << " changed nothing";
    EXPECT_TRUE(twice.r.ViewportBitmap.Bytes == once.r.ViewportBitmap.Bytes) << c.name;
  }
}

TEST(RenderScene, WireframeDrawsBackFacesShadedModesDoNot) {
  StartupScene f;
  f.Square(255.5f, 207, 0, 50, true, 1);
  for (const ModeChoice& m : kModes) {
    f.Choose(m);
    RenderScene(f.r, f.s, 0, 0);
    const bool wire = m.mode == RenderModeWireframe;
    EXPECT_EQ(f.Count(MakeColourRef(191, 191, 191)) > 0, wire) << m.name;
    EXPECT_EQ(f.CountLit() > 0, wire) << m.name;
  }
}

TEST(RenderScene, NearerPolygonCoversFartherInShadedModes) {
  StartupScene f;
  f.Square(255.5f, 207, 0, 60, false, 1, MakeColourRef(255, 0, 0));
  f.Square(255.5f, 207, 100, 20, false, 1, MakeColourRef(0, 0, 255));
  for (int32_t mode : {RenderModeFlat, RenderModeGouraud, RenderModePhong}) {
    SetRenderMode(f.r, f.s, mode);
    RenderScene(f.r, f.s, 0, 0);
    const ColourRef centre = f.r.ViewportBitmap.GetPixel(255, 207);
    EXPECT_GT(ColourBlue(centre), 200) << mode;
    EXPECT_LT(ColourRed(centre), ColourBlue(centre)) << mode;  // Phong adds a white highlight
    const ColourRef around = f.r.ViewportBitmap.GetPixel(255, 160);  // the far square around it
    EXPECT_GT(ColourRed(around), 200) << mode;
    EXPECT_LT(ColourBlue(around), ColourRed(around)) << mode;
  }
}

// Depth-buffered pictures are split into bands where the last picture's covered pixels balance:
// with a square filling most of the upper rows every split lies in the square's rows, the bands
// cover every row once, and the picture stays the one a single thread draws.
TEST(RenderScene, BandSplitFollowsTheCoveredRows) {
  StartupScene f;
  f.Square(255.5f, 310, 0, 95, false, 1);
  for (int32_t mode : {RenderModeGouraud, RenderModePhong}) {
    SetRenderMode(f.r, f.s, mode);
    RenderScene(f.r, f.s, 0, 0);
    int32_t top = f.r.ViewportHeight, bottom = -1;
    const int32_t W = f.r.ViewportWidth, H = f.r.ViewportHeight;
    for (int32_t y = 0; y < H; ++y) {
      int32_t written = 0;
      for (int32_t x = 0; x < W; ++x) written += f.r.DepthBuffer[static_cast<size_t>((H - 1 - y) * W + x)] > DepthFar;
      ASSERT_EQ(f.r.RowCoverage[static_cast<size_t>(y)], written) << mode << ", row " << y;
      if (written > 0) top = std::min(top, y), bottom = y;
    }
    ASSERT_LT(bottom, f.r.ViewportHeight / 2) << mode;  // the square is wholly in the upper half
    for (int32_t count = 2; count <= 4; ++count) {
      RowBand bands[MostBands];
      ASSERT_EQ(SplitIntoBands(f.r, true, count, bands), count);
      EXPECT_EQ(bands[0].First, 0) << mode;
      EXPECT_EQ(bands[count - 1].Last, H - 1) << mode;
      for (int32_t b = 1; b < count; ++b) {
        EXPECT_EQ(bands[b].First, bands[b - 1].Last + 1) << mode << ", band " << b;
        EXPECT_GT(bands[b].First, top) << mode << ", band " << b;
        EXPECT_LE(bands[b].First, bottom) << mode << ", band " << b;
      }
    }
    Renderer alone = f.r, shared = f.r;
    alone.Pool = std::make_shared<WorkPool>(1);
    shared.Pool = std::make_shared<WorkPool>(3);
    RenderScene(alone, f.s, 0, 0);
    RenderScene(shared, f.s, 0, 0);
    EXPECT_EQ(shared.ViewportBitmap.Bytes, alone.ViewportBitmap.Bytes) << mode;
  }
}

TEST(RenderScene, FlatColourIsChannelTimesFlatLight) {
  StartupScene f;
  const int32_t o = f.Square(255.5f, 207, 0, 50, false, 1, MakeColourRef(200, 100, 50));
  SetLightPosition(f.r, f.s, 255.5f, 207 + 1000, 0);  // grazing: cosine 0, ambient only
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.r.ViewportBitmap.GetPixel(255, 207), MakeColourRef(60, 30, 15));
  EXPECT_FLOAT_EQ(f.s.PolygonTable[f.s.ObjectTable[o].FirstPolygon].FlatLight, 0.3f);
}

struct HighlightCase {
  const char* name;
  int32_t selectedOffset;  // added to the object's index; -1000 means 0
  int32_t highlight;
  bool outlined;
};

class Highlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(Highlight, OutlinesOnlyAValidSelectionWhenOn) {
  const HighlightCase& c = GetParam();
  StartupScene f;
  const int32_t o = f.Square(255.5f, 207, 0, 50, false, 1);
  RenderScene(f.r, f.s, c.selectedOffset == -1000 ? 0 : o + c.selectedOffset, c.highlight);
  EXPECT_EQ(f.Count(Red) > 0, c.outlined);
}

INSTANTIATE_TEST_SUITE_P(Cases, Highlight,
                         ::testing::Values(HighlightCase{"Selected", 0, 1, true},
                                           HighlightCase{"NothingSelected", -1000, 1, false},
                                           HighlightCase{"BeyondObjectCount", 1, 1, false},
                                           HighlightCase{"HighlightOff", 0, 0, false},
                                           HighlightCase{"HighlightNotOne", 0, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderScene, HighlightSkipsInvisiblePolygonsExceptInWireframe) {
  StartupScene f;
  // One closed object: a square facing the eye on the left and one facing away on the right.
  BeginObject(f.s, KindMesh, 1);
  for (float cx : {155.5f, 355.5f}) {
    AddVertex(f.s, cx - 40, 247, 0);
    AddVertex(f.s, cx + 40, 247, 0);
    AddVertex(f.s, cx + 40, 167, 0);
    AddVertex(f.s, cx - 40, 167, 0);
  }
  AddPolygon(f.s, 1, 2, 3, 4, 1, 1);
  AddPolygon(f.s, 5, 6, 7, 8, 0, 1);
  EndObject(f.s, KindMesh, 1);
  const int32_t o = f.s.ObjectCount;
  auto redOnRight = [&] {
    for (int32_t y = 0; y < 414; ++y)
      for (int32_t x = 256; x < 511; ++x)
        if (f.r.ViewportBitmap.GetPixel(x, y) == Red) return true;
    return false;
  };
  for (int32_t mode : {RenderModeFlat, RenderModeGouraud, RenderModePhong}) {
    SetRenderMode(f.r, f.s, mode);
    RenderScene(f.r, f.s, o, 1);
    EXPECT_GT(f.Count(Red), 0) << mode;
    EXPECT_FALSE(redOnRight()) << mode;
  }
  SetRenderMode(f.r, f.s, RenderModeWireframe);
  RenderScene(f.r, f.s, o, 1);
  EXPECT_TRUE(redOnRight());
}

TEST(PrepareFrame, StagesFollowTheMode) {
  StartupScene f;
  const int32_t o = f.Square(255.5f, 207, 0, 50, false, 1);
  const int32_t system = 2;  // a gizmo ring keeps whatever it had
  f.s.ObjectTable[system].RenderStage = StageProject;
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageLightVertices);  // flat stops before vertex light
  SetRenderMode(f.r, f.s, RenderModePhong);
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageLightVertices);
  f.s.VertexTable[f.s.ObjectTable[o].FirstVertex].VertexLight = -5;
  SetRenderMode(f.r, f.s, RenderModeGouraud);  // from Phong: no re-projection
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageLightVertices);
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageCurrent);  // Gouraud lit the vertices now
  EXPECT_GT(f.s.VertexTable[f.s.ObjectTable[o].FirstVertex].VertexLight, 0.9f);
  SetRenderMode(f.r, f.s, RenderModeWireframe);
  SetProjection(f.r, ProjectionOrthogonal);
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageProject);
  SetProjection(f.r, ProjectionPerspective);
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageClassify);
  EXPECT_EQ(f.s.ObjectTable[system].RenderStage, StageProject);
}

TEST(PrepareFrame, ContainersKeepTheirStage) {
  StartupScene f;
  BeginObject(f.s, KindGroup, 1);
  const int32_t group = f.s.ObjectCount;
  const int32_t member = f.Square(255.5f, 207, 0, 50, false, 1);
  EndObject(f.s, KindGroup, 0);
  SetRenderMode(f.r, f.s, RenderModeGouraud);
  f.s.ObjectTable[group].RenderStage = StageProject;
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.ObjectTable[member].RenderStage, StageCurrent);
  EXPECT_EQ(f.s.ObjectTable[group].RenderStage, StageProject);
}

TEST(PrepareFrame, OrthogonalThenShadedStillProjectsInPerspective) {
  StartupScene f;
  const int32_t o = f.Square(455.5f, 207, 0, 20, false, 1);
  const int32_t v = f.s.ObjectTable[o].FirstVertex + 1;  // corner (475.5, 227, 0)
  SetProjection(f.r, ProjectionOrthogonal);
  SetRenderMode(f.r, f.s, RenderModeWireframe);
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.VertexTable[v].ScreenX, 475);
  SetRenderMode(f.r, f.s, RenderModeFlat);
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.r.Projection, ProjectionOrthogonal);
  EXPECT_EQ(f.s.VertexTable[v].ScreenX, 470);  // perspective pulls it towards the centre
}

TEST(SetRenderMode, EnteringSmoothShadingRecomputesVertexNormals) {
  StartupScene f;
  const int32_t o = f.Square(255.5f, 207, 0, 50, false, 1);
  const int32_t v = f.s.ObjectTable[o].FirstVertex;
  const int32_t sv = 1;  // a system vertex is left alone
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_FALSE(f.s.KeepVertexNormals);
  f.s.VertexTable[v].VertexNormal[2] = 7;
  f.s.VertexTable[sv].VertexNormal[2] = 7;
  SetRenderMode(f.r, f.s, RenderModeGouraud);
  EXPECT_TRUE(f.s.KeepVertexNormals);
  EXPECT_FLOAT_EQ(f.s.VertexTable[v].VertexNormal[2], 1);
  EXPECT_FLOAT_EQ(f.s.VertexTable[sv].VertexNormal[2], 7);
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageProject);

  RenderScene(f.r, f.s, 0, 0);
  f.s.VertexTable[v].VertexNormal[2] = 7;
  SetRenderMode(f.r, f.s, RenderModePhong);  // between smooth modes: nothing recomputed
  EXPECT_FLOAT_EQ(f.s.VertexTable[v].VertexNormal[2], 7);
  EXPECT_EQ(f.s.ObjectTable[o].RenderStage, StageCurrent);
  SetRenderMode(f.r, f.s, RenderModeFlat);
  EXPECT_FALSE(f.s.KeepVertexNormals);
  SetRenderMode(f.r, f.s, 99);  // not a mode
  EXPECT_EQ(f.r.RenderMode, RenderModeFlat);
}

// An opened project keeps the view data stored with its objects. Pixel positions that no
// projection gives (a damaged file) must still draw in bounded time and without overflow: the
// flat fill covers the view, the depth-buffered fills leave such a polygon out.
TEST(RenderScene, StoredScreenPositionsAtTheIntegerLimits) {
  StartupScene f;
  const int32_t o = f.Square(255.5f, 207, 0, 50, false, 1);
  RenderScene(f.r, f.s, 0, 0);
  const SceneObject& obj = f.s.ObjectTable[o];
  constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
  const PixelPoint corners[4] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
  const int32_t all = 511 * 414;
  for (int32_t mode : {RenderModeFlat, RenderModeGouraud, RenderModePhong}) {
    SetRenderMode(f.r, f.s, mode);
    RenderScene(f.r, f.s, 0, 0);
    // As loaded: nothing stale, so the next frame draws the stored positions as they are.
    f.s.ObjectTable[o].RenderStage = StageCurrent;
    for (int32_t i = 0; i < 4; ++i) {
      f.s.VertexTable[obj.FirstVertex + i].ScreenX = corners[i].x;
      f.s.VertexTable[obj.FirstVertex + i].ScreenY = corners[i].y;
    }
    RenderScene(f.r, f.s, o, 1);
    if (mode == RenderModeFlat)
      EXPECT_EQ(f.Count(MakeColourRef(255, 255, 255)), all);
    else
      EXPECT_EQ(f.CountLit(), 0) << mode;  // the outline runs outside the view too
  }
}

TEST(InitialiseRenderer, SetsUpTheViewport) {
  Renderer r;
  ASSERT_EQ(InitialiseRenderer(r), 1);
  EXPECT_EQ(r.ViewportWidth, 511);
  EXPECT_EQ(r.ViewportHeight, 414);
  EXPECT_FLOAT_EQ(r.EyePoint[0], 255.5f);
  EXPECT_FLOAT_EQ(r.EyePoint[1], 207.0f);
  EXPECT_FLOAT_EQ(r.EyePoint[2], 1000.0f);
  EXPECT_FLOAT_EQ(r.LightPosition[0], 255.5f);
  EXPECT_EQ(r.RowPadding, 3);
  EXPECT_EQ(r.FrameBuffer.Stride, 3 * 511 + r.RowPadding);
  EXPECT_EQ(r.FrameBuffer.Bytes.size(), 635904u);
  EXPECT_EQ(r.ViewportBitmap.Bytes.size(), 635904u);
  EXPECT_EQ(r.DepthBuffer.size(), 511u * 414u);
  EXPECT_EQ(r.DepthClearRow.size(), 511u);
  EXPECT_EQ(r.DepthClearRow[510], DepthFar);
  EXPECT_EQ(r.Projection, ProjectionPerspective);
  EXPECT_EQ(r.RenderMode, RenderModeWireframe);
  EXPECT_FLOAT_EQ(r.AmbientLevel, 0.3f);
  EXPECT_FLOAT_EQ(r.DiffuseWeight, 0.6f);
  EXPECT_FLOAT_EQ(r.SpecularWeight, 0.5f);
  EXPECT_EQ(r.SpecularExponent, 8);
  Renderer empty;
  EXPECT_EQ(InitialiseRenderer(empty, 100, 0, 99, 413), 0);
}

}  // namespace
