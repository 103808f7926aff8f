// Inverse-kinematics joints: a two-link arm (a group whose member of kind KindJointLink is the
// outer link) bent so that a grabbed point of the link follows the mouse in the screen plane.
//
// The arm is solved in projection on the screen: only x and y of centres and axes are used,
// except LinkLength, which is measured in space. The group's Centre is the base, the link's
// Centre is the elbow, their AxisC run along the inner and the outer link, and both turns use the
// group's axis A. A mouse point (x, y) in viewport pixels is the view point (x, H - 1 - y);
// centres and axes are taken as the user's view shows them (as they are at the home view), so
// the arm is always solved in the plane of the screen.
#pragma once

#include <cstdint>

#include "render/view.h"
#include "scene/scene.h"

// Solver state, set by the grab and used by every step.
struct JointSolver {
  float LinkLength = 0;  // base to elbow, in space
  float GrabRadius = 0;  // elbow to the grabbed point, in the screen plane
  float Reach = 0;       // how far the arm reaches in the screen plane; refreshed by every step
};

// Starts a drag of `link` grabbed at viewport point (x, y); viewportHeight is H. Returns 0 and
// leaves the state alone when the link belongs to no group.
int32_t GrabJoint(const Scene& s, JointSolver& j, int32_t link, float x, float y,
                  int32_t viewportHeight, const ViewTransform& view = HomeView);

// One damped step that moves the grabbed point towards viewport point (x, y). Returns 1 when it
// turned the arm, 0 when it stopped (no group, a link or grab too short, or already within 1 unit).
int32_t SolveJointStep(Scene& s, JointSolver& j, int32_t link, float x, float y,
                       int32_t viewportHeight, const ViewTransform& view = HomeView);
