// The two-link arm solver on the catalogue's jointed limbs, placed as the editor places them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "editing/joints.h"
#include "primitives/catalogue.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

constexpr int32_t H = 414;

class JointSolverTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    s = std::make_unique<Scene>();
    std::array<int32_t, 4> sel{};
    ASSERT_EQ(RunCatalogueEntry(*s, GetParam(), sel), 1);
    group = sel[0];
    link = sel[2];
    PlaceNewPrimitive(*s, group);
    ASSERT_EQ(s->ObjectTable[link].Kind, KindJointLink);
  }

  // The grabbed point as the solver sees it: base + inner vector + outer vector, screen plane.
  std::array<float, 2> EndPoint() const {
    const SceneObject& g = s->ObjectTable[group];
    const SceneObject& l = s->ObjectTable[link];
    return {g.Centre[0] + j.LinkLength * g.AxisC[0] + j.GrabRadius * l.AxisC[0],
            g.Centre[1] + j.LinkLength * g.AxisC[1] + j.GrabRadius * l.AxisC[1]};
  }

  // Grabs the link halfway along it, as a press on its middle does.
  void GrabMiddle() {
    const SceneObject& l = s->ObjectTable[link];
    const float x = l.Centre[0] + 50 * l.AxisC[0];
    const float y = static_cast<float>(H - 1) - (l.Centre[1] + 50 * l.AxisC[1]);
    ASSERT_EQ(GrabJoint(*s, j, link, x, y, H), 1);
  }

  int32_t Solve(float wx, float wy, int32_t ticks) {
    int32_t moved = 0;
    for (int32_t t = 0; t < ticks; ++t)
      moved += SolveJointStep(*s, j, link, wx, static_cast<float>(H - 1) - wy, H);
    return moved;
  }

  std::unique_ptr<Scene> s;
  JointSolver j;
  int32_t group = 0, link = 0;
};

}  // namespace

TEST_P(JointSolverTest, GrabMeasuresLinkRadiusAndReach) {
  GrabMiddle();
  EXPECT_NEAR(j.LinkLength, 100.0f, 1e-2);
  EXPECT_NEAR(j.GrabRadius, 50.0f, 1e-2);
  EXPECT_NEAR(j.Reach, 150.0f, 1e-2);
}

TEST_P(JointSolverTest, DragBendsTheArmUntilTheGrabbedPointIsWithinOneUnit) {
  GrabMiddle();
  const SceneObject& g = s->ObjectTable[group];
  const float tx = g.Centre[0] + 60, ty = g.Centre[1] + 80;  // 100 from the base, inside reach
  EXPECT_GT(Solve(tx, ty, 1), 0);
  Solve(tx, ty, 400);
  const std::array<float, 2> e = EndPoint();
  EXPECT_LE(std::hypot(e[0] - tx, e[1] - ty), 1.0f);
  EXPECT_EQ(Solve(tx, ty, 1), 0);  // close enough: the step stops
  // The elbow stays one link length from the base.
  const SceneObject& l = s->ObjectTable[link];
  EXPECT_NEAR(std::hypot(l.Centre[0] - g.Centre[0], l.Centre[1] - g.Centre[1]), 100.0f, 0.1f);
}

TEST_P(JointSolverTest, ATargetOutOfReachIsReplacedByTheNearestPointOfTheReachCircle) {
  GrabMiddle();
  const SceneObject& g = s->ObjectTable[group];
  const float bx = g.Centre[0], by = g.Centre[1];
  Solve(bx - 600, by + 800, 3000);  // 1000 away, direction (-0.6, 0.8)
  const std::array<float, 2> e = EndPoint();
  const float dx = e[0] - bx, dy = e[1] - by;
  EXPECT_NEAR(std::hypot(dx, dy), 150.0f, 2.0f);
  EXPECT_NEAR(dx / std::hypot(dx, dy), -0.6f, 0.02f);
  EXPECT_NEAR(dy / std::hypot(dx, dy), 0.8f, 0.02f);
}

TEST_P(JointSolverTest, AGrabCloserThanThreeUnitsToTheElbowNeverMoves) {
  const SceneObject& l = s->ObjectTable[link];
  ASSERT_EQ(GrabJoint(*s, j, link, l.Centre[0] + 1, static_cast<float>(H - 1) - l.Centre[1], H), 1);
  EXPECT_LT(j.GrabRadius, 3.0f);
  const float before = s->VertexTable[s->VertexCount].Position[0];
  EXPECT_EQ(Solve(0, 0, 10), 0);
  EXPECT_EQ(s->VertexTable[s->VertexCount].Position[0], before);
}

// Both links straight up the screen: the Jacobian's determinant is exactly 0, the step runs with
// it taken as 1 and leaves every coordinate finite.
TEST_P(JointSolverTest, AlignedLinksStillStep) {
  for (int32_t o : {group, link}) {
    SetObjectAxis(*s, o, 2, 1, 0, 0);  // axis A = B x C faces the viewer
    SetObjectAxis(*s, o, 3, 0, 1, 0);
  }
  GrabMiddle();
  const SceneObject& g = s->ObjectTable[group];
  const float before = s->ObjectTable[link].Centre[0];
  EXPECT_EQ(Solve(g.Centre[0] + 50, g.Centre[1] + 50, 1), 1);
  for (int32_t v = s->ObjectTable[group].FirstVertex; v <= s->ObjectTable[group].LastVertex; ++v)
    for (float coordinate : s->VertexTable[v].Position) ASSERT_TRUE(std::isfinite(coordinate)) << v;
  EXPECT_NE(s->ObjectTable[link].Centre[0], before);
}

INSTANTIATE_TEST_SUITE_P(MechanicalAndOrganic, JointSolverTest, ::testing::Values(900, 901));

TEST(JointSolver, ALinkWithoutGroupIsNotSolved) {
  auto s = std::make_unique<Scene>();
  BeginObject(*s, KindJointLink, 1);
  AddVertex(*s, 0, 0, 0);
  AddVertex(*s, 10, 0, 0);
  AddVertex(*s, 0, 10, 0);
  AddPolygon(*s, 1, 2, 3, 0, 1, 1);
  EndObject(*s, KindJointLink, 1);
  JointSolver j{7, 8, 9};
  EXPECT_EQ(GrabJoint(*s, j, 1, 100, 100, H), 0);
  EXPECT_EQ(j.LinkLength, 7.0f);
  EXPECT_EQ(SolveJointStep(*s, j, 1, 100, 100, H), 0);
  EXPECT_EQ(GrabJoint(*s, j, 5, 100, 100, H), 0);  // not an object of the table
}
