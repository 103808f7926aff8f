// The fifteen parametric primitive builders.
//
// Each builder appends exactly one object of kind KindMesh through the build protocol, in a
// unit-sized local space around the origin (about -0.5..0.5 per axis), ends it with its pivot at the
// origin and returns 1; it returns 0 and appends nothing when an argument check fails (a size larger
// than a whole table counts as a bad argument) or the tables have no room to begin an object. A build
// that runs out of room part way still ends its object, holding what fitted. Vertex and polygon
// order are fixed: they end up in project files and in the gizmo's index layout, and corners run
// clockwise seen from outside so normals face out.
// Walks round a circle use a single-precision running angle in degrees (the k-th angle is the float
// sum of k steps, not k * step); degrees become radians by the factor 0.01745329252.
#pragma once

#include <cstdint>
#include <span>

#include "scene/scene.h"

// One point of a lathe profile: distance from the y axis and height.
struct LathePoint {
  float Radius;
  float Height;
};

// cos of an angle in degrees, exact at 0, 60, 90, 120, 180, 240, 270, 300 and 360.
double CosDegrees(double a);
// sin of an angle in degrees, exact at 0, 30, 90, 150, 180, 210, 270, 330 and 360.
double SinDegrees(double a);
// v^e keeping the sign of v: -(|v|^e) for negative v.
double SignedPower(double v, double e);

// Flat two-sided arrow in the plane x = 0 pointing along +z.
int32_t BuildArrow(Scene& s, float shaftHalfWidth);
// Cone along z (apex at +0.5) with one apex vertex per side triangle.
int32_t BuildCone(Scene& s, int32_t segments);
// Unit cube, six faceted quadrilaterals.
int32_t BuildCube(Scene& s);
// Cylinder along z with smooth sides and faceted caps.
int32_t BuildCylinder(Scene& s, int32_t segments);
// Dodecahedron, each pentagon as three triangles.
int32_t BuildDodecahedron(Scene& s);
// Regular n-gon of circumradius 0.5 extruded along z.
int32_t BuildPrism(Scene& s, int32_t sides);
// Icosahedron.
int32_t BuildIcosahedron(Scene& s);
// Octahedron.
int32_t BuildOctahedron(Scene& s);
// Two-sided unit square in the plane z = 0 facing +z.
int32_t BuildPlane(Scene& s);
// Square-based pyramid, base at z = -0.5, apex at z = +0.5.
int32_t BuildPyramid(Scene& s);
// Closed superellipsoid between the poles (0, -0.5, 0) and (0, 0.5, 0); (1, 1) is a sphere.
int32_t BuildSuperellipsoid(Scene& s, int32_t rings, int32_t segments, float latitudeExponent,
                            float longitudeExponent);
// Surface of revolution about y of the first `points` profile points, in `segments` steps.
int32_t BuildLathe(Scene& s, std::span<const LathePoint> profile, int32_t points, int32_t segments,
                   int32_t closed);
// Tetrahedron on alternate corners of the unit cube.
int32_t BuildTetrahedron(Scene& s);
// Unit square in the plane z = 0 split into columns x rows smooth tiles.
int32_t BuildTiledPlane(Scene& s, int32_t columns, int32_t rows);
// Torus round the z axis: tube radius and steps, ring radius and steps.
int32_t BuildTorus(Scene& s, float tubeRadius, int32_t tubeSegments, float ringRadius,
                   int32_t ringSegments);
