/*
 * Builds primitive meshes into a Scene, each one between BeginObject and EndObject, through
 * AddVertex and AddPolygon. Inside one build, polygons name vertices by number from 1, in the
 * order this build added them, and a fourth number of 0 makes a triangle. Builds with parameters
 * refuse bad counts, and any size FitsTables rejects, before BeginObject is called, returning 0; a
 * failing BeginObject also gives 0. The degree helpers return exact values at common angles so
 * that symmetric points come out equal.
 */
#include "primitives/builders.h"

#include <cmath>

// Degrees to radians, in double precision as the trigonometry is.
static double Radians(double degrees) { return degrees * 0.01745329252; }

// Exact results where cosine is 0, ±0.5 or ±1, where std::cos of a rounded radian value would
// leave a tiny nonzero remainder. Only an exactly equal argument hits them, as 0, 60, 120 and so
// on do when a float sum steps by 60.
double CosDegrees(double a) {
  if (a == 0.0) return 1.0;
  if (a == 60.0) return 0.5;
  if (a == 90.0) return 0.0;
  if (a == 120.0) return -0.5;
  if (a == 180.0) return -1.0;
  if (a == 240.0) return -0.5;
  if (a == 270.0) return 0.0;
  if (a == 300.0) return 0.5;
  if (a == 360.0) return 1.0;
  return std::cos(Radians(a));
}

// The same for sine, at the angles where it is 0, ±0.5 or ±1; 45 is not special-cased.
double SinDegrees(double a) {
  if (a == 0.0) return 0.0;
  if (a == 30.0) return 0.5;
  if (a == 90.0) return 1.0;
  if (a == 150.0) return 0.5;
  if (a == 180.0) return 0.0;
  if (a == 210.0) return -0.5;
  if (a == 270.0) return -1.0;
  if (a == 330.0) return -0.5;
  if (a == 360.0) return 0.0;
  return std::sin(Radians(a));
}

// Raises the magnitude and restores the sign, so a fractional exponent works on negative values,
// where std::pow would give NaN. For example, (-0.25, 0.5) gives -0.5.
double SignedPower(double v, double e) {
  if (v >= 0.0) return std::pow(v, e);
  return -std::pow(std::fabs(v), e);
}

// A build whose own vertex or polygon count exceeds a whole table could never fit; refusing it
// up front also keeps every vertex number of the loops below inside 32 bits.
static bool FitsTables(int64_t vertices, int64_t polygons) {
  return vertices <= VertexCapacity && polygons <= PolygonCapacity;
}

// Point on a circle of the given radius at a running angle in degrees, as stored floats.
static float CircleX(double radius, float degrees) {
  return static_cast<float>(radius * std::cos(Radians(degrees)));
}
static float CircleY(double radius, float degrees) {
  return static_cast<float>(radius * std::sin(Radians(degrees)));
}

int32_t BuildArrow(Scene& s, float w) {
  // The negated test also refuses NaN, which fails every comparison.
  if (!(w > 0.0f)) return 0;
  if (!BeginObject(s, KindMesh, 0)) return 0;
  // Everything lies in the plane x = 0. Vertices 1 to 4 form a shaft 2w wide from z -0.5 to 0, and
  // 5 to 7 form a head spanning y from -0.5 to 0.5, with its tip at z 0.5.
  AddVertex(s, 0, w, -0.5f);
  AddVertex(s, 0, w, 0);
  AddVertex(s, 0, -w, 0);
  AddVertex(s, 0, -w, -0.5f);
  AddPolygon(s, 4, 3, 2, 1, 1, 1);  // shaft
  AddVertex(s, 0, 0.5f, 0);
  AddVertex(s, 0, 0, 0.5f);
  AddVertex(s, 0, -0.5f, 0);
  AddPolygon(s, 7, 6, 5, 0, 1, 1);  // head
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildCone(Scene& s, int32_t n) {
  // One base centre plus an apex and a rim point per side gives 2n + 1 vertices and 2n triangles.
  // The products are taken in 64 bits, so a huge n cannot overflow before the test.
  if (n < 3 || !FitsTables(2 * int64_t{n} + 1, 2 * int64_t{n})) return 0;
  if (!BeginObject(s, KindMesh, 1)) return 0;
  AddVertex(s, 0, 0, -0.5f);
  const float step = 360.0f / static_cast<float>(n);
  float theta = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    // Vertex 1 is the base centre; step i adds apex 2i + 2 and rim point 2i + 3, at theta = i *
    // step.
    AddVertex(s, 0, 0, 0.5f);  // each side triangle gets its own apex
    AddVertex(s, CircleX(0.5, theta), CircleY(0.5, theta), -0.5f);
    theta += step;
  }
  for (int32_t i = 0; i <= n - 2; ++i) {
    // Side i joins rim points i and i + 1 to apex i, and the base triangle fans the same pair from
    // vertex 1. With n = 3 the sides are (5, 3, 2), (7, 5, 4) and the closing (3, 7, 6).
    AddPolygon(s, 2 * i + 5, 2 * i + 3, 2 * i + 2, 0, 1, 0);  // side
    AddPolygon(s, 2 * i + 3, 2 * i + 5, 1, 0, 1, 1);          // base
  }
  // The last side and base triangle wrap from rim point 2n + 1 back to rim point 3.
  AddPolygon(s, 3, 2 * n + 1, 2 * n, 0, 1, 0);
  AddPolygon(s, 2 * n + 1, 3, 1, 0, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildCube(Scene& s) {
  if (!BeginObject(s, KindMesh, 1)) return 0;
  AddVertex(s, -0.5f, -0.5f, -0.5f);
  AddVertex(s, 0.5f, -0.5f, -0.5f);
  AddVertex(s, 0.5f, -0.5f, 0.5f);
  AddVertex(s, -0.5f, -0.5f, 0.5f);
  AddVertex(s, -0.5f, 0.5f, 0.5f);
  AddVertex(s, -0.5f, 0.5f, -0.5f);
  AddVertex(s, 0.5f, 0.5f, 0.5f);
  AddVertex(s, 0.5f, 0.5f, -0.5f);
  AddPolygon(s, 4, 3, 2, 1, 1, 1);  // bottom
  AddPolygon(s, 6, 5, 4, 1, 1, 1);  // left
  AddPolygon(s, 5, 7, 3, 4, 1, 1);  // front
  AddPolygon(s, 8, 7, 5, 6, 1, 1);  // top
  AddPolygon(s, 3, 7, 8, 2, 1, 1);  // right
  AddPolygon(s, 2, 8, 6, 1, 1, 1);  // back
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildCylinder(Scene& s, int32_t n) {
  // Two cap centres plus a top and a bottom point per step give 2n + 2 vertices. A side quad and
  // two cap triangles per step give 3n polygons.
  if (n < 3 || !FitsTables(2 * int64_t{n} + 2, 3 * int64_t{n})) return 0;
  if (!BeginObject(s, KindMesh, 1)) return 0;
  AddVertex(s, 0, 0, 0.5f);
  AddVertex(s, 0, 0, -0.5f);
  const float step = 360.0f / static_cast<float>(n);
  float theta = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const float x = CircleX(0.5, theta), y = CircleY(0.5, theta);
    AddVertex(s, x, y, 0.5f);
    AddVertex(s, x, y, -0.5f);
    theta += step;
  }
  for (int32_t i = 0; i <= n - 2; ++i) {
    // t and b are the top and bottom points of step i; t + 2 and b + 2 are those of step i + 1.
    const int32_t t = 2 * i + 3, b = 2 * i + 4;
    AddPolygon(s, t + 2, b + 2, b, t, 1, 0);  // side
    AddPolygon(s, t + 2, t, 1, 0, 1, 1);      // top cap
    AddPolygon(s, b, b + 2, 2, 0, 1, 1);      // bottom cap
  }
  // The closing side and caps join the last step, vertices 2n + 1 and 2n + 2, to the first,
  // vertices 3 and 4.
  AddPolygon(s, 3, 4, 2 * n + 2, 2 * n + 1, 1, 0);
  AddPolygon(s, 3, 2 * n + 1, 1, 0, 1, 1);
  AddPolygon(s, 2 * n + 2, 4, 2, 0, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildDodecahedron(Scene& s) {
  // One third of 1/phi, 1 and phi, phi the golden ratio.
  const float p = 0.206011295f, q = 0.333333313f, r = 0.539344728f;
  const float v[20][3] = {{0, -p, r},  {0, p, r},   {-q, q, q},  {-r, 0, p},  {-q, -q, q},
                          {q, q, q},   {r, 0, p},   {q, -q, q},  {0, -p, -r}, {0, p, -r},
                          {q, q, -q},  {r, 0, -p},  {q, -q, -q}, {-q, -q, -q}, {-r, 0, -p},
                          {-q, q, -q}, {p, -r, 0},  {p, r, 0},   {-p, -r, 0}, {-p, r, 0}};
  // Twelve pentagons, each split into three triangles by consecutive rows; the first three rows
  // cover vertices 1 to 5.
  static constexpr int32_t f[36][3] = {
      {3, 2, 1},    {1, 4, 3},    {1, 5, 4},    {2, 6, 1},    {1, 6, 7},    {1, 7, 8},
      {11, 10, 9},  {9, 12, 11},  {9, 13, 12},  {14, 9, 10},  {10, 15, 14}, {10, 16, 15},
      {8, 7, 12},   {12, 17, 8},  {12, 13, 17}, {7, 6, 12},   {12, 6, 18},  {12, 18, 11},
      {4, 5, 15},   {15, 5, 19},  {15, 19, 14}, {3, 4, 15},   {15, 20, 3},  {15, 16, 20},
      {3, 20, 18},  {18, 2, 3},   {18, 6, 2},   {20, 16, 18}, {18, 16, 10}, {18, 10, 11},
      {19, 5, 17},  {17, 5, 1},   {17, 1, 8},   {14, 19, 17}, {17, 9, 14},  {17, 13, 9}};
  if (!BeginObject(s, KindMesh, 1)) return 0;
  for (const auto& c : v) AddVertex(s, c[0], c[1], c[2]);
  for (const auto& t : f) AddPolygon(s, t[0], t[1], t[2], 0, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildPrism(Scene& s, int32_t n) {
  if (n < 3 || !FitsTables(2 * int64_t{n} + 2, 3 * int64_t{n})) return 0;
  if (!BeginObject(s, KindMesh, 1)) return 0;
  AddVertex(s, 0, 0, 0.5f);
  AddVertex(s, 0, 0, -0.5f);
  // Odd: a corner points to +y; even: an edge lies across the top.
  const float step = 360.0f / static_cast<float>(n);
  // For n = 4 the start is 135 degrees, so the corners fall at 135, 225, 315 and 405. The edge
  // from 405, which is 45, to 135 then lies across the top.
  float theta = n % 2 == 1 ? 90.0f : 90.0f + 180.0f / static_cast<float>(n);
  for (int32_t i = 0; i < n; ++i) {
    const float x = CircleX(0.5, theta), y = CircleY(0.5, theta);
    AddVertex(s, x, y, 0.5f);
    AddVertex(s, x, y, -0.5f);
    theta += step;
  }
  for (int32_t k = 1; k <= n - 1; ++k) {
    // For each k this adds a top triangle fanned from centre 1, the matching bottom triangle from
    // centre 2, and the side quad between corners k - 1 and k.
    AddPolygon(s, 1, 2 * k + 3, 2 * k + 1, 0, 1, 1);
    AddPolygon(s, 2 * k + 2, 2 * k + 4, 2, 0, 1, 1);
    AddPolygon(s, 2 * k + 3, 2 * k + 4, 2 * k + 2, 2 * k + 1, 1, 1);
  }
  // The closing three join corner n - 1 (vertices 2n + 1, 2n + 2) to corner 0 (vertices 3, 4).
  AddPolygon(s, 1, 3, 2 * n + 1, 0, 1, 1);
  AddPolygon(s, 4, 2, 2 * n + 2, 0, 1, 1);
  AddPolygon(s, 3, 4, 2 * n + 2, 2 * n + 1, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildIcosahedron(Scene& s) {
  const float a = 0.309017003f;  // half the reciprocal of the golden ratio
  // The twelve points are (0, ±a, ±0.5) and its cyclic permutations.
  const float v[12][3] = {{0, a, -0.5f}, {a, 0.5f, 0},  {-a, 0.5f, 0},  {0, a, 0.5f},
                          {0, -a, 0.5f}, {-0.5f, 0, a}, {0.5f, 0, a},   {0, -a, -0.5f},
                          {0.5f, 0, -a}, {-0.5f, 0, -a}, {a, -0.5f, 0}, {-a, -0.5f, 0}};
  static constexpr int32_t f[20][3] = {
      {1, 2, 3},  {4, 3, 2},   {4, 5, 6},  {4, 7, 5},   {1, 8, 9},  {1, 10, 8}, {5, 11, 12},
      {8, 12, 11}, {3, 6, 10}, {12, 10, 6}, {2, 9, 7},  {11, 7, 9}, {4, 6, 3},  {4, 2, 7},
      {1, 3, 10}, {1, 9, 2},   {8, 10, 12}, {8, 11, 9}, {5, 12, 6}, {5, 7, 11}};
  if (!BeginObject(s, KindMesh, 1)) return 0;
  for (const auto& c : v) AddVertex(s, c[0], c[1], c[2]);
  for (const auto& t : f) AddPolygon(s, t[0], t[1], t[2], 0, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildOctahedron(Scene& s) {
  const float q = 0.353553414f;  // sqrt(2) / 4
  // Four corners on a square in y = 0, plus two tips on the y axis.
  const float v[6][3] = {{-q, 0, q}, {-q, 0, -q}, {0, 0.5f, 0}, {q, 0, -q}, {q, 0, q}, {0, -0.5f, 0}};
  static constexpr int32_t f[8][3] = {{1, 2, 3}, {2, 4, 3}, {4, 5, 3}, {5, 1, 3},
                                      {4, 2, 6}, {2, 1, 6}, {5, 4, 6}, {1, 5, 6}};
  if (!BeginObject(s, KindMesh, 1)) return 0;
  for (const auto& c : v) AddVertex(s, c[0], c[1], c[2]);
  for (const auto& t : f) AddPolygon(s, t[0], t[1], t[2], 0, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildPlane(Scene& s) {
  if (!BeginObject(s, KindMesh, 0)) return 0;
  AddVertex(s, -0.5f, 0.5f, 0);
  AddVertex(s, 0.5f, 0.5f, 0);
  AddVertex(s, 0.5f, -0.5f, 0);
  AddVertex(s, -0.5f, -0.5f, 0);
  AddPolygon(s, 1, 2, 3, 4, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildPyramid(Scene& s) {
  if (!BeginObject(s, KindMesh, 1)) return 0;
  // Apex 1 stands over a square base of vertices 2 to 5 in z = -0.5: four side triangles, then the
  // base quad.
  AddVertex(s, 0, 0, 0.5f);
  AddVertex(s, -0.5f, -0.5f, -0.5f);
  AddVertex(s, 0.5f, -0.5f, -0.5f);
  AddVertex(s, 0.5f, 0.5f, -0.5f);
  AddVertex(s, -0.5f, 0.5f, -0.5f);
  AddPolygon(s, 5, 4, 1, 0, 1, 1);
  AddPolygon(s, 2, 5, 1, 0, 1, 1);
  AddPolygon(s, 3, 2, 1, 0, 1, 1);
  AddPolygon(s, 4, 3, 1, 0, 1, 1);
  AddPolygon(s, 2, 3, 4, 5, 1, 1);  // base
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildSuperellipsoid(Scene& s, int32_t rings, int32_t segments, float e1, float e2) {
  // m rings of vertices between two poles, with segments points each, give 2 + segments * m
  // vertices. A triangle fan at each pole plus m - 1 quads per meridian give segments * rings
  // polygons.
  if (rings < 3 || segments < 3) return 0;
  const int32_t m = rings - 1;  // vertex rings between the poles
  if (!FitsTables(2 + int64_t{segments} * m, int64_t{segments} * rings)) return 0;
  if (!BeginObject(s, KindMesh, 1)) return 0;
  AddVertex(s, 0, -0.5f, 0);  // south pole
  AddVertex(s, 0, 0.5f, 0);   // north pole
  const float thetaStep = 360.0f / static_cast<float>(segments);
  const float phiStep = 180.0f / static_cast<float>(rings);
  // phi runs from phiStep - 90 to 90 - phiStep, leaving the poles to their own vertices; for rings
  // = 4 it takes -45, 0 and 45.
  const float phiFirst = phiStep - 90.0f;
  float theta = 0.0f;
  for (int32_t i = 0; i < segments; ++i) {
    // Each power is a float before the products, as the stored shape depends on it.
    const float ct = static_cast<float>(SignedPower(CosDegrees(theta), e2));
    const float st = static_cast<float>(SignedPower(SinDegrees(theta), e2));
    float phi = phiFirst;
    for (int32_t j = 1; j <= m; ++j) {
      const float cp = static_cast<float>(SignedPower(CosDegrees(phi), e1));
      const float sp = static_cast<float>(SignedPower(SinDegrees(phi), e1));
      // Latitude sets y, so the poles lie on the y axis, and longitude spreads x and z. With e1 =
      // e2 = 1 every point lies on a sphere of radius 0.5.
      AddVertex(s, 0.5f * ct * cp, 0.5f * sp, 0.5f * st * cp);
      phi += phiStep;
    }
    theta += thetaStep;
  }
  // Vertex number of meridian i, ring j.
  auto M = [m](int32_t i, int32_t j) { return 3 + i * m + (j - 1); };
  for (int32_t i = 0; i <= segments - 2; ++i) {
    // Fans to the south pole, vertex 1, from ring 1, and to the north pole, vertex 2, from ring m.
    AddPolygon(s, M(i + 1, 1), M(i, 1), 1, 0, 1, 0);
    AddPolygon(s, M(i, m), M(i + 1, m), 2, 0, 1, 0);
  }
  for (int32_t i = 0; i <= segments - 2; ++i)
    for (int32_t j = 1; j <= m - 1; ++j)
      AddPolygon(s, M(i + 1, j), M(i + 1, j + 1), M(i, j + 1), M(i, j), 1, 0);
  // The quads and pole triangles below close meridian L = segments - 1 back to meridian 0.
  const int32_t L = segments - 1;
  for (int32_t j = 1; j <= m - 1; ++j)
    AddPolygon(s, M(0, j), M(0, j + 1), M(L, j + 1), M(L, j), 1, 0);
  AddPolygon(s, M(0, 1), M(L, 1), 1, 0, 1, 0);
  AddPolygon(s, M(L, m), M(0, m), 2, 0, 1, 0);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildLathe(Scene& s, std::span<const LathePoint> profile, int32_t points, int32_t segments,
                   int32_t closed) {
  // The profile must hold every point the caller names.
  if (segments < 1 || points < 0 || static_cast<size_t>(points) > profile.size()) return 0;
  // One ring of points vertices per segment, and (points - 1) * segments quads, which never
  // exceeds the same product.
  if (!FitsTables(int64_t{points} * segments, int64_t{points} * segments)) return 0;
  if (!BeginObject(s, KindMesh, closed)) return 0;
  // Vertex number of profile point k (1-based) on ring i.
  auto R = [points](int32_t i, int32_t k) { return i * points + k; };
  // Ring 0 lies at angle 0, in the plane z = 0. Later rings turn the profile about the y axis:
  // Radius goes to x and z, while Height stays on y.
  for (int32_t k = 1; k <= points; ++k) AddVertex(s, profile[k - 1].Radius, profile[k - 1].Height, 0);
  const float step = 360.0f / static_cast<float>(segments);
  float theta = step;
  for (int32_t i = 1; i <= segments - 1; ++i) {
    for (int32_t k = 1; k <= points; ++k) {
      const LathePoint& pt = profile[k - 1];
      AddVertex(s, CircleX(pt.Radius, theta), pt.Height, CircleY(pt.Radius, theta));
      // A quad is added as soon as both rings hold its two profile points. With points = 3 and
      // segments = 4, ring 1 point 2 is vertex 5, and the first quad is (2, 5, 4, 1).
      if (k >= 2) AddPolygon(s, R(i - 1, k), R(i, k), R(i, k - 1), R(i - 1, k - 1), 1, 0);
    }
    theta += step;
  }
  const int32_t L = segments - 1;
  // The last ring, L, is joined back to ring 0 to close the surface of revolution.
  for (int32_t k = 2; k <= points; ++k) AddPolygon(s, R(L, k), R(0, k), R(0, k - 1), R(L, k - 1), 1, 0);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildTetrahedron(Scene& s) {
  if (!BeginObject(s, KindMesh, 1)) return 0;
  // Four alternate corners of the cube of side 1; every pair differs in two coordinates, so all
  // edges are equally long.
  AddVertex(s, 0.5f, 0.5f, 0.5f);
  AddVertex(s, -0.5f, 0.5f, -0.5f);
  AddVertex(s, 0.5f, -0.5f, -0.5f);
  AddVertex(s, -0.5f, -0.5f, 0.5f);
  AddPolygon(s, 1, 2, 3, 0, 1, 1);
  AddPolygon(s, 2, 4, 3, 0, 1, 1);
  AddPolygon(s, 1, 3, 4, 0, 1, 1);
  AddPolygon(s, 1, 4, 2, 0, 1, 1);
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildTiledPlane(Scene& s, int32_t c, int32_t r) {
  if (c < 1 || r < 1) return 0;
  // (c + 1) * (r + 1) grid points and c * r quads.
  if (!FitsTables((int64_t{c} + 1) * (int64_t{r} + 1), int64_t{c} * r)) return 0;
  if (!BeginObject(s, KindMesh, 0)) return 0;
  // Rows run down from the top edge, columns right from the left edge, as running float sums.
  const float dx = 1.0f / static_cast<float>(c), dy = 1.0f / static_cast<float>(r);
  float y = 0.5f;
  for (int32_t k = 0; k <= r; ++k) {
    float x = -0.5f;
    for (int32_t j = 0; j <= c; ++j) {
      AddVertex(s, x, y, 0);
      x += dx;
    }
    y -= dy;
  }
  for (int32_t k = 0; k <= r - 1; ++k)
    for (int32_t j = 0; j <= c - 1; ++j) {
      // t is the top-left point of cell (k, j), t + 1 is its top-right, and t + c + 1 and t + c +
      // 2 are the points below them. With c = 2 and r = 1 the first cell is (1, 2, 5, 4).
      const int32_t t = k * (c + 1) + j + 1;
      AddPolygon(s, t, t + 1, t + c + 2, t + c + 1, 1, 0);
    }
  EndObject(s, KindMesh, 1);
  return 1;
}

int32_t BuildTorus(Scene& s, float tr, int32_t nt, float rr, int32_t nr) {
  // nr rings around the z axis, each a tube cross-section of nt points, give nt * nr vertices and
  // as many quads.
  if (nt < 3 || nr < 3 || !FitsTables(int64_t{nt} * nr, int64_t{nt} * nr)) return 0;
  if (!BeginObject(s, KindMesh, 1)) return 0;
  const float thetaStep = 360.0f / static_cast<float>(nr);
  const float phiStep = 360.0f / static_cast<float>(nt);
  float theta = 0.0f;
  for (int32_t i = 0; i < nr; ++i) {
    const double ct = std::cos(Radians(theta)), st = std::sin(Radians(theta));
    float phi = 0.0f;
    for (int32_t j = 0; j < nt; ++j) {
      // The distance from the z axis is rr plus the tube offset tr cos(phi); tr sin(phi) gives the
      // height z.
      const double ring = rr + tr * std::cos(Radians(phi));
      AddVertex(s, static_cast<float>(ring * ct), static_cast<float>(ring * st),
                static_cast<float>(tr * std::sin(Radians(phi))));
      phi += phiStep;
    }
    theta += thetaStep;
  }
  // Vertex number of ring i, tube step j.
  auto T = [nt](int32_t i, int32_t j) { return i * nt + j + 1; };
  for (int32_t i = 0; i <= nr - 2; ++i) {
    for (int32_t j = 0; j <= nt - 2; ++j)
      AddPolygon(s, T(i, j + 1), T(i + 1, j + 1), T(i + 1, j), T(i, j), 1, 0);
    // Wraps each ring's tube from step nt - 1 back to step 0.
    AddPolygon(s, T(i, 0), T(i + 1, 0), T(i + 1, nt - 1), T(i, nt - 1), 1, 0);
  }
  const int32_t L = nr - 1;
  // Joins ring L = nr - 1 back to ring 0; the final quad closes both seams at once.
  for (int32_t j = 0; j <= nt - 2; ++j)
    AddPolygon(s, T(L, j + 1), T(0, j + 1), T(0, j), T(L, j), 1, 0);
  AddPolygon(s, T(L, 0), T(0, 0), T(0, nt - 1), T(L, nt - 1), 1, 0);
  EndObject(s, KindMesh, 1);
  return 1;
}
