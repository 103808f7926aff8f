// Drawing on an Image: the few primitives the renderer and the editor need from a platform.
//
// Coordinates are pixels, (x, y) with y = 0 the top row; anything outside the image is clipped
// away. Lines are one pixel wide and, like a pen moved from point to point, leave out the last
// point of each segment (a closed outline repeats its first point to end where it began).
// Polygons are filled by the alternate (even-odd) rule and then outlined in the same colour.
// Nothing allocates.
#pragma once

#include <cstdint>

#include "render/image.h"

struct PixelPoint {
  int32_t x, y;
};

// Most corners a Polygon takes; further points are ignored.
constexpr int32_t MaxPolygonPoints = 64;

// Fills the rectangle left <= x < right, top <= y < bottom.
void FillRect(Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom, ColourRef colour);

// Draws count - 1 connected segments with a one-pixel pen.
void Polyline(Image& image, const PixelPoint* points, int32_t count, ColourRef colour);

// Fills the closed outline through the points by the alternate rule and outlines it.
void Polygon(Image& image, const PixelPoint* points, int32_t count, ColourRef colour);

// Polyline and Polygon drawing only rows firstRow..lastRow: each of those rows gets exactly what
// the whole drawing gives it, so bands of rows can be drawn apart (on different threads).
void PolylineRows(Image& image, const PixelPoint* points, int32_t count, ColourRef colour,
                  int32_t firstRow, int32_t lastRow);
void PolygonRows(Image& image, const PixelPoint* points, int32_t count, ColourRef colour,
                 int32_t firstRow, int32_t lastRow);

// Copies a width x height block of src at (srcX, srcY) to (dstX, dstY) of dst, clipped to both.
void Blit(Image& dst, int32_t dstX, int32_t dstY, const Image& src, int32_t srcX, int32_t srcY,
          int32_t width, int32_t height);
