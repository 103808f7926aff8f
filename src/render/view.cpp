/*
 * Builds the user view on top of the fixed eye: yaw, pitch, zoom and pan about the viewport centre
 * become one ViewTransform holding a forward matrix and offset, and their inverse. WorldPoint,
 * WorldDirection and WorldMovement carry view coordinates back to world ones. Every view change
 * (orbit, pan, zoom, reset) works out new parameters and goes through SetView. SetView wraps and
 * clamps them, returns early when nothing changed, and otherwise rederives the transform and the
 * eye and marks every object for re-projection. At the home view, view and world coordinates
 * coincide, so points are used as they are.
 */
#include "render/view.h"

#include <algorithm>
#include <cmath>

#include "render/renderer.h"
#include "scene/scene.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// An angle in degrees wrapped into [-180, 180); quarter degrees stay exact.
float WrapDegrees(float a) {
  // Example: 190 gives fmod(370, 360) = 10, then -170; -200 gives fmod(-20, 360) = -20, lifted to
  // 340, then 160.
  float w = std::fmod(a + 180.0f, 360.0f);
  if (w < 0) w += 360.0f;
  return w - 180.0f;
}

void Apply(const float M[3][3], const float in[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = M[i][0] * in[0] + M[i][1] * in[1] + M[i][2] * in[2];
}

// The viewport centre at depth 0 in world (and view) coordinates.
void Pivot(const Renderer& r, float out[3]) {
  // With the default 511-pixel-wide viewport, the pivot's x is 255.
  out[0] = static_cast<float>(r.ViewportWidth - 1) / 2.0f;
  out[1] = static_cast<float>(r.ViewportHeight - 1) / 2.0f;
  out[2] = 0.0f;
}

void Derive(Renderer& r) {
  UserView& v = r.Camera;
  float pivot[3];
  Pivot(r, pivot);
  v.Transform = MakeViewTransform(v.Yaw, v.Pitch, v.Zoom, v.Pan, pivot);
  // Must follow the new transform, since EyeThrough maps the fixed eye through it.
  EyeThrough(r, v.Transform, v.Eye);
}

}  // namespace

ViewTransform MakeViewTransform(float yaw, float pitch, float zoom, const float pan[3],
                                const float pivot[3]) {
  ViewTransform t;
  t.Yaw = yaw;
  t.Pitch = pitch;
  t.Zoom = zoom;
  // Only an exact identity view counts as home. Nothing else is filled in then, and the Home
  // checks in WorldMovement, WorldLength and EyeThrough keep the matrices from being read.
  t.Home = yaw == 0 && pitch == 0 && zoom == 1 && pan[0] == 0 && pan[1] == 0 && pan[2] == 0;
  if (t.Home) return t;
  const double y = yaw * Pi / 180.0, p = pitch * Pi / 180.0;
  const double cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p);
  // R = Rx(pitch) * Ry(yaw): first about the vertical axis, then about the horizontal one.
  const double R[3][3] = {{cy, 0, sy}, {sp * sy, cp, -sp * cy}, {-cp * sy, sp, cp * cy}};
  double offset[3], inverseOffset[3];
  for (int i = 0; i < 3; ++i) {
    offset[i] = pivot[i];
    inverseOffset[i] = pivot[i] - pan[i];
    for (int j = 0; j < 3; ++j) {
      // Forward map: view = zoom * R * (world + pan - pivot) + pivot. Inverse: world = R^T / zoom
      // * (view - pivot) + pivot - pan. Both are computed in double and stored as float.
      offset[i] += zoom * R[i][j] * (static_cast<double>(pan[j]) - pivot[j]);
      inverseOffset[i] -= R[j][i] / zoom * pivot[j];
    }
  }
  for (int i = 0; i < 3; ++i) {
    t.Offset[i] = static_cast<float>(offset[i]);
    t.InverseOffset[i] = static_cast<float>(inverseOffset[i]);
    for (int j = 0; j < 3; ++j) {
      t.Rotation[i][j] = static_cast<float>(R[i][j]);
      t.Matrix[i][j] = static_cast<float>(zoom * R[i][j]);
      t.Inverse[i][j] = static_cast<float>(R[j][i] / zoom);
    }
  }
  return t;
}

void WorldPoint(const ViewTransform& t, const float q[3], float out[3]) {
  Apply(t.Inverse, q, out);
  for (int i = 0; i < 3; ++i) out[i] += t.InverseOffset[i];
}

void WorldDirection(const ViewTransform& t, const float d[3], float out[3]) {
  const float(*R)[3] = t.Rotation;
  // Multiplies by the transposed rotation, which undoes the turn but not the zoom.
  for (int i = 0; i < 3; ++i) out[i] = R[0][i] * d[0] + R[1][i] * d[1] + R[2][i] * d[2];
}

void WorldMovement(const ViewTransform& t, const float d[3], float out[3]) {
  if (t.Home) {
    for (int i = 0; i < 3; ++i) out[i] = d[i];
    return;
  }
  WorldDirection(t, d, out);
  for (int i = 0; i < 3; ++i) out[i] /= t.Zoom;
}

// Example: at zoom 2, 10 pixels span 5 world units.
float WorldLength(const ViewTransform& t, float pixels) { return t.Home ? pixels : pixels / t.Zoom; }

bool ViewAtHome(const Renderer& r) { return r.Camera.Transform.Home; }

const float* WorldEye(const Renderer& r) {
  return r.Camera.Transform.Home ? r.EyePoint : r.Camera.Eye;
}

void SetView(Renderer& r, Scene& s, float yaw, float pitch, float zoom, const float pan[3]) {
  UserView& v = r.Camera;
  yaw = WrapDegrees(yaw);
  pitch = WrapDegrees(pitch);
  // The comparison comes after wrapping and clamping, so a request that lands on the current view
  // marks nothing.
  zoom = std::clamp(zoom, MinZoom, MaxZoom);
  if (yaw == v.Yaw && pitch == v.Pitch && zoom == v.Zoom && pan[0] == v.Pan[0] &&
      pan[1] == v.Pan[1] && pan[2] == v.Pan[2])
    return;
  v.Yaw = yaw;
  v.Pitch = pitch;
  v.Zoom = zoom;
  for (int i = 0; i < 3; ++i) v.Pan[i] = pan[i];
  Derive(r);
  MarkAllForProjection(s);
}

void ResetView(Renderer& r, Scene& s) {
  const float none[3] = {0, 0, 0};
  SetView(r, s, 0, 0, 1, none);
}

void OrbitView(Renderer& r, Scene& s, float dx, float dy) {
  const UserView& v = r.Camera;
  SetView(r, s, v.Yaw + dx * OrbitDegreesPerPixel, v.Pitch + dy * OrbitDegreesPerPixel, v.Zoom,
          v.Pan);
}

void PanView(Renderer& r, Scene& s, float dx, float dy) {
  const UserView& v = r.Camera;
  // Screen y grows downward while view y grows upward. Dividing by zoom moves the scene at depth 0
  // by exactly dx, dy pixels.
  const float screen[3] = {dx, -dy, 0};
  float world[3];
  WorldDirection(v.Transform, screen, world);
  const float pan[3] = {v.Pan[0] + world[0] / v.Zoom, v.Pan[1] + world[1] / v.Zoom,
                        v.Pan[2] + world[2] / v.Zoom};
  SetView(r, s, v.Yaw, v.Pitch, v.Zoom, pan);
}

void ZoomView(Renderer& r, Scene& s, int32_t notches, float x, float y) {
  const UserView& v = r.Camera;
  float zoom = v.Zoom;
  // Each notch multiplies or divides by ZoomStep, stopping at the limits.
  for (int32_t k = 0; k < notches && zoom < MaxZoom; ++k) zoom = std::min(zoom * ZoomStep, MaxZoom);
  for (int32_t k = 0; k > notches && zoom > MinZoom; --k) zoom = std::max(zoom / ZoomStep, MinZoom);
  if (zoom == v.Zoom) return;
  // The world point under (x, y) at depth 0 keeps its place: the pan makes up for the new scale.
  float pivot[3];
  Pivot(r, pivot);
  // Turns the window's top-down y into the bottom-up view y.
  const float fromPivot[3] = {x - pivot[0], static_cast<float>(r.ViewportHeight - 1) - y - pivot[1],
                              0.0f};
  float world[3];
  WorldDirection(v.Transform, fromPivot, world);
  // Example: at home, zooming 1 to 2 with the cursor 100 pixels right of the pivot gives change
  // -0.5 and pan x -50. The world point at pivot + 100 then maps to 2 * 50 + pivot, which is the
  // same place.
  const float change = 1.0f / zoom - 1.0f / v.Zoom;
  const float pan[3] = {v.Pan[0] + world[0] * change, v.Pan[1] + world[1] * change,
                        v.Pan[2] + world[2] * change};
  SetView(r, s, v.Yaw, v.Pitch, zoom, pan);
}

void RefreshViewLight(Renderer& r) {
  // At home the Phong pass reads LightPosition directly. SetView does not call this.
  if (!r.Camera.Transform.Home) ViewPoint(r.Camera.Transform, r.LightPosition, r.Camera.Light);
}

ViewTransform DialTransform(const Renderer& r) {
  const float none[3] = {0, 0, 0};
  float pivot[3];
  Pivot(r, pivot);
  // Keeps the user's turn but drops zoom and pan.
  return MakeViewTransform(r.Camera.Yaw, r.Camera.Pitch, 1.0f, none, pivot);
}

void EyeThrough(const Renderer& r, const ViewTransform& t, float out[3]) {
  if (t.Home) {
    for (int i = 0; i < 3; ++i) out[i] = r.EyePoint[i];
    return;
  }
  WorldPoint(t, r.EyePoint, out);
}

void MarkAllForProjection(Scene& s) {
  // Assigns the stage to every object, the all-objects container included, rather than raising
  // only those below it.
  for (int32_t o = 1; o <= s.ObjectCount; ++o) s.ObjectTable[o].RenderStage = StageProject;
}
