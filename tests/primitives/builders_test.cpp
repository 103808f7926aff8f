/*
 * Tests the primitive builders, which append one mesh object to a scene and return 1, or return 0
 * when they refuse. A parameter table checks each listed shape's counts, flags, colour, normals,
 * closure and volume. Further tests pin exact vertex positions and corner orders, because these
 * numbers fix vertex and polygon indices in saved files. The remaining tests cover the exact-angle
 * trig table, SignedPower, refused arguments, full tables, and builds that run out of vertex
 * records partway.
 */
#include "primitives/builders.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "primitive_fixtures.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// A lathe profile given as (x, y) pairs, as the first ring's vertices show. Turned about the y
// axis, it makes a ring whose section runs from radius 0.4 out to 0.5 and back.
const std::array<LathePoint, 3> Ring = {{{0.4f, 0.06f}, {0.5f, 0.0f}, {0.4f, -0.06f}}};

// Area of a regular n-gon of circumradius 0.5.
double NGonArea(int n) { return n / 2.0 * 0.25 * std::sin(2 * Pi / n); }

// Computed in double, used to check that each normal is a unit vector.
double Length(const float v[3]) { return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]); }

struct Shape {
  const char* name;
  std::function<int32_t(Scene&)> build;
  // Expected vertex, triangle and quadrilateral counts of the built object. For example, Cone24
  // has 1 + 2 × 24 = 49 vertices because each side gets its own apex copy.
  int32_t vertices, triangles, quads;
  // Expected Closed flag; when it is nonzero, the test also demands paired edges and a positive
  // volume.
  int32_t closed;
  const char* faceted;  // Faceted flags of the polygons in order, the pattern repeating
  double volume;        // expected enclosed volume (closed shapes); 0: only its sign is checked
  // A relative bound: the measured volume may differ from the expected one by volume ×
  // volumeTolerance.
  double volumeTolerance;
  bool convex;          // every face normal points away from the origin, which lies inside
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

// Gives each instantiated test its shape's name as a suffix.
std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) { return info.param.name; }

const double GoldenRatio = (1 + std::sqrt(5.0)) / 2;
// An edge of 1/φ puts the icosahedron's coordinates at ±0.5 and ±0.309, since a/2 ≈ 0.309 and φa/2
// = 0.5; its last vertex (-0.309, -0.5, 0) matches.
const double IcosaEdge = 1 / GoldenRatio;
// An edge of 2/(3φ) scales the usual dodecahedron coordinates by one third: φ/3 ≈ 0.539 and 1/(3φ)
// ≈ 0.206, matching its last vertex.
const double DodecaEdge = 2.0 / 3.0 / GoldenRatio;

// Cone and pyramid volumes are the base area × 1 / 3, and the octahedron with vertices at ±0.5 has
// 4/3 × 0.5³ = 1/6. The sphere and torus are faceted, hence their looser tolerances. The torus
// figure is the 12-gon section area 6r² sin 30° times the 24-gon path length 24 × 2R sin 7.5°,
// with r = 0.125 and R = 0.375. Vertex counts follow the layouts tested below, e.g. the sphere has
// 2 poles + 24 × 11 = 266 vertices.
const Shape Shapes[] = {
    {"Arrow", [](Scene& s) { return BuildArrow(s, 0.25f); }, 7, 1, 1, 0, "1", 0, 0, false},
    {"Cone24", [](Scene& s) { return BuildCone(s, 24); }, 49, 48, 0, 1, "01", NGonArea(24) / 3, 1e-6, true},
    {"Cube", BuildCube, 8, 0, 6, 1, "1", 1.0, 1e-6, true},
    {"Cylinder24", [](Scene& s) { return BuildCylinder(s, 24); }, 50, 48, 24, 1, "011", NGonArea(24), 1e-6, true},
    {"Cylinder16", [](Scene& s) { return BuildCylinder(s, 16); }, 34, 32, 16, 1, "011", NGonArea(16), 1e-6, true},
    {"Dodecahedron", BuildDodecahedron, 20, 36, 0, 1, "1",
     (15 + 7 * std::sqrt(5.0)) / 4 * std::pow(DodecaEdge, 3), 1e-5, true},
    {"Prism3", [](Scene& s) { return BuildPrism(s, 3); }, 8, 6, 3, 1, "1", NGonArea(3), 1e-6, true},
    {"Prism5", [](Scene& s) { return BuildPrism(s, 5); }, 12, 10, 5, 1, "1", NGonArea(5), 1e-6, true},
    {"Prism6", [](Scene& s) { return BuildPrism(s, 6); }, 14, 12, 6, 1, "1", NGonArea(6), 1e-6, true},
    {"Prism8", [](Scene& s) { return BuildPrism(s, 8); }, 18, 16, 8, 1, "1", NGonArea(8), 1e-6, true},
    {"Icosahedron", BuildIcosahedron, 12, 20, 0, 1, "1",
     5.0 / 12 * (3 + std::sqrt(5.0)) * std::pow(IcosaEdge, 3), 1e-5, true},
    {"Octahedron", BuildOctahedron, 6, 8, 0, 1, "1", 4.0 / 3 * 0.125, 1e-6, true},
    {"Plane", BuildPlane, 4, 0, 1, 0, "1", 0, 0, false},
    {"Pyramid", BuildPyramid, 5, 4, 1, 1, "1", 1.0 / 3, 1e-6, true},
    {"SoftCube", [](Scene& s) { return BuildSuperellipsoid(s, 8, 16, 0.05f, 0.05f); }, 114, 32, 96, 1, "0", 0, 0, true},
    {"SoftestCube", [](Scene& s) { return BuildSuperellipsoid(s, 10, 20, 0.5f, 0.5f); }, 182, 40, 160, 1, "0", 0, 0, true},
    {"Sphere", [](Scene& s) { return BuildSuperellipsoid(s, 12, 24, 1, 1); }, 266, 48, 240, 1, "0",
     4.0 / 3 * Pi * 0.125, 0.03, true},
    {"SoftDiamond", [](Scene& s) { return BuildSuperellipsoid(s, 12, 24, 1.5f, 0.2f); }, 266, 48, 240, 1, "0", 0, 0, false},
    {"GizmoRing", [](Scene& s) { return BuildLathe(s, Ring, 3, 16, 0); }, 48, 0, 32, 0, "0", 0, 0, false},
    {"Tetrahedron", BuildTetrahedron, 4, 4, 0, 1, "1", 1.0 / 3, 1e-6, true},
    {"TiledPlane", [](Scene& s) { return BuildTiledPlane(s, 10, 10); }, 121, 0, 100, 0, "0", 0, 0, false},
    // A 12-gon tube section swept along a 24-gon path.
    {"Torus", [](Scene& s) { return BuildTorus(s, 0.125f, 12, 0.375f, 24); }, 288, 0, 288, 1, "0",
     6 * 0.125 * 0.125 * std::sin(2 * Pi / 12) * 24 * 2 * 0.375 * std::sin(Pi / 24), 0.02, false},
};

class BuilderShape : public ::testing::TestWithParam<Shape> {};

// Built after one cube, so that vertex numbers relative to the object must be converted.
TEST_P(BuilderShape, AppendsOneMeshObjectWithListedSizesAndFlags) {
  const Shape& shape = GetParam();
  auto s = NewScene();
  // The cube takes vertices 1..8 and polygons 1..6, so the shape must start at vertex 9 and
  // polygon 7.
  ASSERT_EQ(BuildCube(*s), 1);
  // Set before the build; every polygon of the shape must carry this colour.
  SetBuildColour(*s, 10, 20, 30);
  ASSERT_EQ(shape.build(*s), 1);

  ASSERT_EQ(s->ObjectCount, 2);
  const SceneObject& o = s->ObjectTable[2];
  EXPECT_EQ(o.Kind, KindMesh);
  EXPECT_EQ(o.Closed, shape.closed);
  // The object's range has one member: it lists only itself.
  EXPECT_EQ(o.FirstObject, 2);
  EXPECT_EQ(o.LastObject, 2);
  EXPECT_EQ(o.GroupLink, 0);
  EXPECT_EQ(o.RenderStage, StageProject);
  EXPECT_EQ(o.FirstVertex, 9);
  EXPECT_EQ(o.LastVertex, s->VertexCount);
  EXPECT_EQ(o.LastVertex - o.FirstVertex + 1, shape.vertices);
  EXPECT_EQ(o.FirstPolygon, 7);
  EXPECT_EQ(o.LastPolygon, s->PolygonCount);
  // The new object must sit at the origin with axis B along +y and axis C along +z.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(o.Centre[k], 0.0f);
  EXPECT_EQ(o.AxisB[0], 0.0f);
  EXPECT_EQ(o.AxisB[1], 1.0f);
  EXPECT_EQ(o.AxisB[2], 0.0f);
  EXPECT_EQ(o.AxisC[0], 0.0f);
  EXPECT_EQ(o.AxisC[1], 0.0f);
  EXPECT_EQ(o.AxisC[2], 1.0f);

  int32_t triangles = 0, quads = 0;
  const std::string pattern = shape.faceted;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s->PolygonTable[p];
    int32_t v[4];
    // Corners fills v and returns how many corners it filled; any count other than 3 is tallied as
    // a quadrilateral.
    const int32_t n = Corners(q, v);
    (n == 3 ? triangles : quads) += 1;
    for (int32_t k = 0; k < n; ++k) {
      EXPECT_GE(v[k], o.FirstVertex) << "polygon " << p;
      EXPECT_LE(v[k], o.LastVertex) << "polygon " << p;
    }
    const size_t index = static_cast<size_t>(p - o.FirstPolygon);
    // The pattern repeats across the polygons: Cylinder's "011" makes each step's side quad smooth
    // and its two cap triangles faceted.
    EXPECT_EQ(q.Faceted, pattern[index % pattern.size()] - '0') << "polygon " << p;
    EXPECT_EQ(q.Owner, 2);
    EXPECT_EQ(q.Red, 10);
    EXPECT_EQ(q.Green, 20);
    EXPECT_EQ(q.Blue, 30);
    // A length far from 1 means a collapsed polygon gave no usable direction.
    EXPECT_NEAR(Length(q.Normal), 1.0, 1e-5) << "polygon " << p << " is degenerate";
    // With the origin inside a convex solid, an outward face normal has a positive dot product
    // with the face's centroid.
    if (shape.convex) {
      const double out = double(q.Normal[0]) * q.Centroid[0] + double(q.Normal[1]) * q.Centroid[1] +
                         double(q.Normal[2]) * q.Centroid[2];
      EXPECT_GT(out, 0.0) << "polygon " << p << " faces inwards";
    }
  }
  EXPECT_EQ(triangles, shape.triangles);
  EXPECT_EQ(quads, shape.quads);

  if (shape.closed) {
    // No unpaired edges means every edge is shared by two polygons, so the surface has no holes;
    // the positive signed volume then checks the winding's overall direction.
    EXPECT_EQ(UnpairedEdges(*s, 2), 0);
    const double volume = SignedVolume(*s, 2);
    EXPECT_GT(volume, 0.0);
    if (shape.volume > 0) {
      EXPECT_NEAR(volume, shape.volume, shape.volume * shape.volumeTolerance);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllBuilders, BuilderShape, ::testing::ValuesIn(Shapes), ShapeName);

// Open surfaces are lit from both sides but still have one stated facing.
struct Facing {
  const char* name;
  std::function<int32_t(Scene&)> build;
  float nx, ny, nz;
};

class OpenSurfaceFacing : public ::testing::TestWithParam<Facing> {};

// The scene is fresh, so every polygon belongs to the built shape, and all of them must share the
// stated normal.
TEST_P(OpenSurfaceFacing, EveryNormalPointsTheStatedWay) {
  auto s = NewScene();
  ASSERT_EQ(GetParam().build(*s), 1);
  for (int32_t p = 1; p <= s->PolygonCount; ++p) {
    const MeshPolygon& q = s->PolygonTable[p];
    EXPECT_NEAR(q.Normal[0], GetParam().nx, 1e-6);
    EXPECT_NEAR(q.Normal[1], GetParam().ny, 1e-6);
    EXPECT_NEAR(q.Normal[2], GetParam().nz, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, OpenSurfaceFacing,
    ::testing::Values(Facing{"Arrow", [](Scene& s) { return BuildArrow(s, 0.25f); }, 1, 0, 0},
                      Facing{"Plane", BuildPlane, 0, 0, 1},
                      Facing{"TiledPlane", [](Scene& s) { return BuildTiledPlane(s, 3, 2); }, 0, 0, 1}),
    [](const ::testing::TestParamInfo<Facing>& info) { return std::string(info.param.name); });

// Positions are compared as exact floats, bit for bit.
void ExpectPosition(const Scene& s, int32_t v, float x, float y, float z) {
  const float* p = s.VertexTable[v].Position;
  EXPECT_EQ(p[0], x) << "vertex " << v;
  EXPECT_EQ(p[1], y) << "vertex " << v;
  EXPECT_EQ(p[2], z) << "vertex " << v;
}

// Passing d = 0 expects a triangle.
void ExpectCorners(const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c, int32_t d) {
  const MeshPolygon& q = s.PolygonTable[p];
  EXPECT_EQ(q.V1, a) << "polygon " << p;
  EXPECT_EQ(q.V2, b) << "polygon " << p;
  EXPECT_EQ(q.V3, c) << "polygon " << p;
  EXPECT_EQ(q.V4, d) << "polygon " << p;
}

// The plane uses vertices 1..4 and polygon 1, so cube vertex k is scene vertex k + 4 and face f is
// polygon f + 2. The listed corners are numbered within the cube.
TEST(BuildCube, VerticesAndCornersInListedOrderAfterAnotherObject) {
  auto s = NewScene();
  BuildPlane(*s);  // four vertices, one polygon
  ASSERT_EQ(BuildCube(*s), 1);
  const float h = 0.5f;
  const float expected[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h},
                                {-h, h, h},   {-h, h, -h}, {h, h, h},  {h, h, -h}};
  for (int v = 0; v < 8; ++v) ExpectPosition(*s, 5 + v, expected[v][0], expected[v][1], expected[v][2]);
  const int32_t faces[6][4] = {{4, 3, 2, 1}, {6, 5, 4, 1}, {5, 7, 3, 4},
                               {8, 7, 5, 6}, {3, 7, 8, 2}, {2, 8, 6, 1}};
  for (int f = 0; f < 6; ++f)
    ExpectCorners(*s, 2 + f, faces[f][0] + 4, faces[f][1] + 4, faces[f][2] + 4, faces[f][3] + 4);
  // bottom, left, front, top, right, back
  const float normals[6][3] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s->PolygonTable[2 + f].Normal[k], normals[f][k]) << "face " << f;
}

// The apex is vertex 1 at z = 0.5, and the base corners follow. The side triangles come first; the
// base quad is polygon 5 and faces -z.
TEST(BuildPyramid, ApexFirstThenBaseCornersAndBaseLast) {
  auto s = NewScene();
  ASSERT_EQ(BuildPyramid(*s), 1);
  ExpectPosition(*s, 1, 0, 0, 0.5f);
  ExpectPosition(*s, 4, 0.5f, 0.5f, -0.5f);
  ExpectCorners(*s, 1, 5, 4, 1, 0);
  ExpectCorners(*s, 5, 2, 3, 4, 5);
  EXPECT_EQ(s->PolygonTable[5].Normal[2], -1.0f);
}

// A half width of 0.1 puts the shaft's corners at y = ±0.1 in the x = 0 plane. The shaft quad is
// polygon 1 and the head triangle is polygon 2.
TEST(BuildArrow, ShaftThenHeadWithHalfWidth) {
  auto s = NewScene();
  ASSERT_EQ(BuildArrow(*s, 0.1f), 1);
  ExpectPosition(*s, 1, 0, 0.1f, -0.5f);
  ExpectPosition(*s, 3, 0, -0.1f, 0);
  ExpectPosition(*s, 6, 0, 0, 0.5f);
  ExpectCorners(*s, 1, 4, 3, 2, 1);
  ExpectCorners(*s, 2, 7, 6, 5, 0);
}

// Vertex 1 is the base centre; for side i, vertex 2i + 2 is that side's apex copy and 2i + 3 its
// rim point. Each side adds a side triangle and then a base triangle, so 24 sides give 48
// polygons, and polygons 47 and 48 wrap back to rim vertex 3.
TEST(BuildCone, ApexPerSideAndClosingTriangles) {
  auto s = NewScene();
  ASSERT_EQ(BuildCone(*s, 24), 1);
  ExpectPosition(*s, 1, 0, 0, -0.5f);
  for (int32_t i = 0; i < 24; ++i) ExpectPosition(*s, 2 * i + 2, 0, 0, 0.5f);
  ExpectPosition(*s, 3, 0.5f, 0, -0.5f);
  ExpectCorners(*s, 1, 5, 3, 2, 0);
  ExpectCorners(*s, 2, 3, 5, 1, 0);
  ExpectCorners(*s, 47, 3, 49, 48, 0);
  ExpectCorners(*s, 48, 49, 3, 1, 0);
}

// Vertices 1 and 2 are the top and bottom centres, then step i adds top and bottom rim points 2i +
// 3 and 2i + 4. Each step adds a side quad, a top triangle and a bottom triangle, so 24 steps end
// at polygon 72, and the last three wrap back to vertices 3 and 4.
TEST(BuildCylinder, SideTopBottomPerStepAndClosingPolygons) {
  auto s = NewScene();
  ASSERT_EQ(BuildCylinder(*s, 24), 1);
  ExpectPosition(*s, 1, 0, 0, 0.5f);
  ExpectPosition(*s, 2, 0, 0, -0.5f);
  ExpectPosition(*s, 3, 0.5f, 0, 0.5f);
  ExpectPosition(*s, 4, 0.5f, 0, -0.5f);
  ExpectCorners(*s, 1, 5, 6, 4, 3);
  ExpectCorners(*s, 2, 5, 3, 1, 0);
  ExpectCorners(*s, 3, 4, 6, 2, 0);
  ExpectCorners(*s, 70, 3, 4, 50, 49);
  ExpectCorners(*s, 71, 3, 49, 1, 0);
  ExpectCorners(*s, 72, 50, 4, 2, 0);
}

// The solids' triangle lists are stored verbatim; their order fixes polygon indices in files.
struct SolidFaces {
  const char* name;
  std::function<int32_t(Scene&)> build;
  std::vector<std::array<int32_t, 3>> faces;
  // Position of the solid's last vertex, compared exactly.
  std::array<float, 3> lastVertex;
};

void PrintTo(const SolidFaces& solid, std::ostream* os) { *os << solid.name; }

class SolidFaceOrder : public ::testing::TestWithParam<SolidFaces> {};

TEST_P(SolidFaceOrder, TrianglesInListedOrder) {
  const SolidFaces& solid = GetParam();
  auto s = NewScene();
  ASSERT_EQ(solid.build(*s), 1);
  // The face list's length must match the polygon count, and its entries must match the corners
  // one for one in polygon order.
  ASSERT_EQ(s->PolygonCount, static_cast<int32_t>(solid.faces.size()));
  for (int32_t p = 1; p <= s->PolygonCount; ++p) {
    const auto& f = solid.faces[static_cast<size_t>(p - 1)];
    ExpectCorners(*s, p, f[0], f[1], f[2], 0);
  }
  ExpectPosition(*s, s->VertexCount, solid.lastVertex[0], solid.lastVertex[1], solid.lastVertex[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Solids, SolidFaceOrder,
    ::testing::Values(
        SolidFaces{"Tetrahedron", BuildTetrahedron,
                   {{1, 2, 3}, {2, 4, 3}, {1, 3, 4}, {1, 4, 2}}, {-0.5f, -0.5f, 0.5f}},
        SolidFaces{"Octahedron", BuildOctahedron,
                   {{1, 2, 3}, {2, 4, 3}, {4, 5, 3}, {5, 1, 3}, {4, 2, 6}, {2, 1, 6}, {5, 4, 6}, {1, 5, 6}},
                   {0, -0.5f, 0}},
        SolidFaces{"Icosahedron", BuildIcosahedron,
                   {{1, 2, 3},  {4, 3, 2},  {4, 5, 6},   {4, 7, 5},  {1, 8, 9},  {1, 10, 8},  {5, 11, 12},
                    {8, 12, 11}, {3, 6, 10}, {12, 10, 6}, {2, 9, 7},  {11, 7, 9}, {4, 6, 3},   {4, 2, 7},
                    {1, 3, 10},  {1, 9, 2},  {8, 10, 12}, {8, 11, 9}, {5, 12, 6}, {5, 7, 11}},
                   {-0.309017003f, -0.5f, 0}},
        SolidFaces{"Dodecahedron", BuildDodecahedron,
                   {{3, 2, 1},    {1, 4, 3},    {1, 5, 4},    {2, 6, 1},    {1, 6, 7},    {1, 7, 8},
                    {11, 10, 9},  {9, 12, 11},  {9, 13, 12},  {14, 9, 10},  {10, 15, 14}, {10, 16, 15},
                    {8, 7, 12},   {12, 17, 8},  {12, 13, 17}, {7, 6, 12},   {12, 6, 18},  {12, 18, 11},
                    {4, 5, 15},   {15, 5, 19},  {15, 19, 14}, {3, 4, 15},   {15, 20, 3},  {15, 16, 20},
                    {3, 20, 18},  {18, 2, 3},   {18, 6, 2},   {20, 16, 18}, {18, 16, 10}, {18, 10, 11},
                    {19, 5, 17},  {17, 5, 1},   {17, 1, 8},   {14, 19, 17}, {17, 9, 14},  {17, 13, 9}},
                   {-0.206011295f, 0.539344728f, 0}}),
    [](const ::testing::TestParamInfo<SolidFaces>& info) { return std::string(info.param.name); });

struct PrismCorner {
  int32_t sides;
  float x, y;  // first corner of the top cap
};

class PrismFirstCorner : public ::testing::TestWithParam<PrismCorner> {};

// Vertices 1 and 2 are the cap centres, so vertex 3 is the first top corner. Odd counts start
// straight up at (0, 0.5); even counts start at 90° + 180°/n. That is 120° for six sides, giving
// (-0.25, 0.433), and 112.5° for eight, giving (-0.191, 0.462).
TEST_P(PrismFirstCorner, OddSidesPointUpEvenSidesLieFlat) {
  auto s = NewScene();
  ASSERT_EQ(BuildPrism(*s, GetParam().sides), 1);
  EXPECT_NEAR(s->VertexTable[3].Position[0], GetParam().x, 1e-6);
  EXPECT_NEAR(s->VertexTable[3].Position[1], GetParam().y, 1e-6);
  EXPECT_EQ(s->VertexTable[3].Position[2], 0.5f);
  EXPECT_EQ(s->VertexTable[4].Position[2], -0.5f);
}

INSTANTIATE_TEST_SUITE_P(Sides, PrismFirstCorner,
                         ::testing::Values(PrismCorner{6, -0.25f, 0.4330127f}, PrismCorner{5, 0, 0.5f},
                                           PrismCorner{3, 0, 0.5f},
                                           PrismCorner{8, -0.1913417f, 0.4619398f}));

// The corners at 210° and 330° both have y = 0.5 sin = -0.25, so the edge between vertices 5 and 7
// is level. Each step adds a top triangle, a bottom triangle and a side quad, and polygons 7 to 9
// close back to vertices 3 and 4.
TEST(BuildPrism, TriangleHasAnEdgeAcrossTheBottom) {
  auto s = NewScene();
  ASSERT_EQ(BuildPrism(*s, 3), 1);
  EXPECT_NEAR(s->VertexTable[5].Position[1], -0.25f, 1e-6);
  EXPECT_NEAR(s->VertexTable[7].Position[1], -0.25f, 1e-6);
  ExpectCorners(*s, 1, 1, 5, 3, 0);
  ExpectCorners(*s, 2, 4, 6, 2, 0);
  ExpectCorners(*s, 3, 5, 6, 4, 3);
  ExpectCorners(*s, 7, 1, 3, 7, 0);
  ExpectCorners(*s, 8, 4, 2, 8, 0);
  ExpectCorners(*s, 9, 3, 4, 8, 7);
}

TEST(BuildSuperellipsoid, ExactTableKeepsFlatFacesOfTheSoftCube) {
  auto s = NewScene();
  ASSERT_EQ(BuildSuperellipsoid(*s, 8, 16, 0.05f, 0.05f), 1);
  // Meridian 0 ring 4 is theta = 0, phi = 0; meridian 4 ring 4 is theta = 90, phi = 0.
  ExpectPosition(*s, 3 + 0 * 7 + 3, 0.5f, 0, 0);
  // Meridian i, ring j is vertex 3 + 7i + (j - 1): asking for 8 rings leaves seven between the
  // poles.
  ExpectPosition(*s, 3 + 4 * 7 + 3, 0, 0, 0.5f);
  // Without the exact table the cosine of 90 degrees would be a tiny negative number that the
  // power 0.05 turns into a dent of about -0.27.
  EXPECT_LT(std::cos(90 * 0.01745329252), 0.0);
  EXPECT_LT(SignedPower(std::cos(90 * 0.01745329252), 0.05), -0.2);
}

// Twelve rings step 180°/12 = 15°, so ring 1 sits at -75°. The fans of meridian pairs 0..22 come
// first (46 polygons), then their 23 × 10 bands (polygons 47..276). The seam from meridian 23 back
// to 0 comes last: ten bands (277..286) and two fans (287, 288).
TEST(BuildSuperellipsoid, SpherePolesFirstThenMeridiansFromTheSouth) {
  auto s = NewScene();
  ASSERT_EQ(BuildSuperellipsoid(*s, 12, 24, 1, 1), 1);
  ExpectPosition(*s, 1, 0, -0.5f, 0);
  ExpectPosition(*s, 2, 0, 0.5f, 0);
  const float* v = s->VertexTable[3].Position;  // meridian 0, ring 1: phi = -75
  EXPECT_NEAR(v[0], 0.5 * std::cos(75 * Pi / 180), 1e-6);
  EXPECT_NEAR(v[1], -0.5 * std::sin(75 * Pi / 180), 1e-6);
  EXPECT_EQ(v[2], 0.0f);
  // M(i, j) = 3 + 11 i + (j - 1).
  ExpectCorners(*s, 1, 14, 3, 1, 0);        // south fan, meridians 0 and 1
  ExpectCorners(*s, 2, 13, 24, 2, 0);       // north fan
  ExpectCorners(*s, 47, 14, 15, 4, 3);      // first band
  ExpectCorners(*s, 277, 3, 4, 257, 256);   // first seam band, meridian 23 back to 0
  ExpectCorners(*s, 287, 3, 256, 1, 0);     // seam fans last
  ExpectCorners(*s, 288, 266, 13, 2, 0);
}

// Profile point k of ring i is vertex 3i + k. With three points, each ring step adds two bands, so
// 16 steps give 32 quads, the last two closing ring 15 onto ring 0.
TEST(BuildLathe, RingsInterleaveVerticesAndBands) {
  auto s = NewScene();
  ASSERT_EQ(BuildLathe(*s, Ring, 3, 16, 0), 1);
  ExpectPosition(*s, 1, 0.4f, 0.06f, 0);
  ExpectPosition(*s, 2, 0.5f, 0, 0);
  ExpectPosition(*s, 3, 0.4f, -0.06f, 0);
  // Ring 4 of 16 is a quarter turn: radius along +z.
  EXPECT_NEAR(s->VertexTable[4 * 3 + 2].Position[0], 0.0, 1e-7);
  EXPECT_NEAR(s->VertexTable[4 * 3 + 2].Position[2], 0.5, 1e-7);
  // R(i, k) = 3 i + k.
  ExpectCorners(*s, 1, 2, 5, 4, 1);
  ExpectCorners(*s, 2, 3, 6, 5, 2);
  ExpectCorners(*s, 31, 47, 2, 1, 46);  // closing band, ring 15 back to ring 0
  ExpectCorners(*s, 32, 48, 3, 2, 47);
}

// Four columns and two rows need 5 × 3 vertices, laid out row by row from y = 0.5 and x = -0.5. So
// vertex 8 (second row, third column) is the centre, and polygon 8 is the last tile.
TEST(BuildTiledPlane, RowsFromTheTopColumnsFromTheLeft) {
  auto s = NewScene();
  ASSERT_EQ(BuildTiledPlane(*s, 4, 2), 1);
  ExpectPosition(*s, 1, -0.5f, 0.5f, 0);
  ExpectPosition(*s, 5, 0.5f, 0.5f, 0);
  ExpectPosition(*s, 8, 0.0f, 0.0f, 0);
  ExpectPosition(*s, 15, 0.5f, -0.5f, 0);
  ExpectCorners(*s, 1, 1, 2, 7, 6);
  ExpectCorners(*s, 8, 9, 10, 15, 14);
}

TEST(BuildTorus, TubeStepsWithinRingsAndSeams) {
  auto s = NewScene();
  ASSERT_EQ(BuildTorus(*s, 0.125f, 12, 0.375f, 24), 1);
  ExpectPosition(*s, 1, 0.5f, 0, 0);  // ring 0, tube step 0: outer equator on +x
  EXPECT_NEAR(s->VertexTable[4].Position[0], 0.375, 1e-7);  // tube step 3: top of the tube
  EXPECT_NEAR(s->VertexTable[4].Position[2], 0.125, 1e-7);
  // T(i, j) = 12 i + j + 1.
  ExpectCorners(*s, 1, 2, 14, 13, 1);
  ExpectCorners(*s, 12, 1, 13, 24, 12);       // tube seam of ring 0
  ExpectCorners(*s, 277, 278, 2, 1, 277);     // ring seam, ring 23 back to ring 0
  ExpectCorners(*s, 288, 277, 1, 12, 288);
}

// With a step that is not exact in single precision, the k-th angle is the float running sum,
// which for 11 steps puts several rim vertices elsewhere than k * step would.
TEST(BuildCone, RimFollowsTheRunningAngleSum) {
  // 360/11 is not exact in float, so rounding accumulates differently over repeated additions than
  // in one multiplication.
  const int32_t n = 11;
  const float step = 360.0f / n;
  auto rimX = [](float degrees) { return static_cast<float>(0.5 * std::cos(degrees * 0.01745329252)); };
  auto rimY = [](float degrees) { return static_cast<float>(0.5 * std::sin(degrees * 0.01745329252)); };
  auto s = NewScene();
  ASSERT_EQ(BuildCone(*s, n), 1);
  float running = 0;
  int32_t differing = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Rim point i is vertex 2i + 3, after the base centre and each side's apex copy.
    const float* p = s->VertexTable[2 * i + 3].Position;
    EXPECT_EQ(p[0], rimX(running)) << "rim " << i;
    EXPECT_EQ(p[1], rimY(running)) << "rim " << i;
    const float fresh = static_cast<float>(i) * step;
    if (rimX(fresh) != p[0] || rimY(fresh) != p[1]) ++differing;
    running += step;
  }
  // If no vertex differed, both ways of computing the angle would pass, and the test would show
  // nothing.
  ASSERT_GT(differing, 0) << "the step must show the difference for this test to mean anything";
}

struct TrigCase {
  double degrees, cosine, sine;
};

class ExactTrig : public ::testing::TestWithParam<TrigCase> {};

// Table angles must give exactly 0 or ±1, with no floating-point residue.
TEST_P(ExactTrig, TableAnglesAreExact) {
  EXPECT_EQ(CosDegrees(GetParam().degrees), GetParam().cosine);
  EXPECT_EQ(SinDegrees(GetParam().degrees), GetParam().sine);
}

INSTANTIATE_TEST_SUITE_P(Angles, ExactTrig,
                         ::testing::Values(TrigCase{0, 1, 0}, TrigCase{90, 0, 1}, TrigCase{180, -1, 0},
                                           TrigCase{270, 0, -1}, TrigCase{360, 1, 0}));

// The angles of the 30° and 60° family must give exactly ±0.5.
TEST(TrigTable, OtherTableEntries) {
  const double cosines[][2] = {{60, 0.5}, {120, -0.5}, {240, -0.5}, {300, 0.5}};
  for (const auto& c : cosines) EXPECT_EQ(CosDegrees(c[0]), c[1]) << c[0];
  const double sines[][2] = {{30, 0.5}, {150, 0.5}, {210, -0.5}, {330, -0.5}};
  for (const auto& c : sines) EXPECT_EQ(SinDegrees(c[0]), c[1]) << c[0];
}

// Angles outside the table, such as -90, go through the formula and keep a residue below 1e-9.
TEST(TrigTable, NegativeAndOtherAnglesUseTheFormula) {
  EXPECT_NE(CosDegrees(-90), 0.0);  // not in the table: the general formula's tiny residue
  EXPECT_NEAR(CosDegrees(-90), 0.0, 1e-9);
  EXPECT_NEAR(SinDegrees(-30), -0.5, 1e-9);
  EXPECT_NEAR(CosDegrees(45), std::sqrt(0.5), 1e-9);
}

TEST(SignedPower, KeepsTheSign) {
  EXPECT_EQ(SignedPower(0.25, 0.5), 0.5);
  EXPECT_EQ(SignedPower(-0.25, 0.5), -0.5);
  EXPECT_EQ(SignedPower(-0.5, 2), -0.25);
  EXPECT_EQ(SignedPower(0, 0.05), 0.0);
}

struct Refusal {
  const char* name;
  std::function<int32_t(Scene&)> build;
};

class RefusedArguments : public ::testing::TestWithParam<Refusal> {};

// Building a cube first means a refusal must leave an existing object and all three counts
// untouched. TableOverflow staying 0 separates bad arguments from a full table.
TEST_P(RefusedArguments, ReturnZeroAndAppendNothing) {
  auto s = NewScene();
  ASSERT_EQ(BuildCube(*s), 1);
  const int32_t objects = s->ObjectCount, polygons = s->PolygonCount, vertices = s->VertexCount;
  EXPECT_EQ(GetParam().build(*s), 0);
  EXPECT_EQ(s->ObjectCount, objects);
  EXPECT_EQ(s->PolygonCount, polygons);
  EXPECT_EQ(s->VertexCount, vertices);
  EXPECT_EQ(s->TableOverflow, 0);
}

// Counts of 2 fall below what these builders accept, while 3 works, as Prism3 shows. Zero or NaN
// widths, zero segments, and more lathe points than the three-entry profile holds are refused too.
const Refusal Refusals[] = {
    {"Cone2", [](Scene& s) { return BuildCone(s, 2); }},
    {"Cylinder2", [](Scene& s) { return BuildCylinder(s, 2); }},
    {"Prism2", [](Scene& s) { return BuildPrism(s, 2); }},
    {"SuperellipsoidTwoRings", [](Scene& s) { return BuildSuperellipsoid(s, 2, 24, 1, 1); }},
    {"SuperellipsoidTwoSegments", [](Scene& s) { return BuildSuperellipsoid(s, 12, 2, 1, 1); }},
    {"TorusTwoTubeSteps", [](Scene& s) { return BuildTorus(s, 0.1f, 2, 0.3f, 24); }},
    {"TorusTwoRingSteps", [](Scene& s) { return BuildTorus(s, 0.1f, 12, 0.3f, 2); }},
    {"TiledPlaneNoColumns", [](Scene& s) { return BuildTiledPlane(s, 0, 5); }},
    {"TiledPlaneNoRows", [](Scene& s) { return BuildTiledPlane(s, 5, 0); }},
    {"ArrowZeroWidth", [](Scene& s) { return BuildArrow(s, 0); }},
    {"ArrowNaNWidth", [](Scene& s) { return BuildArrow(s, std::nanf("")); }},
    {"LatheNoSegments", [](Scene& s) { return BuildLathe(s, Ring, 3, 0, 0); }},
    {"LatheMorePointsThanProfile", [](Scene& s) { return BuildLathe(s, Ring, 4, 16, 0); }},
    // Sizes that exceed a whole table could never fit and would overflow the vertex numbers.
    {"ConeLargerThanTables", [](Scene& s) { return BuildCone(s, 40000); }},
    {"SuperellipsoidLargerThanTables", [](Scene& s) { return BuildSuperellipsoid(s, 100000, 100000, 1, 1); }},
    {"TorusLargerThanTables", [](Scene& s) { return BuildTorus(s, 0.1f, 65536, 0.3f, 65536); }},
};

INSTANTIATE_TEST_SUITE_P(Checks, RefusedArguments, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

struct FullTable {
  const char* name;
  int32_t objects, polygons, vertices;
};

class BuildOnFullTable : public ::testing::TestWithParam<FullTable> {};

// One table is set to capacity while the others have room; the cube must be refused as a whole,
// with the counts unchanged and TableOverflow set.
TEST_P(BuildOnFullTable, RefusesWithOverflowAndLeavesCounts) {
  auto s = NewScene();
  s->ObjectCount = GetParam().objects;
  s->PolygonCount = GetParam().polygons;
  s->VertexCount = GetParam().vertices;
  EXPECT_EQ(BuildCube(*s), 0);
  EXPECT_EQ(s->ObjectCount, GetParam().objects);
  EXPECT_EQ(s->PolygonCount, GetParam().polygons);
  EXPECT_EQ(s->VertexCount, GetParam().vertices);
  EXPECT_EQ(s->TableOverflow, 1);
}

INSTANTIATE_TEST_SUITE_P(Tables, BuildOnFullTable,
                         ::testing::Values(FullTable{"Objects", ObjectCapacity, 10, 10},
                                           FullTable{"Polygons", 10, PolygonCapacity, 10},
                                           FullTable{"Vertices", 10, 10, VertexCapacity}),
                         [](const ::testing::TestParamInfo<FullTable>& info) { return std::string(info.param.name); });

// With only ten vertex records left, the sphere build still returns 1, flags overflow, and closes
// its object with those ten vertices.
TEST(BuildSuperellipsoid, RunningOutOfVerticesStillEndsTheObject) {
  auto s = NewScene();
  ASSERT_EQ(BeginObject(*s, KindMesh, 1), 1);  // a filler that leaves ten vertex records free
  for (int32_t i = 0; i < VertexCapacity - 10; ++i) AddVertex(*s, 0, 0, 0);
  EndObject(*s, KindMesh, 1);
  ASSERT_EQ(BuildSuperellipsoid(*s, 12, 24, 1, 1), 1);
  const SceneObject& o = s->ObjectTable[2];
  EXPECT_EQ(s->ObjectCount, 2);
  EXPECT_EQ(o.Kind, KindMesh);
  EXPECT_EQ(o.RenderStage, StageProject);
  EXPECT_EQ(o.LastVertex - o.FirstVertex + 1, 10);
  EXPECT_EQ(s->VertexCount, VertexCapacity);
  EXPECT_EQ(s->TableOverflow, 1);
  // The first polygon needs vertex 14 of the sphere, so no polygon has all its corners.
  EXPECT_EQ(s->PolygonCount, 0);
}

TEST(BuildTorus, RunningOutOfVerticesKeepsOnlyPolygonsWhoseCornersExist) {
  auto s = NewScene();
  ASSERT_EQ(BeginObject(*s, KindMesh, 1), 1);
  for (int32_t i = 0; i < VertexCapacity - 30; ++i) AddVertex(*s, 0, 0, 0);
  EndObject(*s, KindMesh, 1);
  ASSERT_EQ(BuildTorus(*s, 0.125f, 12, 0.375f, 24), 1);
  const SceneObject& o = s->ObjectTable[2];
  EXPECT_EQ(o.LastVertex - o.FirstVertex + 1, 30);
  // Rings 0 and 1 (vertices 1..24) are complete and ring 2 holds six vertices: the 12 bands
  // between rings 0 and 1 fit, and the first five bands from ring 1 to ring 2.
  EXPECT_EQ(o.LastPolygon - o.FirstPolygon + 1, 17);
  // Every kept polygon may refer only to vertices that were stored.
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s->PolygonTable[p], v);
    for (int32_t k = 0; k < n; ++k) EXPECT_LE(v[k], s->VertexCount);
  }
}

}  // namespace
