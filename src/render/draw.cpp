#include "render/draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Longest segment the inside path draws, in steps.
constexpr int32_t ShortSegmentLimit = 1023;

// floor(2^40 / (2 n)) + 1 for n = 1..ShortSegmentLimit. For any numerator x below 2^21 the
// product x * Reciprocal[n] shifted right by 40 is exactly x / (2 n) rounded down: the product
// exceeds x * 2^40 / (2 n) by less than x * 2 n / 2^40 / (2 n) < 1 / (2 n), too little to reach
// the next whole number.
constexpr std::array<uint64_t, ShortSegmentLimit + 1> Reciprocals = [] {
  std::array<uint64_t, ShortSegmentLimit + 1> table{};
  for (uint64_t n = 1; n <= ShortSegmentLimit; ++n) table[n] = (uint64_t{1} << 40) / (2 * n) + 1;
  return table;
}();

// A segment of at most ShortSegmentLimit steps whose ends both lie inside the image and rows
// top..bottom: every pixel it draws does, so none is tested. The same pixels as DrawSegment
// below: step k along the longer axis is offset along the shorter one by (2 k minor + n) / (2 n),
// a numerator below 2^21, found by a product with the reciprocal instead of carrying a
// remainder, so that no step waits for the one before it.
void DrawInsideSegment(Image& image, PixelPoint a, int32_t dx, int32_t dy, int32_t n, bool alongX,
                       const uint8_t bgr[3]) {
  const uint64_t twoMinor = 2 * static_cast<uint64_t>(alongX ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx));
  const uint64_t reciprocal = Reciprocals[static_cast<size_t>(n)];
  const intptr_t stride = image.Stride;
  // Rows are stored bottom-up: a step down the picture is a step back in memory.
  const intptr_t xBytes = dx > 0 ? 3 : -3, yBytes = dy > 0 ? -stride : stride;
  const intptr_t majorBytes = alongX ? xBytes : yBytes;
  // The shorter axis steps forward when its difference is zero too (it then never steps).
  const intptr_t minorBytes = alongX ? (dy >= 0 ? -stride : stride) : (dx >= 0 ? 3 : -3);
  uint8_t* at = image.Bytes.data() + static_cast<intptr_t>(image.Height - 1 - a.y) * stride + 3 * a.x;
  uint64_t numerator = static_cast<uint64_t>(n);
  for (int32_t k = 0; k < n; ++k, at += majorBytes, numerator += twoMinor) {
    const intptr_t offset = static_cast<intptr_t>((numerator * reciprocal) >> 40);
    uint8_t* p = at + offset * minorBytes;
    p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2];
  }
}

// One segment from a to b, b itself left out. The pixel at step k along the longer axis is
// offset along the shorter axis by the midpoint rounding (2 k minor + n) / (2 n); only the steps
// whose longer-axis coordinate lies inside the image are visited, however far away the end
// points are. The quotient is carried from step to step with its remainder, which gives the same
// offsets as dividing at every step. Only rows top..bottom (inside the image) are drawn.
void DrawSegment(Image& image, PixelPoint a, PixelPoint b, ColourRef colour, int32_t top, int32_t bottom) {
  if ((a.y < top && b.y < top) || (a.y > bottom && b.y > bottom)) return;  // wholly outside
  auto inside = [&](PixelPoint q) { return q.x >= 0 && q.x < image.Width && q.y >= top && q.y <= bottom; };
  if (inside(a) && inside(b)) {
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool alongX = adx >= ady;
    const int32_t n = alongX ? adx : ady;
    if (n == 0) return;
    if (n <= ShortSegmentLimit) {
      const uint8_t bgr[3] = {static_cast<uint8_t>(ColourBlue(colour)), static_cast<uint8_t>(ColourGreen(colour)),
                              static_cast<uint8_t>(ColourRed(colour))};
      DrawInsideSegment(image, a, dx, dy, n, alongX, bgr);
      return;
    }
  }
  const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool alongX = adx >= ady;
  const int64_t n = alongX ? adx : ady;  // number of pixels drawn
  if (n == 0) return;
  const int64_t minor = alongX ? ady : adx;
  const int64_t majorStart = alongX ? a.x : a.y, minorStart = alongX ? a.y : a.x;
  const int64_t majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
  const int64_t minorStep = (alongX ? dy : dx) >= 0 ? 1 : -1;
  // The first and last coordinate drawn along each axis.
  const int64_t majorLow = alongX ? 0 : top, majorHigh = alongX ? image.Width - 1 : bottom;
  const int64_t minorLow = alongX ? top : 0, minorHigh = alongX ? bottom : image.Width - 1;

  int64_t kFirst = majorStep > 0 ? majorLow - majorStart : majorStart - majorHigh;
  int64_t kLast = majorStep > 0 ? majorHigh - majorStart : majorStart - majorLow;
  kFirst = std::max<int64_t>(kFirst, 0);
  kLast = std::min<int64_t>(kLast, n - 1);
  if (kFirst > kLast) return;

  const uint8_t blue = static_cast<uint8_t>(ColourBlue(colour));
  const uint8_t green = static_cast<uint8_t>(ColourGreen(colour));
  const uint8_t red = static_cast<uint8_t>(ColourRed(colour));
  const int64_t twoN = 2 * n, twoMinor = 2 * minor;
  // At the first step the rounding is n / 2n: quotient 0, remainder n; a clipped start divides.
  int64_t quotient = 0, remainder = n;
  if (kFirst > 0) {
    const int64_t start = kFirst * twoMinor + n;
    quotient = start / twoN;
    remainder = start % twoN;
  }
  // Byte offsets instead of image lookups: the pixel stores could otherwise alias the image's
  // own fields and force them to be read again at every pixel.
  uint8_t* bytes = image.Bytes.data();
  const int64_t stride = image.Stride, lastRow = image.Height - 1;
  const int64_t majorBytes = alongX ? 3 * majorStep : -stride * majorStep;
  const int64_t minorBytes = alongX ? -stride * minorStep : 3 * minorStep;
  int64_t off = minorStart + minorStep * quotient;
  const int64_t major = majorStart + kFirst * majorStep;
  int64_t at = alongX ? (lastRow - off) * stride + 3 * major : (lastRow - major) * stride + 3 * off;
  for (int64_t k = kFirst; k <= kLast; ++k, at += majorBytes) {
    if (off >= minorLow && off <= minorHigh) {
      uint8_t* p = bytes + at;
      p[0] = blue, p[1] = green, p[2] = red;
    }
    remainder += twoMinor;
    if (remainder >= twoN) {
      remainder -= twoN;
      off += minorStep;
      at += minorBytes;
    }
  }
}

// Columns x0..x1 of row y (already inside the image) in one colour.
void FillRow(Image& image, int32_t y, int64_t x0, int64_t x1, const uint8_t bgr[3]) {
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, image.Width - 1);
  if (x0 > x1) return;
  uint8_t* p = &image.Bytes[image.Offset(static_cast<int32_t>(x0), y)];
  const size_t count = static_cast<size_t>(x1 - x0 + 1);
  if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
    std::memset(p, bgr[0], count * 3);
    return;
  }
  for (size_t i = 0; i < count; ++i, p += 3) p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2];
}

// Floor and ceiling of a crossing, which lies between two int32 columns: exact through int64.
int64_t FloorColumn(double v) {
  const int64_t t = static_cast<int64_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}
int64_t CeilColumn(double v) {
  const int64_t t = static_cast<int64_t>(v);
  return static_cast<double>(t) < v ? t + 1 : t;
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
  PolylineRows(image, points, count, colour, 0, image.Height - 1);
}

void PolylineRows(Image& image, const PixelPoint* points, int32_t count, ColourRef colour,
                  int32_t firstRow, int32_t lastRow) {
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, image.Height - 1);
  for (int32_t i = 0; i + 1 < count; ++i)
    DrawSegment(image, points[i], points[i + 1], colour, firstRow, lastRow);
}

void Polygon(Image& image, const PixelPoint* points, int32_t count, ColourRef colour) {
  PolygonRows(image, points, count, colour, 0, image.Height - 1);
}

void PolygonRows(Image& image, const PixelPoint* points, int32_t count, ColourRef colour,
                 int32_t firstRow, int32_t lastRow) {
  count = std::min(count, MaxPolygonPoints);
  if (count < 2) return;
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, image.Height - 1);
  int32_t top = points[0].y, bottom = points[0].y;
  for (int32_t i = 1; i < count; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  if (bottom < firstRow || top > lastRow) return;  // nothing of it in these rows
  top = std::max(top, firstRow);
  bottom = std::min(bottom, lastRow);

  // Each row is cut by the edges that span it (lower end included, upper end excluded, so a
  // shared corner counts once); the runs between alternate crossings are inside.
  struct Edge {
    double ax, ay, run, rise;
    int32_t low, high;  // rows low..high - 1 are cut
  };
  Edge edges[MaxPolygonPoints];
  int32_t edgeCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    const PixelPoint a = points[i], b = points[(i + 1) % count];
    if (a.y == b.y) continue;
    // Differences in double: corners may lie anywhere in the int32 range.
    const double ax = a.x, ay = a.y;
    edges[edgeCount++] = Edge{ax, ay, b.x - ax, b.y - ay, std::min(a.y, b.y), std::max(a.y, b.y)};
  }
  const uint8_t bgr[3] = {static_cast<uint8_t>(ColourBlue(colour)), static_cast<uint8_t>(ColourGreen(colour)),
                          static_cast<uint8_t>(ColourRed(colour))};
  double crossings[MaxPolygonPoints];
  for (int32_t y = top; y <= bottom; ++y) {
    int32_t found = 0;
    for (int32_t i = 0; i < edgeCount; ++i) {
      const Edge& e = edges[i];
      if (y < e.low || y >= e.high) continue;
      const double crossing = e.ax + (y - e.ay) * e.run / e.rise;
      // Insertion keeps the crossings in ascending order as they come.
      int32_t at = found++;
      for (; at > 0 && crossings[at - 1] > crossing; --at) crossings[at] = crossings[at - 1];
      crossings[at] = crossing;
    }
    for (int32_t i = 0; i + 1 < found; i += 2)
      FillRow(image, y, CeilColumn(crossings[i]), FloorColumn(crossings[i + 1]), bgr);
  }

  for (int32_t i = 0; i < count; ++i)
    DrawSegment(image, points[i], points[(i + 1) % count], colour, firstRow, lastRow);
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
