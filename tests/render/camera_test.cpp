// Both projections with the worked values, truncation toward zero, and the eye distance.
#include <gtest/gtest.h>

#include <cmath>

#include "render/camera.h"
#include "render/renderer.h"
#include "scene/scene.h"

namespace {

// A scene whose only object holds the single vertex (x, y, z).
struct OneVertex {
  // The renderer is initialised before any projection so its view setup is in place when a test
  // projects.
  Scene s;
  Renderer r;
  OneVertex(float x, float y, float z) {
    InitialiseRenderer(r);
    BeginObject(s, KindMesh, 1);
    AddVertex(s, x, y, z);
    EndObject(s, KindMesh, 1);
  }
  // Vertex tables are indexed from 1 here, so the object's only vertex sits at index 1.
  const MeshVertex& v() const { return s.VertexTable[1]; }
};

// World position of the vertex, then the truncated screen pixel each projection must give for it.
struct ProjectionCase {
  float x, y, z;
  int32_t perspectiveX, perspectiveY;
  int32_t orthogonalX, orthogonalY;
};

class Projection : public ::testing::TestWithParam<ProjectionCase> {};

// The X expectations follow 255.5 + (x - 255.5) * 1000 / d, with d the distance to the eye: x =
// 355.5 at z = 500 gives d ≈ 509.9, so 255.5 + 100 * 1.961 ≈ 451.6, stored as 451.
TEST_P(Projection, Perspective) {
  const ProjectionCase& c = GetParam();
  OneVertex f(c.x, c.y, c.z);
  ProjectObject(f.r, f.s, 1);
  EXPECT_EQ(f.v().ScreenX, c.perspectiveX);
  EXPECT_EQ(f.v().ScreenY, c.perspectiveY);
}

// Orthographic X is x truncated and Y is 413 - y truncated, so y = 206 lands on 207 and y = 0 on
// 413.
TEST_P(Projection, Orthogonal) {
  const ProjectionCase& c = GetParam();
  OneVertex f(c.x, c.y, c.z);
  ProjectAllOrthographic(f.r, f.s);
  EXPECT_EQ(f.v().ScreenX, c.orthogonalX);
  EXPECT_EQ(f.v().ScreenY, c.orthogonalY);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, Projection,
    ::testing::Values(ProjectionCase{255.5f, 206, 0, 255, 207, 255, 207},
                      ProjectionCase{355.5f, 206, 0, 355, 207, 355, 207},
                      ProjectionCase{355.5f, 206, 500, 451, 207, 355, 207},
                      ProjectionCase{255.5f, 206, -1000, 255, 207, 255, 207},
                      ProjectionCase{0, 0, 0, 12, 402, 0, 413},
                      // Closer than 0.1 to the eye: scale 0.001, lands on the eye's pixel.
                      ProjectionCase{255.52f, 206, 1000, 255, 207, 255, 207},
                      // Behind the eye: same formula, positive scale, nothing rejected.
                      ProjectionCase{355.5f, 206, 2000, 355, 207, 355, 207},
                      // Outside the view: stored as computed (d = 5099.02, s = 0.19612).
                      ProjectionCase{5255.5f, 206, 0, 1236, 207, 5255, 207},
                      // Negative values truncate toward zero: -0.7 gives 0, not -1.
                      ProjectionCase{-0.7f, 413.7f, 0, 12, 9, 0, 0},
                      // Perspective column -0.658 truncates to 0; -1.11 to -1.
                      ProjectionCase{-9.5f, 206, 0, 0, 207, -9, 207},
                      ProjectionCase{-10, 206, 0, -1, 207, -10, 207}));

// The first object and its vertex count as system ones, so only objects 2 and 3 and vertices 2 and
// 3 are projected and marked stale; the group object is marked like the mesh.
TEST(ProjectAllOrthographic, SkipsSystemVerticesAndMarksUserObjectsStale) {
  Scene s;
  Renderer r;
  InitialiseRenderer(r);
  for (int o = 0; o < 3; ++o) {
    BeginObject(s, o == 2 ? KindGroup : KindMesh, 1);
    AddVertex(s, 10, 20, 0);
    EndObject(s, KindMesh, 1);
  }
  // The preset -5 shows that the system vertex is left unprojected.
  s.SystemObjectCount = 1, s.SystemVertexCount = 1, s.SystemPolygonCount = 0;
  for (int o = 1; o <= 3; ++o) s.ObjectTable[o].RenderStage = StageCurrent;
  s.VertexTable[1].ScreenX = -5;
  ProjectAllOrthographic(r, s);
  EXPECT_EQ(s.VertexTable[1].ScreenX, -5);
  EXPECT_EQ(s.VertexTable[2].ScreenX, 10);
  EXPECT_EQ(s.VertexTable[3].ScreenY, 393);
  EXPECT_EQ(s.ObjectTable[1].RenderStage, StageCurrent);
  EXPECT_EQ(s.ObjectTable[2].RenderStage, StageProject);
  EXPECT_EQ(s.ObjectTable[3].RenderStage, StageProject);
}

// Values beyond ±2^28 clamp to that bound, and NaN becomes 0.
TEST(TruncatePixel, HugeAndUndefinedValuesStayDefined) {
  EXPECT_EQ(TruncatePixel(-0.7f), 0);
  EXPECT_EQ(TruncatePixel(2.9f), 2);
  EXPECT_EQ(TruncatePixel(1e20f), 1 << 28);
  EXPECT_EQ(TruncatePixel(-1e20f), -(1 << 28));
  EXPECT_EQ(TruncatePixel(std::nanf("")), 0);
}

// Three equal vertices put the centroid at (255.5, 207, 0), 1000 from the eye along z.
TEST(EyeDistance, MeasuresCentroidToEyeInWorldCoordinates) {
  Scene s;
  Renderer r;
  InitialiseRenderer(r);
  BeginObject(s, KindMesh, 1);
  AddVertex(s, 255.5f, 207, 0);
  AddVertex(s, 255.5f, 207, 0);
  AddVertex(s, 255.5f, 207, 0);
  AddPolygon(s, 1, 2, 3, 0, 1, 0);
  EndObject(s, KindMesh, 1);
  EyeDistance(r, s, 1);
  EXPECT_FLOAT_EQ(s.PolygonTable[1].EyeDistance, 1000);
  // Only the stored centroid is changed here, so the 300-400-500 result shows that EyeDistance
  // reads Centroid rather than the vertices.
  s.PolygonTable[1].Centroid[0] = 255.5f + 300, s.PolygonTable[1].Centroid[1] = 207 + 400;
  s.PolygonTable[1].Centroid[2] = 1000;
  EyeDistance(r, s, 1);
  EXPECT_FLOAT_EQ(s.PolygonTable[1].EyeDistance, 500);
}

}  // namespace
