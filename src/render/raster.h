// Polygon rasteriser and depth buffer: the scan converter that Gouraud and Phong shading draw
// their triangles with, into Renderer::FrameBuffer, keeping the nearest surface of each pixel in
// Renderer::DepthBuffer.
//
// Depths are world z values, larger is nearer; DepthFar marks an empty pixel. A triangle is
// walked row by row from its top vertex, with every attribute interpolated linearly in screen
// space (double precision along edges and spans, single precision at the vertices). Triangles
// with a vertex less than 1.0 in front of the eye plane, or with a corner far outside anything a
// projection gives, are skipped whole; spans and rows are clipped to the picture. The pixel's
// depth test always comes before its shading.
#pragma once

#include <cstdint>

#include "render/renderer.h"
#include "scene/scene.h"

// Sets every pixel byte of the FrameBuffer to 0 (the row padding is left alone).
void ClearFrameBuffer(Renderer& r);

// Sets every DepthBuffer entry to DepthFar, row by row from DepthClearRow.
void ClearDepthBuffer(Renderer& r);

// A corner of a Gouraud triangle as the fill uses it: its pixel, its light level and 1 / w, w being
// its distance in front of the eye plane.
struct GouraudCorner {
  int32_t ScreenX, ScreenY;
  float Level, InverseW;
};

// The corners of one polygon, V1 to V4, prepared once for both of its triangles. Bit k of
// Drawable is set when corner k exists and lies at least 1.0 in front of the eye plane; a
// triangle with a corner that does not is left out whole.
struct GouraudPolygon {
  GouraudCorner Corners[4];
  uint8_t Blue, Green, Red;
  uint8_t Drawable;
};

// Draws triangle (a, b, c) of polygon p, shading each pixel by the interpolated light level.
void FillGouraudTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c);
// The same, drawing only the rows of the band; its pixels get what the whole triangle gives them.
void FillGouraudTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c,
                         RowBand band);

// Vertex v as a corner of polygon q; false when it lies less than 1.0 in front of the eye plane.
bool PrepareGouraudCorner(const Renderer& r, const Scene& s, const MeshPolygon& q, int32_t v,
                          GouraudCorner& out);
// Corners V1 to V4 of polygon p (those of a triangle's V4 are not drawable).
void PrepareGouraudPolygon(const Renderer& r, const Scene& s, int32_t p, GouraudPolygon& out);
// Triangle (i, j, k) of g's corners, over the band's rows: what FillGouraudTriangle draws for
// the same corners.
void FillGouraudCorners(Renderer& r, const GouraudPolygon& g, int i, int j, int k, RowBand band);

// Phong pictures are drawn in two passes, so that each visible pixel is lit once.
// The depth pass: the depth test of triangle (a, b, c) of polygon p over the band's rows, keeping
// in Renderer::PhongSamples what each pixel it wins is to be lit from (its own normal and place).
void MarkPhongTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c,
                       RowBand band);
// The shading pass: lights every pixel of the band whose depth was written since the band's
// depth rows were cleared, from its PhongSample: the colour lighting it at every win would have
// left there.
void ShadePhongRows(Renderer& r, const Scene& s, RowBand band);
