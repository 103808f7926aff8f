// The scan converter: row and span coverage, rounding, clipping, the eye-plane skip and the
// strict depth test.
#include <gtest/gtest.h>

#include <vector>

#include "render/draw.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/scene.h"

namespace {

// Each test makes its own fixture, so it starts with a cleared frame buffer and DepthFar
// everywhere. A pixel counts as drawn when its depth was written, so Row and DrawnPixels count it
// even if it is shaded black.
struct RasterScene {
  Scene s;
  Renderer r;
  RasterScene() {
    InitialiseRenderer(r);
    ClearFrameBuffer(r);
    ClearDepthBuffer(r);
  }
  // A triangle with hand-set pixel corners at depth z whose corners carry the given vertex light
  // (0.7 gives light level 1.0, -1 gives the ambient 0.3). Returns the polygon.
  int32_t Triangle(PixelPoint a, PixelPoint b, PixelPoint c, float z = 0,
                   ColourRef colour = MakeColourRef(255, 255, 255), float la = 0.7f,
                   float lb = 0.7f, float lc = 0.7f) {
    BeginObject(s, KindMesh, 1);
    const PixelPoint corners[3] = {a, b, c};
    const float light[3] = {la, lb, lc};
    // The positions (0,0,z), (1,1,z) and (2,4,z) are distinct and share z. The screen corners are
    // overwritten below, so only this depth reaches the fill.
    for (int i = 0; i < 3; ++i) AddVertex(s, static_cast<float>(i), static_cast<float>(i * i), z);
    // Corners count from 1 within the object, and a fourth corner of 0 makes a triangle.
    AddPolygon(s, 1, 2, 3, 0, 1, 0);
    EndObject(s, KindMesh, 1);
    // The object just ended sits at index ObjectCount. Its screen positions and light are then set
    // by hand, in place of projected ones.
    const int32_t first = s.ObjectTable[s.ObjectCount].FirstVertex;
    for (int i = 0; i < 3; ++i) {
      MeshVertex& v = s.VertexTable[first + i];
      v.ScreenX = corners[i].x;
      v.ScreenY = corners[i].y;
      v.VertexLight = light[i];
    }
    const int32_t p = s.PolygonCount;
    SetPolygonColour(s, p, ColourRed(colour), ColourGreen(colour), ColourBlue(colour));
    return p;
  }
  void Gouraud(int32_t p) {
    const MeshPolygon& q = s.PolygonTable[p];
    FillGouraudTriangle(r, s, p, q.V1, q.V2, q.V3);
  }
  // The depth pass of the triangle, then every won pixel lit.
  void Phong(int32_t p) {
    const MeshPolygon& q = s.PolygonTable[p];
    // One band spans every row, so each of the two passes covers the whole viewport in a single
    // call.
    const RowBand all{0, r.ViewportHeight - 1};
    MarkPhongTriangle(r, s, p, q.V1, q.V2, q.V3, all);
    ShadePhongRows(r, s, all);
  }
  ColourRef Pixel(int32_t x, int32_t y) const { return r.FrameBuffer.GetPixel(x, y); }
  float Depth(int32_t x, int32_t y) const {
    // The depth buffer stores the bottom row first. With 511 columns and 414 rows, pixel (0, 0) is
    // element 413 * 511 = 211043.
    return r.DepthBuffer[static_cast<size_t>(r.ViewportHeight - 1 - y) * r.ViewportWidth + x];
  }
  // Columns of row y that were drawn.
  std::vector<int32_t> Row(int32_t y) const {
    std::vector<int32_t> xs;
    for (int32_t x = 0; x < r.ViewportWidth; ++x)
      if (Depth(x, y) != DepthFar) xs.push_back(x);
    return xs;
  }
  static std::vector<int32_t> Span(int32_t from, int32_t to) {
    std::vector<int32_t> xs;
    for (int32_t x = from; x <= to; ++x) xs.push_back(x);
    return xs;
  }
  int32_t DrawnPixels() const {
    int32_t n = 0;
    for (float d : r.DepthBuffer) n += d != DepthFar;
    return n;
  }
};

TEST(FillGouraudTriangle, FlatTopDrawsTopRowLeftToRight) {
  RasterScene f;
  // The corners are listed right, bottom, left, yet the top row still fills from 10 to 20.
  f.Gouraud(f.Triangle({20, 10}, {15, 20}, {10, 10}));
  EXPECT_EQ(f.Row(9), std::vector<int32_t>{});
  EXPECT_EQ(f.Row(10), RasterScene::Span(10, 20));
  // Row 15 is halfway down. There the left edge is at 12.5 and the right at 17.5, which round up
  // to 13 and 18.
  EXPECT_EQ(f.Row(15), RasterScene::Span(13, 18));
  EXPECT_EQ(f.Row(20), RasterScene::Span(15, 15));
  EXPECT_EQ(f.Row(21), std::vector<int32_t>{});
}

TEST(FillGouraudTriangle, FlatBottomEndsWithItsBottomEdge) {
  RasterScene f;
  f.Gouraud(f.Triangle({10, 20}, {15, 10}, {20, 20}));
  EXPECT_EQ(f.Row(10), RasterScene::Span(15, 15));
  EXPECT_EQ(f.Row(20), RasterScene::Span(10, 20));
  EXPECT_EQ(f.Row(21), std::vector<int32_t>{});
}

TEST(FillGouraudTriangle, OneRowTriangleIsOneSpan) {
  RasterScene f;
  f.Gouraud(f.Triangle({12, 30}, {25, 30}, {5, 30}));
  EXPECT_EQ(f.Row(30), RasterScene::Span(5, 25));
  // All three corners share row 30, so the span runs from the least x, 5, to the greatest, 25: 21
  // pixels.
  EXPECT_EQ(f.DrawnPixels(), 21);
}

TEST(FillGouraudTriangle, SpanEndsRoundHalfUp) {
  RasterScene f;
  // Long edge from (0, 0) to (3, 2) has x = 1.5 on row 1, which rounds to 2.
  f.Gouraud(f.Triangle({0, 0}, {3, 2}, {0, 2}));
  EXPECT_EQ(f.Row(1), RasterScene::Span(0, 2));
}

TEST(FillGouraudTriangle, LeftClipStartsWithColumnZerosValues) {
  RasterScene f;
  // Light level 0.3 at column -10 rising to 1.0 at column 10: 0.65 at column 0.
  f.Gouraud(f.Triangle({-10, 40}, {10, 40}, {0, 40}, 0, MakeColourRef(255, 255, 255), -1, 0.7f, 0.7f));
  EXPECT_EQ(f.Row(40), RasterScene::Span(0, 10));
  // 255 times 0.65 is 165.75, truncated to 165.
  EXPECT_EQ(ColourRed(f.Pixel(0, 40)), 165);
  EXPECT_EQ(ColourRed(f.Pixel(10, 40)), 255);
}

TEST(FillGouraudTriangle, RightClipEndsAtLastColumn) {
  RasterScene f;
  f.Gouraud(f.Triangle({500, 50}, {600, 50}, {550, 60}));
  // The 511-column viewport ends at column 510, so columns 511 to 600 are cut.
  EXPECT_EQ(f.Row(50), RasterScene::Span(500, 510));
}

TEST(FillGouraudTriangle, RowsAboveTheTopAreWalkedNotDrawn) {
  RasterScene f;
  f.Gouraud(f.Triangle({100, -10}, {120, -10}, {110, 10}));
  // The edges are stepped through rows -10 to -1 without writing. After those ten rows each edge
  // has moved 5 inward, giving 105 to 115 on row 0.
  EXPECT_EQ(f.Row(0), RasterScene::Span(105, 115));
  EXPECT_EQ(f.Row(10), RasterScene::Span(110, 110));
}

TEST(FillGouraudTriangle, RowsBelowTheBottomAreNeverReached) {
  RasterScene f;
  f.Gouraud(f.Triangle({100, 403}, {120, 403}, {110, 423}));
  // Row 413, the last of the 414 rows, is ten rows below the top, so each edge has moved 5 inward.
  EXPECT_EQ(f.Row(413), RasterScene::Span(105, 115));
  // Rows 403..413 only; half columns round up, so each row loses one pixel: 21 down to 11.
  EXPECT_EQ(f.DrawnPixels(), 21 + 20 + 19 + 18 + 17 + 16 + 15 + 14 + 13 + 12 + 11);
}

TEST(FillGouraudTriangle, VertexNearerThanOneToTheEyePlaneSkipsTriangle) {
  RasterScene f;
  const int32_t p = f.Triangle({10, 10}, {50, 10}, {30, 50}, 0);
  // With the eye at z 1000, this corner is only 0.5 in front of the eye plane, so the whole
  // triangle is left out.
  f.s.VertexTable[f.s.PolygonTable[p].V3].Position[2] = 999.5f;
  f.Gouraud(p);
  EXPECT_EQ(f.DrawnPixels(), 0);
  f.s.VertexTable[f.s.PolygonTable[p].V3].Position[2] = 999.0f;  // exactly 1.0 in front: drawn
  f.Gouraud(p);
  EXPECT_GT(f.DrawnPixels(), 0);
}

TEST(FillGouraudTriangle, EqualDepthKeepsTheFirstSurface) {
  RasterScene f;
  const int32_t red = f.Triangle({10, 10}, {50, 10}, {30, 50}, 0, MakeColourRef(255, 0, 0));
  const int32_t blue = f.Triangle({10, 10}, {50, 10}, {30, 50}, 0, MakeColourRef(0, 0, 255));
  f.Gouraud(red);
  // Blue has the same depth as red, and only a strictly nearer depth replaces a pixel, so red
  // stays.
  f.Gouraud(blue);
  EXPECT_EQ(f.Pixel(30, 20), MakeColourRef(255, 0, 0));
  const int32_t green = f.Triangle({10, 10}, {50, 10}, {30, 50}, 10, MakeColourRef(0, 255, 0));
  f.Gouraud(green);  // nearer: replaces
  EXPECT_EQ(f.Pixel(30, 20), MakeColourRef(0, 255, 0));
  EXPECT_NEAR(f.Depth(30, 20), 10, 1e-3);
}

TEST(FillGouraudTriangle, UncoveredPixelStaysFarAndBlack) {
  RasterScene f;
  f.Gouraud(f.Triangle({10, 10}, {50, 10}, {30, 50}));
  EXPECT_EQ(f.Depth(200, 200), DepthFar);
  EXPECT_EQ(f.Pixel(200, 200), MakeColourRef(0, 0, 0));
}

TEST(FillGouraudTriangle, FacetedPolygonUsesItsOwnNormal) {
  RasterScene f;
  const int32_t p = f.Triangle({10, 10}, {50, 10}, {30, 50}, 0, MakeColourRef(200, 200, 200), -1, -1, -1);
  MeshPolygon& q = f.s.PolygonTable[p];
  q.Faceted = 1;
  q.Normal[0] = 0, q.Normal[1] = 0, q.Normal[2] = 1;
  // Light far along +z: every corner's cosine is 1 although the vertex light says ambient.
  f.r.LightPosition[0] = 0, f.r.LightPosition[1] = 0, f.r.LightPosition[2] = 1e6f;
  f.Gouraud(p);
  // Faceted shading uses the polygon normal, which faces the light, so the level is 1.0 and 200 *
  // 1.0 = 200.
  EXPECT_EQ(ColourRed(f.Pixel(30, 20)), 200);
  q.Faceted = 0;
  // Without this clear, the redraw at the same depth would fail the strict depth test and keep the
  // first colour.
  ClearDepthBuffer(f.r);
  f.Gouraud(p);
  // Smooth shading reads the vertex light -1, which gives the ambient 0.3, so 200 * 0.3 = 60.
  EXPECT_EQ(ColourRed(f.Pixel(30, 20)), 60);
}

TEST(PhongPasses, StoreSurfaceDepthAndLightBackFacesThroughNegatedNormal) {
  RasterScene f;
  const int32_t p = f.Triangle({10, 10}, {50, 10}, {30, 50}, -200, MakeColourRef(200, 100, 0));
  MeshPolygon& q = f.s.PolygonTable[p];
  q.Faceted = 1;
  q.Normal[0] = 0, q.Normal[1] = 0, q.Normal[2] = -1;  // faces away from the light and eye
  f.r.LightPosition[0] = 0, f.r.LightPosition[1] = 0, f.r.LightPosition[2] = 1e6f;
  f.Phong(p);
  // The depth written is the surface's own z, not a value scaled to the screen.
  EXPECT_NEAR(f.Depth(30, 20), -200, 1e-2);
  EXPECT_EQ(ColourRed(f.Pixel(30, 20)), 60);  // ambient only
  // The buffer is cleared again so the second pass is not rejected at equal depth.
  ClearDepthBuffer(f.r);
  // With BackFacing set, the shading uses the negated normal, which points along +z towards the
  // light.
  q.BackFacing = 1;
  f.Phong(p);
  EXPECT_GT(ColourRed(f.Pixel(30, 20)), 150);  // lit from the front through the negated normal
}

TEST(ClearFrameBuffer, LeavesRowPaddingAlone) {
  RasterScene f;
  std::fill(f.r.FrameBuffer.Bytes.begin(), f.r.FrameBuffer.Bytes.end(), 0xAB);
  ClearFrameBuffer(f.r);
  // Stride is 3 * 511 + 3 = 1536. Bytes 0 to 1532 are row 0's pixels and are cleared, bytes 1533
  // to 1535 are padding and keep 0xAB, and byte 1536 starts row 1.
  EXPECT_EQ(f.r.FrameBuffer.Bytes[3 * 511 - 1], 0);
  EXPECT_EQ(f.r.FrameBuffer.Bytes[3 * 511], 0xAB);
  EXPECT_EQ(f.r.FrameBuffer.Bytes[1536], 0);
}

}  // namespace
