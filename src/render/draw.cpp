#include "render/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// One segment from a to b, b itself left out. The pixel at step k along the longer axis is
// found directly (midpoint rounding of the shorter axis), so only the steps whose longer-axis
// coordinate lies inside the image are visited, however far away the end points are.
void DrawSegment(Image& image, PixelPoint a, PixelPoint b, ColourRef colour) {
  const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool alongX = adx >= ady;
  const int64_t n = alongX ? adx : ady;  // number of pixels drawn
  if (n == 0) return;
  const int64_t minor = alongX ? ady : adx;
  const int64_t majorStart = alongX ? a.x : a.y, minorStart = alongX ? a.y : a.x;
  const int64_t majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
  const int64_t minorStep = (alongX ? dy : dx) >= 0 ? 1 : -1;
  const int64_t limit = alongX ? image.Width : image.Height;

  int64_t kFirst = majorStep > 0 ? -majorStart : majorStart - (limit - 1);
  int64_t kLast = majorStep > 0 ? limit - 1 - majorStart : majorStart;
  kFirst = std::max<int64_t>(kFirst, 0);
  kLast = std::min<int64_t>(kLast, n - 1);
  for (int64_t k = kFirst; k <= kLast; ++k) {
    const int64_t major = majorStart + k * majorStep;
    const int64_t off = minorStart + minorStep * ((2 * k * minor + n) / (2 * n));
    if (alongX)
      image.SetPixel(static_cast<int32_t>(major), static_cast<int32_t>(off), colour);
    else
      image.SetPixel(static_cast<int32_t>(off), static_cast<int32_t>(major), colour);
  }
}

void FillSpan(Image& image, int32_t y, int64_t x0, int64_t x1, ColourRef colour) {
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, image.Width - 1);
  if (x0 <= x1) FillRect(image, static_cast<int32_t>(x0), y, static_cast<int32_t>(x1) + 1, y + 1, colour);
}

}  // namespace

void FillRect(Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom, ColourRef colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image.Width);
  bottom = std::min(bottom, image.Height);
  if (left >= right) return;
  const uint8_t bgr[3] = {static_cast<uint8_t>(ColourBlue(colour)), static_cast<uint8_t>(ColourGreen(colour)),
                          static_cast<uint8_t>(ColourRed(colour))};
  const bool grey = bgr[0] == bgr[1] && bgr[1] == bgr[2];  // black above all: one byte value
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* p = &image.Bytes[image.Offset(left, y)];
    if (grey) {
      std::memset(p, bgr[0], static_cast<size_t>(right - left) * 3);
      continue;
    }
    for (int32_t x = left; x < right; ++x, p += 3) p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2];
  }
}

void Polyline(Image& image, const PixelPoint* points, int32_t count, ColourRef colour) {
  for (int32_t i = 0; i + 1 < count; ++i) DrawSegment(image, points[i], points[i + 1], colour);
}

void Polygon(Image& image, const PixelPoint* points, int32_t count, ColourRef colour) {
  count = std::min(count, MaxPolygonPoints);
  if (count < 2) return;
  int32_t top = points[0].y, bottom = points[0].y;
  for (int32_t i = 1; i < count; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, image.Height - 1);

  // Each row is cut by the edges that span it (lower end included, upper end excluded, so a
  // shared corner counts once); the runs between alternate crossings are inside.
  double crossings[MaxPolygonPoints];
  for (int32_t y = top; y <= bottom; ++y) {
    int32_t found = 0;
    for (int32_t i = 0; i < count; ++i) {
      const PixelPoint a = points[i], b = points[(i + 1) % count];
      if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      // Differences in double: corners may lie anywhere in the int32 range.
      const double ax = a.x, ay = a.y;
      crossings[found++] = ax + (y - ay) * (b.x - ax) / (b.y - ay);
    }
    std::sort(crossings, crossings + found);
    for (int32_t i = 0; i + 1 < found; i += 2)
      FillSpan(image, y, static_cast<int64_t>(std::ceil(crossings[i])),
               static_cast<int64_t>(std::floor(crossings[i + 1])), colour);
  }

  for (int32_t i = 0; i < count; ++i) DrawSegment(image, points[i], points[(i + 1) % count], colour);
}

void Blit(Image& dst, int32_t dstX, int32_t dstY, const Image& src, int32_t srcX, int32_t srcY,
          int32_t width, int32_t height) {
  // Trim the block to where both images have pixels.
  const int32_t leftCut = std::max({0, -dstX, -srcX});
  const int32_t topCut = std::max({0, -dstY, -srcY});
  dstX += leftCut, srcX += leftCut, width -= leftCut;
  dstY += topCut, srcY += topCut, height -= topCut;
  width = std::min({width, dst.Width - dstX, src.Width - srcX});
  height = std::min({height, dst.Height - dstY, src.Height - srcY});
  if (width <= 0 || height <= 0) return;
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(&dst.Bytes[dst.Offset(dstX, dstY + y)], &src.Bytes[src.Offset(srcX, srcY + y)],
                static_cast<size_t>(width) * 3);
}
