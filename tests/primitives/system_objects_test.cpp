/*
 * Tests BuildSystemObjects and BuildStartupScene on a fresh scene. The eleven system objects must
 * land at fixed index ranges with fixed colours, as one group centred at (255, 206.5, 0). Object 1
 * is the group spanning objects 1 to 11; objects 2 to 4 are rings about x, y and z, 5 is a centre
 * cube, and 6 to 11 are pyramid heads on the six half-axes. The geometry checks convert from a
 * unit gizmo using the scale of 48 and the move to the view centre. BuildStartupScene must record
 * the prefix sizes and leave a white build colour, no overflow and an empty newest selection.
 */
#include "primitives/system_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "primitive_fixtures.h"
#include "scene/lifecycle.h"

namespace {

// Expected record for one gizmo object: its index, its inclusive polygon and vertex ranges, and
// the colour every one of its polygons carries.
struct GizmoPart {
  int32_t object;
  int32_t firstPolygon, lastPolygon, firstVertex, lastVertex;
  uint8_t red, green, blue;
};

class GizmoLayout : public ::testing::TestWithParam<GizmoPart> {};

// Project files carry absolute indices that assume exactly this layout.
TEST_P(GizmoLayout, PartHasFixedRangesColourAndGroup) {
  auto s = NewScene();
  BuildSystemObjects(*s);
  const GizmoPart& part = GetParam();
  // Each part is a one-object span, with First and LastObject both equal to its index, inside
  // group 1.
  const SceneObject& o = s->ObjectTable[part.object];
  EXPECT_EQ(o.Kind, KindMesh);
  EXPECT_EQ(o.GroupLink, 1);
  EXPECT_EQ(o.FirstObject, part.object);
  EXPECT_EQ(o.LastObject, part.object);
  EXPECT_EQ(o.FirstPolygon, part.firstPolygon);
  EXPECT_EQ(o.LastPolygon, part.lastPolygon);
  EXPECT_EQ(o.FirstVertex, part.firstVertex);
  EXPECT_EQ(o.LastVertex, part.lastVertex);
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    EXPECT_EQ(s->PolygonTable[p].Red, part.red);
    EXPECT_EQ(s->PolygonTable[p].Green, part.green);
    EXPECT_EQ(s->PolygonTable[p].Blue, part.blue);
    // Owner ties each polygon back to its part, checked over the part's whole range.
    EXPECT_EQ(s->PolygonTable[p].Owner, part.object);
  }
}

// The ranges follow each other without gaps: three rings of 32 polygons and 48 vertices, a cube of
// 6 and 8, and six heads of 5 and 5, ending at polygon 132 and vertex 182.
INSTANTIATE_TEST_SUITE_P(
    Parts, GizmoLayout,
    ::testing::Values(GizmoPart{2, 1, 32, 1, 48, 0, 128, 128}, GizmoPart{3, 33, 64, 49, 96, 0, 128, 128},
                      GizmoPart{4, 65, 96, 97, 144, 0, 128, 128},
                      GizmoPart{5, 97, 102, 145, 152, 239, 175, 143},
                      GizmoPart{6, 103, 107, 153, 157, 255, 255, 0},
                      GizmoPart{7, 108, 112, 158, 162, 255, 255, 0},
                      GizmoPart{8, 113, 117, 163, 167, 255, 255, 0},
                      GizmoPart{9, 118, 122, 168, 172, 255, 255, 0},
                      GizmoPart{10, 123, 127, 173, 177, 255, 255, 0},
                      GizmoPart{11, 128, 132, 178, 182, 255, 255, 0}));

TEST(SystemObjects, GroupSpansTheWholePrefixAndSitsAtTheViewCentre) {
  auto s = NewScene();
  BuildSystemObjects(*s);
  // These counts equal the end of the last ranges in the layout table, so nothing else is built.
  EXPECT_EQ(s->ObjectCount, 11);
  EXPECT_EQ(s->PolygonCount, 132);
  EXPECT_EQ(s->VertexCount, 182);
  EXPECT_EQ(s->OpenGroup, 0);
  const SceneObject& g = s->ObjectTable[1];
  EXPECT_EQ(g.Kind, KindGroup);
  EXPECT_EQ(g.GroupLink, 0);
  EXPECT_EQ(g.FirstPolygon, 1);
  EXPECT_EQ(g.LastPolygon, 132);
  EXPECT_EQ(g.FirstObject, 1);
  EXPECT_EQ(g.LastObject, 11);
  EXPECT_EQ(g.FirstVertex, 1);
  EXPECT_EQ(g.LastVertex, 182);
  // The mean of a symmetric gizmo is the origin up to rounding, then scaled and moved.
  EXPECT_NEAR(g.Centre[0], 255.0f, 1e-3);
  EXPECT_NEAR(g.Centre[1], 206.5f, 1e-3);
  EXPECT_NEAR(g.Centre[2], 0.0f, 1e-3);
}

// Each ring is a band between radii 0.4 and 0.5 of the unit gizmo, scaled by 48.
struct RingAxis {
  int32_t object;
  int axis;  // 0 = x (A), 1 = y (B), 2 = z (C)
};

class GizmoRing : public ::testing::TestWithParam<RingAxis> {};

TEST_P(GizmoRing, LiesRoundItsAxisWithOuterRadius24) {
  auto s = NewScene();
  BuildSystemObjects(*s);
  const SceneObject& o = s->ObjectTable[GetParam().object];
  // The view centre where the group sits; ring distances are measured from it.
  const float centre[3] = {255.0f, 206.5f, 0.0f};
  const int axis = GetParam().axis;
  double outer = 0;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s->VertexTable[v].Position;
    double r2 = 0;
    for (int k = 0; k < 3; ++k) {
      const double d = p[k] - centre[k];
      // Along its own axis a vertex may lie at most 0.06 × 48 = 2.88 from the centre, the band's
      // half thickness.
      if (k == axis)
        EXPECT_LE(std::fabs(d), 0.06 * 48 + 1e-3) << "vertex " << v;
      else
        r2 += d * d;
    }
    // In the other two axes the radius must be at least 0.4 × 48 = 19.2, and the largest must
    // reach 0.5 × 48 = 24.
    EXPECT_GE(std::sqrt(r2), 0.4 * 48 - 1e-3) << "vertex " << v;
    outer = std::max(outer, std::sqrt(r2));
  }
  EXPECT_NEAR(outer, 24.0, 1e-3);
}

// Ring objects 2, 3 and 4 lie round x, y and z, in that order.
INSTANTIATE_TEST_SUITE_P(Rings, GizmoRing,
                         ::testing::Values(RingAxis{2, 0}, RingAxis{3, 1}, RingAxis{4, 2}));

struct HeadTip {
  int32_t object;
  float dx, dy, dz;  // direction of the axis it marks
};

class GizmoHead : public ::testing::TestWithParam<HeadTip> {};

// A pyramid's apex is its first vertex; 0.575 + 0.075 along the axis, scaled by 48.
TEST_P(GizmoHead, ApexPointsOutAlongItsAxis) {
  auto s = NewScene();
  BuildSystemObjects(*s);
  const HeadTip& h = GetParam();
  const SceneObject& o = s->ObjectTable[h.object];
  const float* apex = s->VertexTable[o.FirstVertex].Position;
  // The apex lies 0.65 × 48 = 31.2 from the view centre, while the head's pivot sits at 0.575 × 48
  // = 27.6.
  const float reach = 0.65f * 48;
  EXPECT_NEAR(apex[0], 255.0f + h.dx * reach, 1e-3);
  EXPECT_NEAR(apex[1], 206.5f + h.dy * reach, 1e-3);
  EXPECT_NEAR(apex[2], 0.0f + h.dz * reach, 1e-3);
  EXPECT_NEAR(o.Centre[0], 255.0f + h.dx * 0.575f * 48, 1e-3);
  EXPECT_NEAR(o.Centre[1], 206.5f + h.dy * 0.575f * 48, 1e-3);
  EXPECT_NEAR(o.Centre[2], 0.0f + h.dz * 0.575f * 48, 1e-3);
  EXPECT_GT(SignedVolume(*s, h.object), 0.0);  // turned and moved, still wound outwards
}

// Heads 6 to 11 point along +x, -x, +y, -y, +z and -z.
INSTANTIATE_TEST_SUITE_P(Heads, GizmoHead,
                         ::testing::Values(HeadTip{6, 1, 0, 0}, HeadTip{7, -1, 0, 0}, HeadTip{8, 0, 1, 0},
                                           HeadTip{9, 0, -1, 0}, HeadTip{10, 0, 0, 1},
                                           HeadTip{11, 0, 0, -1}));

TEST(SystemObjects, CentreCubeIsHalfSizeTimes48) {
  auto s = NewScene();
  BuildSystemObjects(*s);
  // Vertices 145 to 152 are object 5, the cube; each coordinate lies 12 from the centre, which is
  // 0.25 × 48.
  for (int32_t v = 145; v <= 152; ++v) {
    const float* p = s->VertexTable[v].Position;
    EXPECT_NEAR(std::fabs(p[0] - 255.0f), 12.0f, 1e-3);
    EXPECT_NEAR(std::fabs(p[1] - 206.5f), 12.0f, 1e-3);
    EXPECT_NEAR(std::fabs(p[2]), 12.0f, 1e-3);
  }
}

TEST(StartupScene, MarksThePrefixAndRestoresWhiteBuildColour) {
  auto s = NewScene();
  BuildStartupScene(*s);
  // The startup scene records the same prefix sizes that the layout tests found.
  EXPECT_EQ(s->SystemObjectCount, 11);
  EXPECT_EQ(s->SystemPolygonCount, 132);
  EXPECT_EQ(s->SystemVertexCount, 182);
  EXPECT_EQ(s->BuildRed, 255);
  EXPECT_EQ(s->BuildGreen, 255);
  EXPECT_EQ(s->BuildBlue, 255);
  EXPECT_EQ(s->TableOverflow, 0);
  // A scene holding only system objects gives 0 from AllObjects and an all-zero newest selection.
  EXPECT_EQ(AllObjects(*s), 0);
  EXPECT_EQ(NewestObjectSelection(*s), (std::array<int32_t, 4>{0, 0, 0, 0}));
}

}  // namespace
