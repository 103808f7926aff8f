// Geometry of the viewport and dial gestures: measuring an object's extents, the three scaling
// steps, the light's orbit and reading a polygon's colour.
//
// Extents are sizes plus 1 (largest - smallest coordinate + 1) and never go below 2 once a
// step has limited them. Scaling along an object's own axes turns it to the rest frame
// (B = (0, 1, 0), C = (0, 0, 1)), scales along the world axes about its Centre and turns it back,
// axis B first, then axis C. Axis numbers: 1 = A, 2 = B, 3 = C. A step that the scene refuses
// for leaving its range (scene/transforms.h) leaves the object and the extents as they were.
#pragma once

#include <array>
#include <cstdint>

#include "render/view.h"
#include "scene/scene.h"
#include "scene/transforms.h"

// Red, green and blue of polygon p; white for an index outside 1..PolygonCount.
std::array<int32_t, 3> PolygonColour(const Scene& s, int32_t p);

// Extents along the world axes of the object as it lies.
std::array<float, 3> WorldExtents(const Scene& s, int32_t object);

// Extents along the object's own axes A, B, C; (b, c) are its present axes B and C, to which it
// is turned back after the measurement.
std::array<float, 3> OwnExtents(Scene& s, int32_t object, const Vec4& b, const Vec4& c);

// Uniform scaling in the object's own axes by a horizontal move dx: the largest extent grows by
// dx, no extent falls below 2. Updates `extents`; does nothing when all three are below 2.
void ScaleUniformStep(Scene& s, int32_t object, std::array<float, 3>& extents, const Vec4& b,
                      const Vec4& c, float dx);

// Scaling along world x and y by a move (dx, dy) measured against the extents taken at the press,
// so successive moves compound. An axis whose extent is below 2 keeps its size, and a move that
// would turn an axis inside out (factor 0 or less) leaves that axis alone.
void ScaleWorldStep(Scene& s, int32_t object, const std::array<float, 3>& extents, float dx,
                    float dy);

// Extents along the screen's axes x, y and depth of view t, in pixels (WorldExtents at home).
std::array<float, 3> ScreenExtents(const Scene& s, int32_t object, const ViewTransform& t);

// ScaleWorldStep along the screen's x and y of view t instead of the world's: the object is
// turned into the view's axes, scaled and turned back (ScaleWorldStep itself at home).
void ScaleScreenStep(Scene& s, int32_t object, const std::array<float, 3>& extents, float dx,
                     float dy, const ViewTransform& t);

// Scales the object by (fx, fy) along the screen's x and y of view t, about its Centre.
void ScaleAlongScreen(Scene& s, int32_t object, float fx, float fy, const ViewTransform& t);

// Stretches the object along its own axis `which` (1..3) by `step` pixels, holding that extent
// at 2 or more; `axis` is the direction the axis is turned back to afterwards.
void StretchAlongAxis(Scene& s, int32_t object, int32_t which, std::array<float, 3>& extents,
                      float step, const Vec4& axis);

// Turns `light` about the viewport centre at depth 0 by a mouse move: four pixels per degree,
// dy about the horizontal line through centreY, then dx about the vertical line through centreX.
void OrbitLight(float light[3], const float centre[2], float dx, float dy);
