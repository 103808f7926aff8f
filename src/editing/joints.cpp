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

}  // namespace

int32_t GrabJoint(const Scene& s, JointSolver& j, int32_t link, float x, float y,
                  int32_t viewportHeight) {
  const int32_t g = ArmGroup(s, link);
  if (g == 0) return 0;
  const SceneObject& l = s.ObjectTable[link];
  const SceneObject& group = s.ObjectTable[g];
  const float Y = static_cast<float>(viewportHeight - 1) - y;
  j.GrabRadius = Length2(x - l.Centre[0], Y - l.Centre[1]);
  const float dx = l.Centre[0] - group.Centre[0];
  const float dy = l.Centre[1] - group.Centre[1];
  const float dz = l.Centre[2] - group.Centre[2];
  j.LinkLength = std::sqrt(dx * dx + dy * dy + dz * dz);
  j.Reach = Length2(j.LinkLength * group.AxisC[0], j.LinkLength * group.AxisC[1]) +
            Length2(j.GrabRadius * l.AxisC[0], j.GrabRadius * l.AxisC[1]);
  return 1;
}

int32_t SolveJointStep(Scene& s, JointSolver& j, int32_t link, float x, float y,
                       int32_t viewportHeight) {
  const int32_t g = ArmGroup(s, link);
  if (g == 0 || j.LinkLength < 3.0f || j.GrabRadius < 3.0f) return 0;
  const SceneObject& l = s.ObjectTable[link];
  const SceneObject& group = s.ObjectTable[g];

  // Target, inner and outer link as vectors from the base in the screen plane.
  float tx = x - group.Centre[0];
  float ty = (static_cast<float>(viewportHeight - 1) - y) - group.Centre[1];
  const float px = j.LinkLength * group.AxisC[0], py = j.LinkLength * group.AxisC[1];
  const float qx = j.GrabRadius * l.AxisC[0], qy = j.GrabRadius * l.AxisC[1];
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
  if (w.z < 0.0f) w = Vec4{0, -w.x, -w.y, -w.z};
  RotateObject(s, g, theta1, 0.0f, w.x, w.y, w.z);
  RotateObject(s, link, theta2, 0.0f, w.x, w.y, w.z);
  return 1;
}
