// Light levels, polygon classification, vertex light, the Phong colour and the segment test.
#include <gtest/gtest.h>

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
