// The depth sort's exact quicksort steps and picking by projected outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "render/camera.h"
#include "render/draw.h"
#include "render/picking.h"
#include "render/renderer.h"
#include "scene/scene.h"

namespace {

// A scene of n bare triangles (no system prefix) whose eye distances are the given keys.
Scene SceneWithKeys(const std::vector<float>& keys) {
  // Every polygon reuses the same three corner vertices; only the eye distance set below differs,
  // so the sort sees nothing but the keys.
  Scene s;
  BeginObject(s, KindMesh, 1);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 1, 0, 0);
  AddVertex(s, 0, 1, 0);
  for (float k : keys) {
    // A fourth index of 0 makes a triangle, as the PickScene helper also shows by passing 0 for
    // three corners.
    AddPolygon(s, 1, 2, 3, 0, 1, 0);
    // PolygonCount is the 1-based index of the polygon just added, so key k of the list lands on
    // polygon k.
    s.PolygonTable[s.PolygonCount].EyeDistance = k;
  }
  EndObject(s, KindMesh, 1);
  // An identity draw order means each entry read back afterwards names the polygon whose key was
  // sorted into that position.
  for (int32_t k = 1; k <= s.PolygonCount; ++k) s.PolygonTable[k].DrawOrder = k;
  return s;
}

std::vector<int32_t> Order(const Scene& s) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= s.PolygonCount; ++k) out.push_back(s.PolygonTable[k].DrawOrder);
  return out;
}

// The sort is not stable: two equal keys trade places, turning the order 1, 2 into 2, 1.
TEST(SortDrawOrder, TwoEqualKeysAreExchangedOnce) {
  Scene s = SceneWithKeys({5, 5});
  SortDrawOrder(s, 1, 2);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{2, 1}));
}

// With three equal keys only the outer two are exchanged; the middle entry stays in position 2.
TEST(SortDrawOrder, ThreeEqualKeysSwapTheEnds) {
  Scene s = SceneWithKeys({5, 5, 5});
  SortDrawOrder(s, 1, 3);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{3, 2, 1}));
}

TEST(SortDrawOrder, RangeOfOneOrNoneIsUnchanged) {
  Scene s = SceneWithKeys({1, 9, 4});
  // A range whose low and high bounds are equal, or reversed as on the next line, must leave the
  // order untouched.
  SortDrawOrder(s, 2, 2);
  SortDrawOrder(s, 3, 1);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{1, 2, 3}));
}

TEST(SortDrawOrder, SortsOnlyItsRangeFarthestFirst) {
  Scene s = SceneWithKeys({1, 9, 4, 7, 3, 0.5f});
  // Positions 2 to 5 hold keys 9, 4, 7 and 3, so farthest first gives polygons 2, 4, 3, 5, while
  // positions 1 and 6 keep polygons 1 and 6.
  SortDrawOrder(s, 2, 5);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{1, 2, 4, 3, 5, 6}));
}

TEST(SortDrawOrder, LargeRandomRangeIsADescendingPermutation) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> key(0, 400);  // many ties
  std::vector<float> keys(5000);
  for (float& k : keys) k = static_cast<float>(key(rng));
  Scene s = SceneWithKeys(keys);
  SortDrawOrder(s, 1, s.PolygonCount);
  std::vector<int32_t> order = Order(s);
  // Keys are indexed from 0 and polygons from 1, hence the minus one when a draw-order entry is
  // used to look up its key.
  for (size_t k = 1; k < order.size(); ++k)
    ASSERT_GE(keys[order[k - 1] - 1], keys[order[k] - 1]) << "position " << k;
  // Sorting the draw order and matching it to 1..n proves that no polygon was lost or duplicated.
  std::sort(order.begin(), order.end());
  for (size_t k = 0; k < order.size(); ++k) ASSERT_EQ(order[k], static_cast<int32_t>(k + 1));
}

// Polygons with hand-set pixel corners, drawn in the given order (last = nearest).
struct PickScene {
  Scene s;
  Renderer r;
  PickScene() {
    InitialiseRenderer(r);
    // The mode is set directly rather than through SetRenderMode, so no visibility pass runs over
    // the hand-built polygons.
    r.RenderMode = RenderModeFlat;
  }
  // Appends an object with one polygon whose projected corners are given; returns the polygon.
  int32_t Add(std::initializer_list<PixelPoint> corners, int32_t kind = KindMesh) {
    BeginObject(s, kind, 1);
    // The world positions are placeholders; picking reads only the screen corners written below,
    // and no projection runs to overwrite them.
    for (size_t i = 0; i < corners.size(); ++i) AddVertex(s, 0, 0, 0);
    AddPolygon(s, 1, 2, 3, corners.size() == 4 ? 4 : 0, 1, 0);
    EndObject(s, kind, 1);
    // The new object's vertices start at FirstVertex, so the corners are written onto exactly the
    // vertices that were just added.
    int32_t v = s.ObjectTable[s.ObjectCount].FirstVertex;
    for (const PixelPoint& c : corners) {
      s.VertexTable[v].ScreenX = c.x;
      s.VertexTable[v].ScreenY = c.y;
      ++v;
    }
    const int32_t p = s.PolygonCount;
    // Each polygon takes the draw position equal to its own number, so a later Add is nearer; it
    // is also marked visible so the shaded-mode search considers it.
    s.PolygonTable[p].DrawOrder = p;
    s.PolygonTable[p].Visible = 1;
    return p;
  }
};

struct PointCase {
  const char* name;
  float x, y;
  int32_t hit;
};

class PickSquare : public ::testing::TestWithParam<PointCase> {};

TEST_P(PickSquare, EitherWinding) {
  const PointCase& c = GetParam();
  // Both clockwise and anticlockwise outlines must give the same answer, so the containment test
  // cannot depend on winding.
  for (bool reversed : {false, true}) {
    PickScene f;
    const int32_t p = reversed ? f.Add({{10, 10}, {10, 20}, {20, 20}, {20, 10}})
                               : f.Add({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    const PickResult got = PickPolygon(f.r, f.s, c.x, c.y, 0);
    EXPECT_EQ(got.Polygon, c.hit ? p : 0) << (reversed ? "reversed" : "forward");
  }
}

// Edges and vertices count as inside; the point (25, 10) lies on the line of the top edge but past
// its corner at (20, 10), so it misses.
INSTANTIATE_TEST_SUITE_P(Cases, PickSquare,
                         ::testing::Values(PointCase{"Inside", 15, 15, 1}, PointCase{"OnEdge", 10, 15, 1},
                                           PointCase{"OnVertex", 20, 20, 1},
                                           PointCase{"Outside", 25, 15, 0},
                                           PointCase{"OnEdgeLineBeyondCorner", 25, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PickPolygon, ZeroAreaOutlineIsNeverHit) {
  PickScene f;
  // Three collinear corners enclose no area, so even a point lying on the segment is not a hit.
  f.Add({{10, 10}, {20, 10}, {30, 10}});
  EXPECT_EQ(PickPolygon(f.r, f.s, 15, 10, 0).Polygon, 0);
}

TEST(PickPolygon, MissReturnsFourZeros) {
  PickScene f;
  f.Add({{10, 10}, {20, 10}, {20, 20}});
  const PickResult got = PickPolygon(f.r, f.s, 100, 100, 0);
  EXPECT_EQ(got.Group, 0);
  EXPECT_EQ(got.Polygon, 0);
  EXPECT_EQ(got.Object, 0);
  EXPECT_EQ(got.Kind, 0);
  Scene empty;
  // An empty scene, with no polygons at all, also yields no hit.
  EXPECT_EQ(PickPolygon(f.r, empty, 0, 0, 0).Polygon, 0);
}

TEST(PickPolygon, ReportsGroupObjectAndKind) {
  PickScene f;
  BeginObject(f.s, KindGroup, 1);
  f.Add({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, KindMesh);
  const int32_t member = f.s.ObjectCount;
  EndObject(f.s, KindGroup, 0);
  // The kind is changed after EndObject, and the pick reports this current kind rather than the
  // one the object was built with.
  f.s.ObjectTable[member].Kind = KindJointLink;
  const PickResult got = PickPolygon(f.r, f.s, 25, 25, 0);
  EXPECT_EQ(got.Group, 1);
  EXPECT_EQ(got.Polygon, 1);
  EXPECT_EQ(got.Object, member);
  EXPECT_EQ(got.Kind, KindJointLink);
}

TEST(PickPolygon, LaterDrawOrderPositionWinsAndInvisibleIsSkipped) {
  PickScene f;
  const int32_t a = f.Add({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  const int32_t b = f.Add({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  EXPECT_EQ(PickPolygon(f.r, f.s, 25, 25, 0).Polygon, b);
  // Swapping the two entries makes polygon a the last drawn, so it now wins at the shared point.
  f.s.PolygonTable[1].DrawOrder = b, f.s.PolygonTable[2].DrawOrder = a;
  EXPECT_EQ(PickPolygon(f.r, f.s, 25, 25, 0).Polygon, a);
  // Once the last-drawn polygon is invisible, the search falls through to the one drawn before it.
  f.s.PolygonTable[a].Visible = 0;
  EXPECT_EQ(PickPolygon(f.r, f.s, 25, 25, 0).Polygon, b);
}

TEST(PickPolygon, SystemOnlySearchesThePrefix) {
  PickScene f;
  const int32_t system = f.Add({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  // The first object, its one polygon and its four vertices are declared the system prefix before
  // the user polygon is added.
  f.s.SystemObjectCount = 1, f.s.SystemPolygonCount = 1, f.s.SystemVertexCount = 4;
  const int32_t user = f.Add({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  EXPECT_EQ(PickPolygon(f.r, f.s, 25, 25, 1).Polygon, system);
  EXPECT_EQ(PickPolygon(f.r, f.s, 25, 25, 0).Polygon, user);
}

TEST(PickPolygon, InvisibleDialPolygonIsPickedOnlyInWireframe) {
  PickScene f;
  const int32_t system = f.Add({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  f.s.SystemObjectCount = 1, f.s.SystemPolygonCount = 1, f.s.SystemVertexCount = 4;
  f.s.PolygonTable[system].Visible = 0;
  EXPECT_EQ(PickPolygon(f.r, f.s, 25, 25, 1).Polygon, 0);
  f.r.RenderMode = RenderModeWireframe;
  // In wireframe mode the invisible system polygon is still hit, yet its Visible flag is left at
  // 0.
  EXPECT_EQ(PickPolygon(f.r, f.s, 25, 25, 1).Polygon, system);
  EXPECT_EQ(f.s.PolygonTable[system].Visible, 0);  // the dial's polygons are not re-classified
}

// Real geometry: a closed square facing away from the eye in front of a square facing it.
struct DepthScene {
  Scene s;
  Renderer r;
  int32_t front = 0, back = 0;
  DepthScene() {
    InitialiseRenderer(r);
    back = AddSquare(0, false);
    front = AddSquare(100, true);  // nearer, but facing away
  }
  int32_t AddSquare(float z, bool away) {
    BeginObject(s, KindMesh, 1);
    AddVertex(s, 205.5f, 257, z);
    AddVertex(s, 305.5f, 257, z);
    AddVertex(s, 305.5f, 157, z);
    AddVertex(s, 205.5f, 157, z);
    AddPolygon(s, 1, 2, 3, 4, away ? 0 : 1, 1);
    EndObject(s, KindMesh, 1);
    return s.PolygonCount;
  }
};

TEST(PickPolygon, WireframePicksHiddenPolygonsNearestFirst) {
  DepthScene f;
  f.r.RenderMode = RenderModeWireframe;
  // Projecting without a full render leaves visibility unclassified, so the nearer, away-facing
  // square covers the pick point.
  ProjectObject(f.r, f.s, 1);
  ProjectObject(f.r, f.s, 2);
  EXPECT_EQ(PickPolygon(f.r, f.s, 255, 207, 0).Polygon, f.front);
  // The pick only reads the scene; the object's render stage stays where projection left it.
  EXPECT_EQ(f.s.ObjectTable[1].RenderStage, StageProject);  // stages untouched
}

TEST(PickPolygon, ShadedModesNeverPickClosedBackFaces) {
  DepthScene f;
  SetRenderMode(f.r, f.s, RenderModeFlat);
  // A flat render marks the away-facing front square invisible, and the pick then passes through
  // it to the back square.
  RenderScene(f.r, f.s, 0, 0);
  EXPECT_EQ(f.s.PolygonTable[f.front].Visible, 0);
  EXPECT_EQ(PickPolygon(f.r, f.s, 255, 207, 0).Polygon, f.back);
}

}  // namespace
