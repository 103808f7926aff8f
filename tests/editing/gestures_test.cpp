// The geometry behind the gestures: extents, the scaling steps, the light orbit, polygon colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "editing/manipulation.h"
#include "scene/scene.h"
#include "scene/transforms.h"
#include "support/mesh_fixtures.h"

namespace {

// A box of size (sx, sy, sz) centred on the origin, one closed object; corners clockwise outside.
int32_t AddBox(Scene& s, float sx, float sy, float sz) {
  return AddTestBox(s, {-sx / 2, -sy / 2, -sz / 2}, {sx / 2, sy / 2, sz / 2});
}

constexpr Vec4 RestB = {0, 0, 1, 0}, RestC = {0, 0, 0, 1};

}  // namespace

TEST(PolygonColour, ReadsBytesAndGivesWhiteOutsideTheTable) {
  auto s = NewScene();
  SetBuildColour(*s, 10, 20, 30);
  AddBox(*s, 1, 1, 1);
  EXPECT_EQ(PolygonColour(*s, 1), (std::array<int32_t, 3>{10, 20, 30}));
  EXPECT_EQ(PolygonColour(*s, 0), (std::array<int32_t, 3>{255, 255, 255}));
  EXPECT_EQ(PolygonColour(*s, 7), (std::array<int32_t, 3>{255, 255, 255}));
}

TEST(Extents, OwnExtentsFollowTheObjectsAxesAndLeaveItAsItWas) {
  auto s = NewScene();
  const int32_t o = AddBox(*s, 40, 10, 4);
  RotateObject(*s, o, 90, 0, 0, 0, 1);  // the 40 side now lies along world y
  const std::array<float, 3> world = WorldExtents(*s, o);
  EXPECT_NEAR(world[0], 11.0f, 1e-3);
  EXPECT_NEAR(world[1], 41.0f, 1e-3);
  const Vec4 b = ObjectAxis(*s, o, 2), c = ObjectAxis(*s, o, 3);
  const std::array<float, 3> own = OwnExtents(*s, o, b, c);
  EXPECT_NEAR(own[0], 41.0f, 1e-3);
  EXPECT_NEAR(own[1], 11.0f, 1e-3);
  EXPECT_NEAR(own[2], 5.0f, 1e-3);
  const std::array<float, 3> after = WorldExtents(*s, o);
  EXPECT_NEAR(after[1], 41.0f, 1e-3);
  EXPECT_NEAR(ObjectAxis(*s, o, 2).x, b.x, 1e-5);
}

struct UniformCase {
  std::array<float, 3> extents;
  float dx;
  std::array<float, 3> expected;
};

class ScaleUniform : public ::testing::TestWithParam<UniformCase> {};

// The largest extent grows by exactly dx; an extent that would fall below 2 is held at 2.
TEST_P(ScaleUniform, LargestGrowsByDxAndNoneFallsBelowTwo) {
  const UniformCase& c = GetParam();
  auto s = NewScene();
  const int32_t o = AddBox(*s, c.extents[0] - 1, c.extents[1] - 1, c.extents[2] - 1);
  std::array<float, 3> extents = c.extents;
  ScaleUniformStep(*s, o, extents, RestB, RestC, c.dx);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(extents[k], c.expected[k], 1e-3) << k;
  // The geometry follows the bookkeeping (sizes are extents minus 1 only before the step).
  const std::array<float, 3> measured = WorldExtents(*s, o);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(measured[k] - 1.0f, (c.extents[k] - 1.0f) * c.expected[k] / c.extents[k], 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleUniform,
    ::testing::Values(UniformCase{{101, 51, 11}, 101, {202, 102, 22}},
                      UniformCase{{101, 51, 11}, -50.5f, {50.5f, 25.5f, 5.5f}},
                      UniformCase{{101, 51, 3}, -50.5f, {50.5f, 25.5f, 2}},
                      UniformCase{{101, 51, 11}, -200, {2, 2, 2}}));

TEST(ScaleUniform, AllExtentsBelowTwoCannotBeScaled) {
  auto s = NewScene();
  const int32_t o = AddBox(*s, 0.5f, 0.5f, 0.5f);
  std::array<float, 3> extents = WorldExtents(*s, o);
  const std::array<float, 3> before = extents;
  ScaleUniformStep(*s, o, extents, RestB, RestC, 50);
  EXPECT_EQ(extents, before);
  EXPECT_EQ(WorldExtents(*s, o), before);
}

TEST(ScaleWorld, ScalesXAndYByTheMoveAgainstThePressExtents) {
  auto s = NewScene();
  const int32_t o = AddBox(*s, 99, 49, 9);
  const std::array<float, 3> extents = WorldExtents(*s, o);  // 100, 50, 10
  ScaleWorldStep(*s, o, extents, 100, -50);  // x doubles; dragging up by 50 doubles y
  const std::array<float, 3> after = WorldExtents(*s, o);
  EXPECT_NEAR(after[0] - 1, 198, 1e-2);
  EXPECT_NEAR(after[1] - 1, 98, 1e-2);
  EXPECT_NEAR(after[2] - 1, 9, 1e-3);
}

TEST(ScaleWorld, AnAxisBelowTwoKeepsItsSize) {
  auto s = NewScene();
  const int32_t o = AddBox(*s, 99, 0.5f, 9);
  const std::array<float, 3> extents = WorldExtents(*s, o);
  ScaleWorldStep(*s, o, extents, 0, -40);
  EXPECT_NEAR(WorldExtents(*s, o)[1], 1.5f, 1e-4);
}

// Regression: a jerk longer than the object once mirrored it and turned its faces inside out.
TEST(ScaleWorld, AMoveBeyondTheObjectNeverMirrorsIt) {
  auto s = NewScene();
  const int32_t o = AddBox(*s, 9, 9, 9);
  const float nz = s->PolygonTable[1].Normal[2];
  const std::array<float, 3> extents = WorldExtents(*s, o);
  ScaleWorldStep(*s, o, extents, -30, 30);
  EXPECT_NEAR(WorldExtents(*s, o)[0], 10, 1e-4);
  EXPECT_NEAR(WorldExtents(*s, o)[1], 10, 1e-4);
  EXPECT_EQ(s->PolygonTable[1].Normal[2], nz);
}

TEST(StretchAlongAxis, StretchesOneOwnAxisAndHoldsItAtTwo) {
  auto s = NewScene();
  const int32_t o = AddBox(*s, 19, 9, 4);
  RotateObject(*s, o, 90, 0, 0, 0, 1);  // axis A now points along world y
  std::array<float, 3> extents = OwnExtents(*s, o, ObjectAxis(*s, o, 2), ObjectAxis(*s, o, 3));
  const Vec4 a = ObjectAxis(*s, o, 1);
  StretchAlongAxis(*s, o, 1, extents, 20, a);
  EXPECT_NEAR(extents[0], 40, 1e-3);
  EXPECT_NEAR(WorldExtents(*s, o)[1] - 1, 38, 1e-2);  // along A, which lies on world y
  EXPECT_NEAR(WorldExtents(*s, o)[0] - 1, 9, 1e-2);
  EXPECT_NEAR(ObjectAxis(*s, o, 1).y, a.y, 1e-5);
  StretchAlongAxis(*s, o, 1, extents, -100, a);
  EXPECT_EQ(extents[0], 2.0f);
  EXPECT_NEAR(WorldExtents(*s, o)[1] - 1, 38.0f * 2.0f / 40.0f, 1e-2);
}

TEST(OrbitLight, FourPixelsTurnTheLightOneDegreeAboutTheViewCentre) {
  const float centre[2] = {255, 206.5f};
  float light[3] = {255, 206.5f, 1000};
  OrbitLight(light, centre, 0, 360);  // 90 degrees about the horizontal line through the centre
  EXPECT_NEAR(light[0], 255, 1e-3);
  EXPECT_NEAR(light[1], 206.5f - 1000, 1e-2);
  EXPECT_NEAR(light[2], 0, 1e-2);

  float side[3] = {255, 206.5f, 1000};
  OrbitLight(side, centre, -360, 0);  // 90 degrees about the vertical line through the centre
  EXPECT_NEAR(side[0], 255 - 1000, 1e-2);
  EXPECT_NEAR(side[2], 0, 1e-2);

  float small[3] = {255, 206.5f, 1000};
  OrbitLight(small, centre, 0, 4);
  EXPECT_NEAR(std::atan2(small[1] - 206.5f, small[2]) * 57.29578f, -1.0f, 1e-4);
}
