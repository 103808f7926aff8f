// The user's view: a turned view shows the side of the scene it is turned to, picks what it shows,
// zooms about the point under the mouse, and a round trip through any view back home renders and
// stores exactly what the home view did before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/camera.h"
#include "render/picking.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "render/view.h"
#include "scene/transforms.h"
#include "support/mesh_fixtures.h"

namespace {

constexpr float NoPan[3] = {0, 0, 0};
constexpr int32_t ShadedModes[] = {RenderModeFlat, RenderModeGouraud, RenderModePhong};

struct ViewScene {
  std::unique_ptr<Scene> s = NewScene();
  Renderer r;
  ViewScene() {
    InitialiseRenderer(r);
    SetLightPosition(r, *s, 255.0f, 206.5f, 1000.0f);
    SetRenderMode(r, *s, RenderModeFlat);
  }
  // A white cube of side 160 about the viewport centre at depth 0, one face (0 +z, 1 -z, 2 +x,
  // 3 -x, 4 +y, 5 -y as AddTestBox orders them) painted pure red.
  void AddCubeWithRedFace(int32_t face) {
    SetBuildColour(*s, 255, 255, 255);
    const int32_t o = AddTestBox(*s, {175, 126.5f, -80}, {335, 286.5f, 80});
    SetPolygonColour(*s, s->ObjectTable[o].FirstPolygon + face, 255, 0, 0);
  }
  ColourRef Centre() { return r.ViewportBitmap.GetPixel(255, 207); }
};

struct TurnedFace {
  const char* Name;
  float Yaw, Pitch;
  int32_t Face;  // the face that must fill the viewport centre
};

void PrintTo(const TurnedFace& t, std::ostream* os) { *os << t.Name; }

class TurnedViewShowsFace : public ::testing::TestWithParam<TurnedFace> {};

// The expectation comes from the geometry alone: turned 90 degrees to the right about the vertical
// axis the view looks at the scene's left (-x) side, and so on. Only the face under test is red.
TEST_P(TurnedViewShowsFace, ItsColourFillsTheViewportCentreInEveryShadedMode) {
  const TurnedFace& t = GetParam();
  for (int32_t mode : ShadedModes) {
    ViewScene v;
    v.AddCubeWithRedFace(t.Face);
    SetRenderMode(v.r, *v.s, mode);
    SetView(v.r, *v.s, t.Yaw, t.Pitch, 1.0f, NoPan);
    RenderScene(v.r, *v.s, 0, 0);
    const ColourRef c = v.Centre();
    // White faces give equal channels; the red face keeps red above the others (a Phong
    // highlight adds the same white to all three).
    EXPECT_GT(ColourRed(c), ColourGreen(c)) << mode;
    EXPECT_EQ(ColourGreen(c), ColourBlue(c)) << mode;
    // Picking agrees with the picture.
    EXPECT_EQ(PickPolygon(v.r, *v.s, 255, 207, 0).Polygon, 1 + t.Face) << mode;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, TurnedViewShowsFace,
    ::testing::Values(TurnedFace{"Home_Front", 0, 0, 0}, TurnedFace{"Yaw90_LeftSide", 90, 0, 3},
                      TurnedFace{"YawMinus90_RightSide", -90, 0, 2},
                      TurnedFace{"Yaw180_Back", 180, 0, 1}, TurnedFace{"Pitch90_Top", 0, 90, 4},
                      TurnedFace{"PitchMinus90_Bottom", 0, -90, 5},
                      TurnedFace{"Yaw90Pitch90_Top", 90, 90, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(UserView, AtHomeTheRedLeftSideIsNotSeen) {
  ViewScene v;
  v.AddCubeWithRedFace(3);
  RenderScene(v.r, *v.s, 0, 0);
  EXPECT_EQ(ColourGreen(v.Centre()), ColourRed(v.Centre()));
  EXPECT_TRUE(ViewAtHome(v.r));
}

// A random scene of boxes, some open, in random colours, with random light.
void AddRandomScene(ViewScene& v, std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-100, 600), size(10, 150), depth(-300, 300);
  std::uniform_int_distribution<int32_t> byte(0, 255), count(3, 12);
  const int32_t n = count(rng);
  for (int32_t k = 0; k < n; ++k) {
    SetBuildColour(*v.s, byte(rng), byte(rng), byte(rng));
    const float x = pos(rng), y = pos(rng), z = depth(rng), w = size(rng);
    const int32_t o = AddTestBox(*v.s, {x, y, z}, {x + w, y + w * 0.7f, z + w * 1.3f}, k % 2);
    if (k % 3 == 0) v.s->ObjectTable[o].Closed = 0;
    RotateObject(*v.s, o, pos(rng), 0, 0.3f, 1, 0.2f);
  }
  SetLightPosition(v.r, *v.s, pos(rng), pos(rng), 400 + pos(rng));
}

struct Tables {
  std::vector<MeshVertex> vertices;
  std::vector<MeshPolygon> polygons;
  std::vector<SceneObject> objects;
  explicit Tables(const Scene& s)
      : vertices(s.VertexTable.begin(), s.VertexTable.begin() + s.VertexCount + 1),
        polygons(s.PolygonTable.begin(), s.PolygonTable.begin() + s.PolygonCount + 1),
        objects(s.ObjectTable.begin(), s.ObjectTable.begin() + s.ObjectCount + 1) {
    // An invisible polygon keeps the flat light of the last view that showed it, by design.
    for (MeshPolygon& q : polygons)
      if (q.Visible != 1) q.FlatLight = 0;
  }
  bool operator==(const Tables& o) const {
    auto same = [](const auto& a, const auto& b) {
      return a.size() == b.size() &&
             std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
    };
    return same(vertices, o.vertices) && same(polygons, o.polygons) && same(objects, o.objects);
  }
};

// Orbit, zoom and pan anywhere and come back: every pixel, every pick and every table byte is as
// the home view left them, in every mode. The home view itself is pinned by the golden pictures.
TEST(UserView, RoundTripThroughAnyViewBackHomeIsExact) {
  std::mt19937 rng(1311);
  std::uniform_real_distribution<float> angle(-400, 400), zoom(0.05f, 12), pan(-300, 300);
  const int32_t modes[5][2] = {{RenderModeWireframe, ProjectionOrthogonal},
                               {RenderModeWireframe, ProjectionPerspective},
                               {RenderModeFlat, 1},
                               {RenderModeGouraud, 1},
                               {RenderModePhong, 1}};
  for (int32_t round = 0; round < 12; ++round) {
    for (const auto& m : modes) {
      ViewScene v;
      std::mt19937 sceneRng(round);
      AddRandomScene(v, sceneRng);
      SetProjection(v.r, m[1]);
      SetRenderMode(v.r, *v.s, m[0]);
      RenderScene(v.r, *v.s, 1, 1);
      const std::vector<uint8_t> home = v.r.ViewportBitmap.Bytes;
      const PickResult homePick = PickPolygon(v.r, *v.s, 200, 150, 0);
      const Tables homeTables(*v.s);  // after the pick, which re-sorts in wireframe

      const float p[3] = {pan(rng), pan(rng), pan(rng)};
      SetView(v.r, *v.s, angle(rng), angle(rng), zoom(rng), p);
      RenderScene(v.r, *v.s, 1, 1);
      PickPolygon(v.r, *v.s, 200, 150, 0);
      ResetView(v.r, *v.s);
      RenderScene(v.r, *v.s, 1, 1);
      const PickResult pick = PickPolygon(v.r, *v.s, 200, 150, 0);

      EXPECT_TRUE(v.r.ViewportBitmap.Bytes == home) << round << " mode " << m[0];
      EXPECT_TRUE(Tables(*v.s) == homeTables) << round << " mode " << m[0];
      EXPECT_EQ(pick.Polygon, homePick.Polygon) << round << " mode " << m[0];
    }
  }
}

TEST(UserView, TransformAndItsInverseMeet) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> angle(-180, 180), zoom(0.1f, 10), coord(-500, 500);
  const float pivot[3] = {255, 206.5f, 0};
  for (int32_t k = 0; k < 200; ++k) {
    const float pan[3] = {coord(rng), coord(rng), coord(rng)};
    const ViewTransform t = MakeViewTransform(angle(rng), angle(rng), zoom(rng), pan, pivot);
    ASSERT_FALSE(t.Home);
    const float p[3] = {coord(rng), coord(rng), coord(rng)};
    float q[3], back[3], d[3], dBack[3];
    ViewPoint(t, p, q);
    WorldPoint(t, q, back);
    ViewDirection(t, p, d);
    WorldDirection(t, d, dBack);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(back[i], p[i], 0.02f);
      EXPECT_NEAR(dBack[i], p[i], 0.01f);
    }
    // The pivot, moved by the pan, is what sits at the pivot on the screen.
    const float pivotInWorld[3] = {pivot[0] - pan[0], pivot[1] - pan[1], pivot[2] - pan[2]};
    ViewPoint(t, pivotInWorld, q);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], pivot[i], 0.02f);
  }
}

TEST(UserView, OnlyTheIdentityIsHome) {
  const float pivot[3] = {255, 206.5f, 0}, pan[3] = {0, 0, 0}, moved[3] = {0, 0, 1};
  EXPECT_TRUE(MakeViewTransform(0, 0, 1, pan, pivot).Home);
  EXPECT_FALSE(MakeViewTransform(0.25f, 0, 1, pan, pivot).Home);
  EXPECT_FALSE(MakeViewTransform(0, -0.25f, 1, pan, pivot).Home);
  EXPECT_FALSE(MakeViewTransform(0, 0, 1.1f, pan, pivot).Home);
  EXPECT_FALSE(MakeViewTransform(0, 0, 1, moved, pivot).Home);
}

TEST(UserView, AnglesWrapAndZoomIsHeldToItsRange) {
  ViewScene v;
  SetView(v.r, *v.s, 540.0f, -190.0f, 50.0f, NoPan);
  EXPECT_EQ(v.r.Camera.Yaw, -180.0f);
  EXPECT_EQ(v.r.Camera.Pitch, 170.0f);
  EXPECT_EQ(v.r.Camera.Zoom, MaxZoom);
  SetView(v.r, *v.s, 360.0f, 720.0f, 1.0f, NoPan);  // a whole turn is home again
  EXPECT_TRUE(ViewAtHome(v.r));
  OrbitView(v.r, *v.s, 40, -20);
  EXPECT_EQ(v.r.Camera.Yaw, 10.0f);
  EXPECT_EQ(v.r.Camera.Pitch, -5.0f);
  OrbitView(v.r, *v.s, -40, 20);
  EXPECT_TRUE(ViewAtHome(v.r));
}

TEST(UserView, ChangingTheViewMarksEveryObjectForProjectionButSettingTheSameDoesNot) {
  ViewScene v;
  AddTestBox(*v.s, {0, 0, 0}, {10, 10, 10});
  RenderScene(v.r, *v.s, 0, 0);
  ASSERT_EQ(v.s->ObjectTable[1].RenderStage, StageLightVertices);
  ResetView(v.r, *v.s);
  EXPECT_EQ(v.s->ObjectTable[1].RenderStage, StageLightVertices);
  OrbitView(v.r, *v.s, 4, 0);
  EXPECT_EQ(v.s->ObjectTable[1].RenderStage, StageProject);
}

struct WheelCase {
  float X, Y;
  int32_t Notches;
};

class ZoomKeepsPointUnderMouse : public ::testing::TestWithParam<WheelCase> {};

TEST_P(ZoomKeepsPointUnderMouse, AtDepthZero) {
  ViewScene v;
  const float pan[3] = {12, -30, 5};
  SetView(v.r, *v.s, 30, -20, 1.5f, pan);
  const WheelCase& w = GetParam();
  const float under[3] = {w.X, 413.0f - w.Y, 0.0f};
  float world[3], after[3];
  WorldPoint(v.r.Camera.Transform, under, world);
  const float before = v.r.Camera.Zoom;
  ZoomView(v.r, *v.s, w.Notches, w.X, w.Y);
  EXPECT_NEAR(v.r.Camera.Zoom, std::clamp(static_cast<float>(before * std::pow(1.1, w.Notches)), 0.1f, 10.0f),
              1e-3f * v.r.Camera.Zoom);
  ViewPoint(v.r.Camera.Transform, world, after);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i], under[i], 0.05f) << i;
}

INSTANTIATE_TEST_SUITE_P(Wheel, ZoomKeepsPointUnderMouse,
                         ::testing::Values(WheelCase{255, 206.5f, 1}, WheelCase{10, 20, 3},
                                           WheelCase{500, 400, -2}, WheelCase{100, 300, 40},
                                           WheelCase{400, 30, -40}));

TEST(UserView, LightStaysInTheWorld) {
  // The right (+x) side, hidden at home, seen turned to the right: lit by the world light to the
  // right of and behind the cube, cosine 565 / |(565, 0, -1000)| at the side's centroid.
  ViewScene v;
  v.AddCubeWithRedFace(2);
  SetLightPosition(v.r, *v.s, 900, 206.5f, -1000);
  SetView(v.r, *v.s, -90, 0, 1, NoPan);
  RenderScene(v.r, *v.s, 0, 0);
  const float level = 565.0f / std::sqrt(565.0f * 565.0f + 1000.0f * 1000.0f) + 0.3f;
  EXPECT_NEAR(v.s->PolygonTable[3].FlatLight, level, 1e-6f);
  EXPECT_EQ(ColourRed(v.Centre()), TruncateColour(255 * v.s->PolygonTable[3].FlatLight));
  EXPECT_EQ(v.r.LightPosition[0], 900.0f);
  EXPECT_EQ(v.r.LightPosition[2], -1000.0f);
}

}  // namespace
