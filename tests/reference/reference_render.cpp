// Verbatim copies (apart from the namespace) of the drawing paths before they were made fast;
// see reference_render.h.
#include "reference/reference_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "render/camera.h"
#include "render/draw.h"
#include "render/raster.h"
#include "render/shading.h"
#include "render/view.h"

namespace reference {

// The copies this file uses before their definitions or only inside itself.
void FillRect(Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom, ColourRef colour);
void Polyline(Image& image, const PixelPoint* points, int32_t count, ColourRef colour);
void Polygon(Image& image, const PixelPoint* points, int32_t count, ColourRef colour);
PixelColour PhongColour(const Renderer& r, const Scene& s, int32_t p, const float P[3], const float N[3]);
void ClearFrameBuffer(Renderer& r);
void ClearDepthBuffer(Renderer& r);
void ClearViewportBitmap(Renderer& r);
void UploadFrameBuffer(Renderer& r);

// [SECTION] Drawing primitives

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
  if (x0 <= x1) reference::FillRect(image, static_cast<int32_t>(x0), y, static_cast<int32_t>(x1) + 1, y + 1, colour);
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

// [SECTION] Phong colour

namespace {

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float Length(const float a[3]) { return std::sqrt(Dot(a, a)); }

void Subtract(const float a[3], const float b[3], float out[3]) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

// The ambient-only colour of a polygon: each channel times AmbientLevel, truncated.
PixelColour AmbientColour(const Renderer& r, const MeshPolygon& q) {
  return PixelColour{static_cast<uint8_t>(static_cast<int32_t>(q.Blue * r.AmbientLevel)),
                     static_cast<uint8_t>(static_cast<int32_t>(q.Green * r.AmbientLevel)),
                     static_cast<uint8_t>(static_cast<int32_t>(q.Red * r.AmbientLevel))};
}

// Is P cut off from the light by another user polygon? Only asked in very small scenes.
bool InShadow(const Renderer& r, const Scene& s, int32_t p, const float P[3]) {
  if (s.PolygonCount - s.SystemPolygonCount > ShadowPolygonLimit) return false;
  const float* L = r.LightPosition;
  Vec4 crossing{};
  for (int32_t j = s.SystemPolygonCount + 1; j <= s.PolygonCount; ++j) {
    if (j == p) continue;
    if (SegmentHitsPolygon(s, j, L[0], P[0], L[1], P[1], L[2], P[2], crossing, 0.001f)) return true;
  }
  return false;
}

// One lit channel: ambient and diffuse parts scaled by the channel, specular part shared.
uint8_t PhongChannel(const Renderer& r, uint8_t byte, float cosTheta, float specular) {
  const float f = byte / 255.0f;
  const int32_t v =
      TruncateColour(255.0f * (r.AmbientLevel * f + r.DiffuseWeight * cosTheta * f + specular));
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

PixelColour PhongColour(const Renderer& r, const Scene& s, int32_t p, const float P[3],
                        const float N[3]) {
  const MeshPolygon& q = s.PolygonTable[p];
  if (InShadow(r, s, p, P)) return AmbientColour(r, q);

  float L[3], E[3];
  Subtract(r.LightPosition, P, L);
  Subtract(r.EyePoint, P, E);
  const float lenL = Length(L), lenN = Length(N);
  const float cosTheta = (lenL > 0 && lenN > 0) ? Dot(L, N) / (lenL * lenN) : 0.0f;
  if (cosTheta <= 0) return AmbientColour(r, q);

  // Reflect the light vector about the normal.
  const float t = cosTheta * lenL / lenN;
  float R[3];
  for (int i = 0; i < 3; ++i) R[i] = L[i] + 2.0f * (t * N[i] - L[i]);
  const float lengths = Length(E) * Length(R);
  float cosAlpha = lengths > 0 ? Dot(E, R) / lengths : 0.0f;
  if (cosAlpha < 0) cosAlpha = 0;
  const float specular =
      r.SpecularWeight * std::pow(cosAlpha, static_cast<float>(r.SpecularExponent));

  return PixelColour{PhongChannel(r, q.Blue, cosTheta, specular),
                     PhongChannel(r, q.Green, cosTheta, specular),
                     PhongChannel(r, q.Red, cosTheta, specular)};
}

// [SECTION] Classification

void ClassifyPolygon(const Renderer& r, Scene& s, int32_t p) {
  const float* eye = WorldEye(r);
  MeshPolygon& q = s.PolygonTable[p];
  float E[3];
  Subtract(eye, q.Centroid, E);
  if (Length(E) > 0) {
    if (Dot(E, q.Normal) >= 0) {
      q.BackFacing = 0;
      q.Visible = 1;
    } else {
      q.BackFacing = 1;
      q.Visible = s.ObjectTable[q.Owner].Closed == 0 ? 1 : 0;
    }
  } else {
    q.Visible = 0;
  }
  if (q.Visible != 1) return;
  float L[3];
  Subtract(r.LightPosition, q.Centroid, L);
  const float len = Length(L);
  const float c = len > 0 ? Dot(L, q.Normal) / len : 0.0f;
  q.FlatLight = LightLevel(r, c, q.BackFacing);
}

// [SECTION] Rasteriser

// [SECTION] Scan converter shared by both fills

namespace {

// A triangle corner as the scan converter sees it: its pixel and N attributes.
template <int N>
struct ScanVertex {
  int32_t ScreenX, ScreenY;
  float q[N];
};

// One walking edge: its column and attributes on the current row, and their steps per row.
template <int N>
struct EdgeCursor {
  double x, q[N];
  double dx, dq[N];
};

template <int N>
struct EdgeSlope {
  double dx = 0, dq[N] = {};
};

// Steps per row from u to v; an edge with no height keeps zero steps and is never drawn with.
template <int N>
EdgeSlope<N> Slope(const ScanVertex<N>& u, const ScanVertex<N>& v) {
  EdgeSlope<N> e;
  const int32_t h = v.ScreenY - u.ScreenY;
  if (h == 0) return e;
  e.dx = static_cast<double>(v.ScreenX - u.ScreenX) / h;
  for (int i = 0; i < N; ++i) e.dq[i] = (static_cast<double>(v.q[i]) - u.q[i]) / h;
  return e;
}

template <int N>
void StartCursor(EdgeCursor<N>& c, const ScanVertex<N>& at, const EdgeSlope<N>& slope) {
  c.x = at.ScreenX;
  for (int i = 0; i < N; ++i) c.q[i] = at.q[i];
  c.dx = slope.dx;
  for (int i = 0; i < N; ++i) c.dq[i] = slope.dq[i];
}

template <int N>
void TakeSlope(EdgeCursor<N>& c, const EdgeSlope<N>& slope) {
  c.dx = slope.dx;
  for (int i = 0; i < N; ++i) c.dq[i] = slope.dq[i];
}

// Span end: truncation toward zero, one more when the fraction is at least a half (so negative
// columns never round away from zero).
int64_t RoundSpanEnd(double v) {
  const double t = std::trunc(v);
  return static_cast<int64_t>(t) + (v - t >= 0.5 ? 1 : 0);
}

// The perspective projection keeps every pixel position within the eye's depth (1000) of the
// eye's pixel. Positions far beyond that only come from damaged view data stored in a project
// file; a triangle with such a corner is left out, since walking its rows from the top would take
// minutes and its differences would overflow.
constexpr int32_t ScanLimit = 1 << 14;

bool WithinScanLimit(int32_t coordinate) { return coordinate >= -ScanLimit && coordinate <= ScanLimit; }

// Orders the corners top to bottom (ties keep the left one first) and fills row by row; pixel
// (x, y, q) is called for every covered pixel inside the picture with the running attributes.
template <int N, class PixelStep>
void ScanTriangle(int32_t width, int32_t height, ScanVertex<N> v[3], PixelStep pixel) {
  for (int k = 0; k < 3; ++k)
    if (!WithinScanLimit(v[k].ScreenX) || !WithinScanLimit(v[k].ScreenY)) return;
  auto order = [&](int i, int j, auto key) {
    if (key(v[j]) < key(v[i])) std::swap(v[i], v[j]);
  };
  auto byX = [](const ScanVertex<N>& u) { return u.ScreenX; };
  auto byY = [](const ScanVertex<N>& u) { return u.ScreenY; };
  order(0, 1, byX), order(0, 2, byX), order(1, 2, byX);
  order(0, 1, byY), order(0, 2, byY), order(1, 2, byY);
  const ScanVertex<N>& T = v[0];
  const ScanVertex<N>& M = v[1];
  const ScanVertex<N>& B = v[2];

  const int32_t firstRow = T.ScreenY;
  const int32_t lastRow = std::min(B.ScreenY, height - 1);
  const EdgeSlope<N> longEdge = Slope(T, B), upperEdge = Slope(T, M), lowerEdge = Slope(M, B);
  const bool flatTop = M.ScreenY == T.ScreenY;
  const bool flatBottom = B.ScreenY == M.ScreenY;

  EdgeCursor<N> longCursor, shortCursor;
  StartCursor(longCursor, T, longEdge);
  const ScanVertex<N>& shortStart = (flatBottom && T.ScreenY == B.ScreenY) ? B : flatTop ? M : T;
  StartCursor(shortCursor, shortStart, upperEdge);
  const bool longIsLeft = flatTop || upperEdge.dx > longEdge.dx;
  const EdgeCursor<N>& left = longIsLeft ? longCursor : shortCursor;
  const EdgeCursor<N>& right = longIsLeft ? shortCursor : longCursor;

  double run[N], step[N];
  for (int32_t y = firstRow; y <= lastRow; ++y) {
    if (y == M.ScreenY) TakeSlope(shortCursor, lowerEdge);
    int64_t xl = RoundSpanEnd(left.x), xr = RoundSpanEnd(right.x);
    for (int i = 0; i < N; ++i)
      step[i] = xr != xl ? (right.q[i] - left.q[i]) / static_cast<double>(xr - xl) : 0.0;
    for (int i = 0; i < N; ++i) run[i] = left.q[i];
    if (xl < 0) {
      for (int i = 0; i < N; ++i) run[i] = left.q[i] - static_cast<double>(xl) * step[i];
      xl = 0;
    }
    xr = std::min<int64_t>(xr, width - 1);
    if (y >= 0) {
      for (int64_t x = xl; x <= xr; ++x) {
        pixel(static_cast<int32_t>(x), y, run);
        for (int i = 0; i < N; ++i) run[i] += step[i];
      }
    }
    for (EdgeCursor<N>* c : {&longCursor, &shortCursor}) {
      c->x += c->dx;
      for (int i = 0; i < N; ++i) c->q[i] += c->dq[i];
    }
  }
}

bool CornersExist(const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c) {
  auto ok = [&](int32_t v) { return v >= 1 && v <= s.VertexCount; };
  return p >= 1 && p <= s.PolygonCount && ok(a) && ok(b) && ok(c);
}

// Colour byte times a light level, truncated and held to a byte.
uint8_t Shade(uint8_t channel, double level) {
  const int32_t v = TruncateColour(channel * level);
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// [SECTION] Clearing

void ClearFrameBuffer(Renderer& r) {
  Image& f = r.FrameBuffer;
  for (int32_t y = 0; y < f.Height; ++y)
    std::memset(&f.Bytes[f.Offset(0, y)], 0, static_cast<size_t>(f.Width) * 3);
}

void ClearDepthBuffer(Renderer& r) {
  const size_t w = static_cast<size_t>(r.ViewportWidth);
  for (int32_t row = 0; row < r.ViewportHeight; ++row)
    std::memcpy(&r.DepthBuffer[row * w], r.DepthClearRow.data(), w * sizeof(float));
}

// [SECTION] The two fills

void FillGouraudTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c) {
  if (!CornersExist(s, p, a, b, c)) return;
  const MeshPolygon& q = s.PolygonTable[p];
  const float ez = r.EyePoint[2];
  // Attributes: light level I, then Z = 1 / w with w the distance in front of the eye plane.
  ScanVertex<2> v[3];
  const int32_t corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    const MeshVertex& src = s.VertexTable[corners[k]];
    const float w = ez - src.Position[2];
    if (w < 1.0f) return;  // no clipping against the eye plane: the triangle is left out
    float cosine = src.VertexLight;
    if (q.Faceted == 1) {
      const float L[3] = {r.LightPosition[0] - src.Position[0], r.LightPosition[1] - src.Position[1],
                          r.LightPosition[2] - src.Position[2]};
      const float len = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
      cosine = len > 0 ? (L[0] * q.Normal[0] + L[1] * q.Normal[1] + L[2] * q.Normal[2]) / len : 0.0f;
    }
    v[k] = ScanVertex<2>{src.ScreenX, src.ScreenY, {LightLevel(r, cosine, q.BackFacing), 1.0f / w}};
  }

  const int32_t W = r.ViewportWidth, H = r.ViewportHeight;
  ScanTriangle<2>(W, H, v, [&](int32_t x, int32_t y, double* run) {
    const float z = ez - static_cast<float>(1.0 / run[1]);
    float& depth = r.DepthBuffer[static_cast<size_t>(H - 1 - y) * W + x];
    if (!(z > depth)) return;
    depth = z;
    if (run[0] < 0) run[0] = 0;
    uint8_t* px = &r.FrameBuffer.Bytes[r.FrameBuffer.Offset(x, y)];
    px[0] = Shade(q.Blue, run[0]);
    px[1] = Shade(q.Green, run[0]);
    px[2] = Shade(q.Red, run[0]);
  });
}

void FillPhongTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c) {
  if (!CornersExist(s, p, a, b, c)) return;
  const MeshPolygon& q = s.PolygonTable[p];
  const float ez = r.EyePoint[2];
  // Attributes: normal (nx, ny, nz), then the perspective-divided position X, Y and Z = 1 / w.
  ScanVertex<6> v[3];
  const int32_t corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    const MeshVertex& src = s.VertexTable[corners[k]];
    const float w = ez - src.Position[2];
    if (w < 1.0f) return;
    const float* n = q.Faceted == 1 ? q.Normal : src.VertexNormal;
    const float sign = q.BackFacing == 1 ? -1.0f : 1.0f;
    v[k] = ScanVertex<6>{src.ScreenX,
                         src.ScreenY,
                         {sign * n[0], sign * n[1], sign * n[2], src.Position[0] / w,
                          src.Position[1] / w, 1.0f / w}};
  }

  const int32_t W = r.ViewportWidth, H = r.ViewportHeight;
  ScanTriangle<6>(W, H, v, [&](int32_t x, int32_t y, double* run) {
    const float w = static_cast<float>(1.0 / run[5]);
    const float P[3] = {w * static_cast<float>(run[3]), w * static_cast<float>(run[4]), ez - w};
    float& depth = r.DepthBuffer[static_cast<size_t>(H - 1 - y) * W + x];
    if (!(P[2] > depth)) return;
    depth = P[2];
    const float N[3] = {static_cast<float>(run[0]), static_cast<float>(run[1]),
                        static_cast<float>(run[2])};
    const PixelColour colour = reference::PhongColour(r, s, p, P, N);
    uint8_t* px = &r.FrameBuffer.Bytes[r.FrameBuffer.Offset(x, y)];
    px[0] = colour.Blue;
    px[1] = colour.Green;
    px[2] = colour.Red;
  });
}

// [SECTION] Sort and pick

namespace {

float Key(const Scene& s, int32_t k) {
  return s.PolygonTable[s.PolygonTable[k].DrawOrder].EyeDistance;
}

// Does the projected outline of polygon q contain (x, y)? The edge values must not differ in
// sign and must not all be zero; either winding is accepted, and edges and corners count.
bool OutlineContains(const Scene& s, const MeshPolygon& q, float x, float y) {
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  const int32_t n = q.V4 != 0 ? 4 : 3;
  float sumOfMagnitudes = 0, sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const MeshVertex& a = s.VertexTable[corners[i]];
    const MeshVertex& b = s.VertexTable[corners[(i + 1) % n]];
    const double ax = a.ScreenX, ay = a.ScreenY;
    const float e = static_cast<float>((y - ay) * (b.ScreenX - ax) - (x - ax) * (b.ScreenY - ay));
    sumOfMagnitudes += std::fabs(e);
    sum += e;
  }
  return sumOfMagnitudes == std::fabs(sum) && sum != 0;
}

// Wireframe keeps no order or visibility: rebuild both for the user polygons.
void OrderForWireframePick(const Renderer& r, Scene& s) {
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    const SceneObject& obj = s.ObjectTable[o];
    if (obj.Kind == KindGroup || obj.Kind == KindAllObjects) continue;
    for (int32_t p = obj.FirstPolygon; p <= obj.LastPolygon; ++p) {
      reference::ClassifyPolygon(r, s, p);
      EyeDistance(r, s, p);
    }
  }
  for (int32_t k = s.SystemPolygonCount + 1; k <= s.PolygonCount; ++k) s.PolygonTable[k].DrawOrder = k;
  reference::SortDrawOrder(s, s.SystemPolygonCount + 1, s.PolygonCount);
}

}  // namespace

void SortDrawOrder(Scene& s, int32_t lo, int32_t hi) {
  // The two parts of each pass are disjoint, so sorting the smaller one first (recursively) and
  // the larger one in this loop gives the same order with a shallow stack.
  while (hi > lo) {
    int32_t i = lo, j = hi;
    const float pivot = (Key(s, lo) + Key(s, hi)) / 2;
    do {
      while (i < hi && Key(s, i) > pivot) ++i;
      while (j > lo && Key(s, j) < pivot) --j;
      if (i <= j) {
        std::swap(s.PolygonTable[i].DrawOrder, s.PolygonTable[j].DrawOrder);
        ++i;
        --j;
      }
    } while (j >= i);
    const bool leftPart = lo < j, rightPart = i < hi;
    if (leftPart && rightPart) {
      if (j - lo < hi - i) {
        reference::SortDrawOrder(s, lo, j);
        lo = i;
      } else {
        reference::SortDrawOrder(s, i, hi);
        hi = j;
      }
    } else if (leftPart) {
      hi = j;
    } else if (rightPart) {
      lo = i;
    } else {
      return;
    }
  }
}

PickResult PickPolygon(const Renderer& r, Scene& s, float x, float y, int32_t systemOnly) {
  PickResult result{0, 0, 0, 0};
  if (s.PolygonCount == 0) return result;
  const bool wireframe = r.RenderMode == RenderModeWireframe;
  if (wireframe && systemOnly == 0) OrderForWireframePick(r, s);

  const int32_t first = systemOnly == 1 ? 1 : s.SystemPolygonCount + 1;
  const int32_t last = systemOnly == 1 ? s.SystemPolygonCount : s.PolygonCount;
  for (int32_t k = last; k >= first; --k) {
    const int32_t p = s.PolygonTable[k].DrawOrder;
    if (p < 1 || p > s.PolygonCount) continue;  // an order not rebuilt since the table changed
    const MeshPolygon& q = s.PolygonTable[p];
    if (q.Visible != 1 && !wireframe) continue;
    if (!OutlineContains(s, q, x, y)) continue;
    const SceneObject& owner = s.ObjectTable[q.Owner];
    return PickResult{owner.GroupLink, p, q.Owner, owner.Kind};
  }
  return result;
}

// [SECTION] Render pass

namespace {

constexpr ColourRef WireColour = MakeColourRef(191, 191, 191);
constexpr ColourRef HighlightColour = MakeColourRef(255, 0, 0);

bool IsContainer(const SceneObject& o) { return o.Kind == KindGroup || o.Kind == KindAllObjects; }


// The projected corners of polygon p in drawing order; returns how many (3 or 4).
int32_t ProjectedCorners(const Scene& s, const MeshPolygon& q, PixelPoint out[4]) {
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  const int32_t n = q.V4 != 0 ? 4 : 3;
  for (int32_t i = 0; i < n; ++i) {
    const MeshVertex& v = s.VertexTable[corners[i]];
    out[i] = PixelPoint{v.ScreenX, v.ScreenY};
  }
  return n;
}

// Closed one-pixel outline through the polygon's corners, back to the first.
void OutlinePolygon(Image& image, const Scene& s, int32_t p, ColourRef colour) {
  PixelPoint points[5];
  const int32_t n = ProjectedCorners(s, s.PolygonTable[p], points);
  points[n] = points[0];
  reference::Polyline(image, points, n + 1, colour);
}

void DrawWireframe(Renderer& r, const Scene& s) {
  for (int32_t p = s.SystemPolygonCount + 1; p <= s.PolygonCount; ++p)
    OutlinePolygon(r.ViewportBitmap, s, p, WireColour);
}

// Painter's order: farthest first, each visible face filled in its colour times its flat light.
void DrawFlat(Renderer& r, const Scene& s) {
  for (int32_t k = s.SystemPolygonCount + 1; k <= s.PolygonCount; ++k) {
    const MeshPolygon& q = s.PolygonTable[s.PolygonTable[k].DrawOrder];
    if (q.Visible != 1) continue;
    const float f = q.FlatLight;
    const ColourRef colour =
        MakeColourRef(TruncateColour(q.Red * f), TruncateColour(q.Green * f), TruncateColour(q.Blue * f));
    PixelPoint points[4];
    const int32_t n = ProjectedCorners(s, q, points);
    reference::Polygon(r.ViewportBitmap, points, n, colour);
  }
}

// Depth-buffered modes: nearest polygon first, a quadrilateral as (V1, V2, V3) and (V3, V4, V1).
void DrawShaded(Renderer& r, const Scene& s, bool phong) {
  reference::ClearFrameBuffer(r);
  reference::ClearDepthBuffer(r);
  auto fill = phong ? reference::FillPhongTriangle : reference::FillGouraudTriangle;
  for (int32_t k = s.PolygonCount; k >= s.SystemPolygonCount + 1; --k) {
    const int32_t p = s.PolygonTable[k].DrawOrder;
    const MeshPolygon& q = s.PolygonTable[p];
    if (q.Visible != 1) continue;
    fill(r, s, p, q.V1, q.V2, q.V3);
    if (q.V4 != 0) fill(r, s, p, q.V3, q.V4, q.V1);
  }
  reference::UploadFrameBuffer(r);
}

void DrawHighlight(Renderer& r, const Scene& s, int32_t selected) {
  const SceneObject& o = s.ObjectTable[selected];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p)
    if (s.PolygonTable[p].Visible == 1 || r.RenderMode == RenderModeWireframe)
      OutlinePolygon(r.ViewportBitmap, s, p, HighlightColour);
}

}  // namespace

void RenderScene(Renderer& r, Scene& s, int32_t selectedObject, int32_t highlight) {
  switch (r.RenderMode) {
    case RenderModeWireframe:
      reference::PrepareFrame(r, s, 2);
      reference::ClearViewportBitmap(r);
      DrawWireframe(r, s);
      break;
    case RenderModeFlat:
      reference::PrepareFrame(r, s, 1);
      reference::ClearViewportBitmap(r);
      DrawFlat(r, s);
      break;
    case RenderModeGouraud:
      reference::PrepareFrame(r, s, 0);
      DrawShaded(r, s, false);
      break;
    case RenderModePhong:
      reference::PrepareFrame(r, s, 1);
      DrawShaded(r, s, true);
      break;
  }
  if (highlight == 1 && selectedObject >= 1 && selectedObject <= s.ObjectCount)
    DrawHighlight(r, s, selectedObject);
}

void PrepareFrame(Renderer& r, Scene& s, int32_t level) {
  const int32_t firstUser = s.SystemObjectCount + 1;
  if (r.RenderMode == RenderModeWireframe && r.Projection == ProjectionOrthogonal) {
    ProjectAllOrthographic(r, s);
  } else {
    for (int32_t o = firstUser; o <= s.ObjectCount; ++o) {
      SceneObject& obj = s.ObjectTable[o];
      if (obj.RenderStage != StageProject || IsContainer(obj)) continue;
      ProjectObject(r, s, o);
      obj.RenderStage = StageClassify;
    }
  }
  if (level > 1) return;

  for (int32_t o = firstUser; o <= s.ObjectCount; ++o) {
    SceneObject& obj = s.ObjectTable[o];
    if (obj.RenderStage != StageClassify || IsContainer(obj)) continue;
    for (int32_t p = obj.FirstPolygon; p <= obj.LastPolygon; ++p) {
      reference::ClassifyPolygon(r, s, p);
      EyeDistance(r, s, p);
    }
    obj.RenderStage = StageLightVertices;
  }
  for (int32_t k = s.SystemPolygonCount + 1; k <= s.PolygonCount; ++k) s.PolygonTable[k].DrawOrder = k;
  reference::SortDrawOrder(s, s.SystemPolygonCount + 1, s.PolygonCount);
  if (level > 0) return;

  for (int32_t o = firstUser; o <= s.ObjectCount; ++o) {
    SceneObject& obj = s.ObjectTable[o];
    if (obj.RenderStage != StageLightVertices || IsContainer(obj)) continue;
    LightVertices(r, s, o);
    obj.RenderStage = StageCurrent;
  }
}

void ClearViewportBitmap(Renderer& r) {
  Image& v = r.ViewportBitmap;
  reference::FillRect(v, 0, 0, v.Width, v.Height, MakeColourRef(0, 0, 0));
}

void UploadFrameBuffer(Renderer& r) {
  std::copy(r.FrameBuffer.Bytes.begin(), r.FrameBuffer.Bytes.end(), r.ViewportBitmap.Bytes.begin());
}

}  // namespace reference
