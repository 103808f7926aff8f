// Object frames and rigid transforms.
//
// Every object carries a pivot (Centre) and an orientation frame: the stored unit axes B and C,
// with A = B x C derived. Transforms act on an object's whole ranges, so turning a container
// turns its members about the container's pivot. An object argument of 0 means the last object;
// an index outside 1..ObjectCount makes every operation do nothing and every reader return zeros.
// Rotations keep the axes unit and orthogonal; scalings and translations leave them alone.
//
// Every place a transform writes stays inside the scene's range (CoordinateLimit): the new places
// are worked out and checked before any is stored, and a transform that would take one outside
// changes nothing at all and returns 0, so a gesture stops at its last good state.
#pragma once

#include "scene/scene.h"

// Vector result {w, x, y, z}; w is always 0.
struct Vec4 {
  float w, x, y, z;
};

// Axis-aligned box of an object, in this field order.
struct ObjectBox {
  float zMin, zMax, yMax, yMin, xMin, xMax;
};

// Degrees-to-radians factor used by every transform and builder.
constexpr float DegreesToRadians = 0.01745329252f;

// Axis A, B or C (which = 1, 2, 3) of the object's frame; zeros for any other which.
Vec4 ObjectAxis(const Scene& s, int32_t object, int32_t which);
// The object's pivot.
Vec4 ObjectCentre(const Scene& s, int32_t object);
// World-axis bounding box of the object's vertex range.
ObjectBox ObjectBounds(const Scene& s, int32_t object);
// The transforms below return 1 when carried out (also when there was nothing to move) and 0 when
// the object does not exist or the result would leave the scene's range.
// Right-handed rotation about the line through the pivot along (ax, ay, az); degrees win over radians.
int32_t RotateObject(Scene& s, int32_t object, float degrees, float radians, float ax, float ay,
                     float az);
// Turns the object so that its axis `which` points along (dx, dy, dz).
int32_t AlignObjectAxis(Scene& s, int32_t object, int32_t which, float dx, float dy, float dz);
// Scales along the world axes about the pivot; a factor of exactly 0 counts as 1.
int32_t ScaleObject(Scene& s, int32_t object, float sx, float sy, float sz);
// Moves every vertex, centroid and pivot of the object's ranges.
int32_t TranslateObject(Scene& s, int32_t object, float dx, float dy, float dz);
// Writes axis B (which = 2) or C (which = 3) as given, without moving geometry.
void SetObjectAxis(Scene& s, int32_t object, int32_t which, float x, float y, float z);
// Moves the pivot only; a place outside the scene's range is refused.
int32_t SetObjectCentre(Scene& s, int32_t object, float x, float y, float z);
// Colours one polygon (0 = last polygon); low bytes used.
void SetPolygonColour(Scene& s, int32_t polygon, int32_t red, int32_t green, int32_t blue);
// Colours every polygon of the object's range.
void SetObjectColour(Scene& s, int32_t object, int32_t red, int32_t green, int32_t blue);
// Relabels the object's kind.
void SetObjectKind(Scene& s, int32_t object, int32_t kind);
