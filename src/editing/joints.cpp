// Two-link arm solver: a damped inverse of the 2 x 2 Jacobian of the arm's end point for a turn
// of the whole arm about its base and a turn of the outer link about its elbow.
#include "editing/joints.h"

#include <cmath>

#include "scene/transforms.h"

namespace {

// The arm group of a joint link, or 0 when the link is not an object of the table or has none.
int32_t ArmGroup(const Scene& s, int32_t link) {
  if (link < 1 || link > s.ObjectCount) return 0;
  const int32_t g = s.ObjectTable[link].GroupLink;
  return g >= 1 && g <= s.ObjectCount ? g : 0;
}

float Length2(float x, float y) { return std::sqrt(x * x + y * y); }

// The arm as the view shows it: base and elbow points, inner and outer link directions.
struct SeenArm {
  float Base[3], Elbow[3], Inner[3], Outer[3];
};

void Copy(const float in[3], float out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = in[k];
}

SeenArm SeeArm(const SceneObject& group, const SceneObject& link, const ViewTransform& view) {
  SeenArm a;
  if (view.Home) {
    Copy(group.Centre, a.Base);
    Copy(link.Centre, a.Elbow);
    Copy(group.AxisC, a.Inner);
    Copy(link.AxisC, a.Outer);
  } else {
    ViewPoint(view, group.Centre, a.Base);
    ViewPoint(view, link.Centre, a.Elbow);
    ViewDirection(view, group.AxisC, a.Inner);
    ViewDirection(view, link.AxisC, a.Outer);
  }
  return a;
}

}  // namespace

int32_t GrabJoint(const Scene& s, JointSolver& j, int32_t link, float x, float y,
                  int32_t viewportHeight, const ViewTransform& view) {
  const int32_t g = ArmGroup(s, link);
  if (g == 0) return 0;
  const SeenArm a = SeeArm(s.ObjectTable[g], s.ObjectTable[link], view);
  const float Y = static_cast<float>(viewportHeight - 1) - y;
  j.GrabRadius = Length2(x - a.Elbow[0], Y - a.Elbow[1]);
  const float dx = a.Elbow[0] - a.Base[0];
  const float dy = a.Elbow[1] - a.Base[1];
  const float dz = a.Elbow[2] - a.Base[2];
  j.LinkLength = std::sqrt(dx * dx + dy * dy + dz * dz);
  j.Reach = Length2(j.LinkLength * a.Inner[0], j.LinkLength * a.Inner[1]) +
            Length2(j.GrabRadius * a.Outer[0], j.GrabRadius * a.Outer[1]);
  return 1;
}

int32_t SolveJointStep(Scene& s, JointSolver& j, int32_t link, float x, float y,
                       int32_t viewportHeight, const ViewTransform& view) {
  const int32_t g = ArmGroup(s, link);
  if (g == 0 || j.LinkLength < 3.0f || j.GrabRadius < 3.0f) return 0;
  const SeenArm a = SeeArm(s.ObjectTable[g], s.ObjectTable[link], view);

  // Target, inner and outer link as vectors from the base in the screen plane.
  float tx = x - a.Base[0];
  float ty = (static_cast<float>(viewportHeight - 1) - y) - a.Base[1];
  const float px = j.LinkLength * a.Inner[0], py = j.LinkLength * a.Inner[1];
  const float qx = j.GrabRadius * a.Outer[0], qy = j.GrabRadius * a.Outer[1];
  j.Reach = Length2(px, py) + Length2(qx, qy);

  // A target out of reach is replaced by the nearest reachable point in its direction.
  const float t = Length2(tx, ty);
  if (t > j.Reach && j.Reach > 0.1f) {
    tx = tx * j.Reach / t;
    ty = ty * j.Reach / t;
  }

  const float ex = px + qx, ey = py + qy;
  const float errX = tx - ex, errY = ty - ey;
  if (Length2(errX, errY) <= 1.0f) return 0;

  // Inverse Jacobian applied to 20 x error, read as degrees: about a third of a Newton step.
  float det = -ey * qx + ex * qy;
  if (det == 0.0f) det = 1.0f;  // links aligned: the step still runs
  const float theta1 = (qx * 20.0f * errX + qy * 20.0f * errY) / det;
  const float theta2 = (-ex * 20.0f * errX - ey * 20.0f * errY) / det;

  // Turn about the group's axis A, oriented so that positive angles are counterclockwise on screen.
  Vec4 w = ObjectAxis(s, g, 1);
  float towardsViewer = w.z;
  if (!view.Home) {
    const float axis[3] = {w.x, w.y, w.z};
    float seen[3];
    ViewDirection(view, axis, seen);
    towardsViewer = seen[2];
  }
  if (towardsViewer < 0.0f) w = Vec4{0, -w.x, -w.y, -w.z};
  RotateObject(s, g, theta1, 0.0f, w.x, w.y, w.z);
  RotateObject(s, link, theta2, 0.0f, w.x, w.y, w.z);
  return 1;
}
