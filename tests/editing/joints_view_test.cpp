// The arm solver in a turned view: the grabbed point, as the screen shows it, follows the mouse.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "editing/joints.h"
#include "primitives/catalogue.h"
#include "render/view.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

// The viewport height in pixels; screen y is handed to the solver flipped as H - 1 - y, so a point
// seen at y = 0 is passed as 413.
constexpr int32_t H = 414;

// Turns the view by yaw and pitch and scales it by zoom; each case is combined with zero pan and a
// pivot at (255, 206.5, 0).
struct ArmView {
  float Yaw, Pitch, Zoom;
};

class JointInTurnedView : public ::testing::TestWithParam<ArmView> {};

// Projects a scene point with ViewPoint; SeenDirection below uses ViewDirection for the axes,
// which the endpoint sum then scales by lengths.
std::array<float, 3> Seen(const ViewTransform& t, const float p[3]) {
  std::array<float, 3> q{};
  ViewPoint(t, p, q.data());
  return q;
}

std::array<float, 3> SeenDirection(const ViewTransform& t, const float d[3]) {
  std::array<float, 3> q{};
  ViewDirection(t, d, q.data());
  return q;
}

TEST_P(JointInTurnedView, TheGrabbedPointReachesTheMouseOnTheScreen) {
  Scene s;
  std::array<int32_t, 4> sel{};
  ASSERT_EQ(RunCatalogueEntry(s, 900, sel), 1);
  const int32_t group = sel[0], link = sel[2];
  PlaceNewPrimitive(s, group);
  const float pan[3] = {0, 0, 0}, pivot[3] = {255, 206.5f, 0};
  const ViewTransform t =
      MakeViewTransform(GetParam().Yaw, GetParam().Pitch, GetParam().Zoom, pan, pivot);

  // Grab the link halfway along it, where the screen shows that point.
  const SceneObject& l = s.ObjectTable[link];
  const SceneObject& g = s.ObjectTable[group];
  const float middle[3] = {l.Centre[0] + 50 * l.AxisC[0], l.Centre[1] + 50 * l.AxisC[1],
                           l.Centre[2] + 50 * l.AxisC[2]};
  const std::array<float, 3> grab = Seen(t, middle);
  JointSolver j;
  // The grab gets the flipped screen y and the same view transform the solver steps will use.
  ASSERT_EQ(GrabJoint(s, j, link, grab[0], static_cast<float>(H - 1) - grab[1], H, t), 1);
  EXPECT_NEAR(j.LinkLength, 100.0f * GetParam().Zoom, 0.05f);  // measured in space, in the view

  // A target inside the reach the screen shows.
  const std::array<float, 3> base = Seen(t, g.Centre);
  // hypot(0.36, 0.48) = 0.6, so the target lies 0.6 of the reach from the base in direction (0.6,
  // 0.8), well inside reach in every view.
  const float tx = base[0] + 0.36f * j.Reach, ty = base[1] + 0.48f * j.Reach;
  int32_t moves = 0;
  for (int32_t k = 0; k < 600; ++k)
    moves += SolveJointStep(s, j, link, tx, static_cast<float>(H - 1) - ty, H, t);
  // More than three moving steps show the solver iterated rather than jumping straight there.
  EXPECT_GT(moves, 3);
  const std::array<float, 3> inner = SeenDirection(t, g.AxisC);
  const std::array<float, 3> outer = SeenDirection(t, l.AxisC);
  const std::array<float, 3> baseNow = Seen(t, g.Centre);
  // Rebuilds the grabbed point on screen as base + LinkLength × inner + GrabRadius × outer, with
  // the lengths already in view units, as the zoom-scaled LinkLength check shows.
  const float ex = baseNow[0] + j.LinkLength * inner[0] + j.GrabRadius * outer[0];
  const float ey = baseNow[1] + j.LinkLength * inner[1] + j.GrabRadius * outer[1];
  EXPECT_LE(std::hypot(ex - tx, ey - ty), 1.0f);
}

// Views that are flat, tilted and zoomed in, tilted the other way and zoomed out, and turned all
// the way round by 180 degrees.
INSTANTIATE_TEST_SUITE_P(Views, JointInTurnedView,
                         ::testing::Values(ArmView{0, 0, 1}, ArmView{25, -15, 1.3f},
                                           ArmView{-40, 20, 0.7f}, ArmView{180, 0, 1}));

}  // namespace
