// The user's view: orbit, zoom and pan on top of the fixed eye.
//
// The scene is seen through a similarity transform from world into view coordinates, after which
// the fixed eye, both projections, the depth buffer and the Phong rule work as they always do:
//   view(p) = Pivot + Zoom * R * (p + Pan - Pivot),   R = Rx(Pitch) * Ry(Yaw)
// Pivot is the viewport centre at depth 0, the point the light orbits about. A positive yaw turns
// the scene's front to the right (the left side comes into view), a positive pitch turns it down
// (the top comes into view); Pan moves the scene in world units before it is turned. Angles are
// degrees in [-180, 180), Zoom lies in [MinZoom, MaxZoom].
//
// At home (yaw, pitch and pan 0, zoom 1) Transform.Home is true and every user of the transform
// skips it, so the home view computes exactly what the fixed eye alone computes. World data
// (positions, normals, light, centroids) never change with the view; only the per-vertex screen
// positions and the visibility, order and depth of what is drawn do.
#pragma once

#include <cstdint>

struct Renderer;
struct Scene;

constexpr float MinZoom = 0.1f, MaxZoom = 10.0f;
// Degrees of orbit per pixel of mouse movement, as the light orbits.
constexpr float OrbitDegreesPerPixel = 0.25f;
// Zoom factor of one wheel notch.
constexpr float ZoomStep = 1.1f;

// World-to-view similarity: view = Matrix * p + Offset; world = Inverse * q + InverseOffset.
struct ViewTransform {
  bool Home = true;               // the identity: callers skip the transform altogether
  float Yaw = 0, Pitch = 0;       // degrees, for the gestures that turn objects into view axes
  float Zoom = 1;
  float Rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // R, world directions to view
  float Matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};    // Zoom * R
  float Offset[3] = {0, 0, 0};
  float Inverse[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};   // R^T / Zoom
  float InverseOffset[3] = {0, 0, 0};
};

// The home view's transform, for callers that take a view and are asked about the home view.
inline constexpr ViewTransform HomeView{};

// The view the user chose and what the renderer derives from it.
struct UserView {
  float Yaw = 0, Pitch = 0, Zoom = 1;
  float Pan[3] = {0, 0, 0};
  ViewTransform Transform;
  float Eye[3] = {0, 0, 0};    // the fixed eye in world coordinates (used when not at home)
  float Light[3] = {0, 0, 0};  // the light in view coordinates, refreshed by every frame
};

// The transform of a view with these angles, zoom, pan and pivot; Home when it is the identity.
ViewTransform MakeViewTransform(float yaw, float pitch, float zoom, const float pan[3],
                                const float pivot[3]);

// World point to view point (inline: the projection runs it for every vertex), and back.
inline void ViewPoint(const ViewTransform& t, const float p[3], float out[3]) {
  const float(*M)[3] = t.Matrix;
  for (int i = 0; i < 3; ++i) out[i] = M[i][0] * p[0] + M[i][1] * p[1] + M[i][2] * p[2] + t.Offset[i];
}
void WorldPoint(const ViewTransform& t, const float q[3], float out[3]);
// World direction turned into view axes (R d), and back (R^T d); lengths are kept.
inline void ViewDirection(const ViewTransform& t, const float d[3], float out[3]) {
  const float(*R)[3] = t.Rotation;
  for (int i = 0; i < 3; ++i) out[i] = R[i][0] * d[0] + R[i][1] * d[1] + R[i][2] * d[2];
}
void WorldDirection(const ViewTransform& t, const float d[3], float out[3]);

// A movement along the view axes (x right, y up, z towards the viewer) in pixels at depth 0, as
// a world movement: R^T d / Zoom; d itself at home.
void WorldMovement(const ViewTransform& t, const float d[3], float out[3]);
// A length in pixels at depth 0 as a world length: pixels / Zoom; pixels itself at home.
float WorldLength(const ViewTransform& t, float pixels);

// True when the view is the home view.
bool ViewAtHome(const Renderer& r);

// The eye in world coordinates: EyePoint at home, else where the view puts it.
const float* WorldEye(const Renderer& r);

// Sets the view: angles are wrapped into [-180, 180), the zoom is held to [MinZoom, MaxZoom].
// Any change marks every object for projection (the eye moved relative to all of them); setting
// the view it already has changes nothing.
void SetView(Renderer& r, Scene& s, float yaw, float pitch, float zoom, const float pan[3]);

// Back to the home view (Reset View, New, Open).
void ResetView(Renderer& r, Scene& s);

// Turns the view by a mouse move: dx about the vertical axis, dy about the screen's horizontal
// axis, both through the pivot, OrbitDegreesPerPixel per pixel.
void OrbitView(Renderer& r, Scene& s, float dx, float dy);

// Moves the view by a mouse move so that the scene follows the mouse at depth 0.
void PanView(Renderer& r, Scene& s, float dx, float dy);

// Zooms by `notches` wheel steps (positive: in) towards viewport point (x, y) at depth 0, which
// stays where it is on the screen.
void ZoomView(Renderer& r, Scene& s, int32_t notches, float x, float y);

// Refreshes the view-space light from LightPosition; RenderScene calls it before drawing.
void RefreshViewLight(Renderer& r);

// The orientation dial's transform: the view's turn about the pivot, without zoom or pan, so
// the gizmo shows the current object turned as the viewport shows it.
ViewTransform DialTransform(const Renderer& r);

// EyePoint seen through transform t, in world coordinates (EyePoint itself at home).
void EyeThrough(const Renderer& r, const ViewTransform& t, float out[3]);

// Marks every object for projection, so that no view data of one view is kept for another.
void MarkAllForProjection(Scene& s);
