// Camera and projection: the fixed eye in front of the viewport centre and the two projections
// that turn world points into viewport pixels (x right, y down from the top row).
//
// World y grows upward, so both projections first turn y into a top-down row, H - 1 - y. The
// perspective projection scales by the straight-line distance to the eye, not by the depth.
// Pixel values are truncated toward zero and stored unclamped in ScreenX / ScreenY; only the
// user vertices are ever projected here (the dial projects the system vertices itself).
#pragma once

#include <cmath>
#include <cstdint>

#include "render/renderer.h"
#include "scene/scene.h"

// Chooses the projection of the wireframe mode: ProjectionOrthogonal or ProjectionPerspective.
void SetProjection(Renderer& r, int32_t flag);

// Perspective projection of the object's vertex range, as the user's view shows it.
void ProjectObject(const Renderer& r, Scene& s, int32_t object);

// The same projection shifted by (offsetX, offsetY) pixels before truncation: the dial draws
// the gizmo into the panel this way.
void ProjectObjectShifted(const Renderer& r, Scene& s, int32_t object, float offsetX,
                          float offsetY);

// The shifted projection of the object's vertices taken through view transform t first.
void ProjectObjectThrough(const Renderer& r, Scene& s, int32_t object, const ViewTransform& t,
                          float offsetX, float offsetY);

// Orthogonal projection of every user vertex as the user's view shows it; leaves every user
// object stale for perspective.
void ProjectAllOrthographic(const Renderer& r, Scene& s);

// Stores the distance from polygon p's centroid to the eye, the depth-sort key.
void EyeDistance(const Renderer& r, Scene& s, int32_t p);

// The same distance to a given eye position in world coordinates (inline: frames and picks
// measure every polygon).
inline void EyeDistanceFrom(Scene& s, int32_t p, const float eye[3]) {
  MeshPolygon& q = s.PolygonTable[p];
  const float dx = q.Centroid[0] - eye[0];
  const float dy = q.Centroid[1] - eye[1];
  const float dz = q.Centroid[2] - eye[2];
  q.EyeDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Float-to-pixel conversion: truncation toward zero, held inside a range no view reaches so
// that the conversion is always defined.
int32_t TruncatePixel(float v);
