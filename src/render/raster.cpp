#include "render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/shading.h"
#include "render/view.h"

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

// Two doubles in one register, so that attributes are divided two at a time; each lane is
// rounded exactly as a division of its own would be.
typedef double DoublePair __attribute__((vector_size(16)));

// out[i] = difference[i] / d for the N (an even number of) attributes.
template <int N>
void DivideAll(const double* difference, double d, double* out) {
  static_assert(N % 2 == 0, "attributes go in pairs");
  const DoublePair by = {d, d};
  for (int i = 0; i < N; i += 2) {
    const DoublePair q = DoublePair{difference[i], difference[i + 1]} / by;
    out[i] = q[0];
    out[i + 1] = q[1];
  }
}

// q[i] += dq[i] for the N attributes, a pair at a time, so that the row set-up reading a pair
// back finds it stored whole rather than waiting for two halves.
template <int N>
void AddPairs(double* q, const double* dq) {
  for (int i = 0; i < N; i += 2) {
    DoublePair a, b;
    std::memcpy(&a, q + i, sizeof a);
    std::memcpy(&b, dq + i, sizeof b);
    a += b;
    std::memcpy(q + i, &a, sizeof a);
  }
}

// Steps per row from u to v; an edge with no height keeps zero steps and is never drawn with.
template <int N>
EdgeSlope<N> Slope(const ScanVertex<N>& u, const ScanVertex<N>& v) {
  EdgeSlope<N> e;
  const int32_t h = v.ScreenY - u.ScreenY;
  if (h == 0) return e;
  e.dx = static_cast<double>(v.ScreenX - u.ScreenX) / h;
  double difference[N];
  for (int i = 0; i < N; ++i) difference[i] = static_cast<double>(v.q[i]) - u.q[i];
  DivideAll<N>(difference, h, e.dq);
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
  // Edge columns stay near the scan limit, so the conversion truncates exactly.
  const int64_t t = static_cast<int64_t>(v);
  return t + (v - static_cast<double>(t) >= 0.5 ? 1 : 0);
}

// One row between the two cursors: span ends, span steps, the left clip, then the span.
template <int N, class SpanStep>
void DrawRow(int32_t width, int32_t y, const EdgeCursor<N>& left, const EdgeCursor<N>& right,
             SpanStep& span) {
  int64_t xl = RoundSpanEnd(left.x), xr = RoundSpanEnd(right.x);
  if (std::max<int64_t>(xl, 0) > std::min<int64_t>(xr, width - 1)) return;  // nothing in the picture
  double run[N], step[N];
  if (xr != xl) {
    double difference[N];
    for (int i = 0; i < N; ++i) difference[i] = right.q[i] - left.q[i];
    DivideAll<N>(difference, static_cast<double>(xr - xl), step);
  } else {
    for (int i = 0; i < N; ++i) step[i] = 0.0;
  }
  for (int i = 0; i < N; ++i) run[i] = left.q[i];
  if (xl < 0) {
    for (int i = 0; i < N; ++i) run[i] = left.q[i] - static_cast<double>(xl) * step[i];
    xl = 0;
  }
  xr = std::min<int64_t>(xr, width - 1);
  span(y, static_cast<int32_t>(xl), static_cast<int32_t>(xr), run, step);
}

// The perspective projection keeps every pixel position within the eye's depth (1000) of the
// eye's pixel. Positions far beyond that only come from damaged view data stored in a project
// file; a triangle with such a corner is left out, since walking its rows from the top would take
// minutes and its differences would overflow.
constexpr int32_t ScanLimit = 1 << 14;

bool WithinScanLimit(int32_t coordinate) { return coordinate >= -ScanLimit && coordinate <= ScanLimit; }

// Orders the corners top to bottom (ties keep the left one first) and fills row by row; span
// (y, xl, xr, q, dq) is called for every row of the band that has covered columns xl..xr in it,
// with the attributes at column xl and their steps per column. Rows above the band are walked
// (their steps added) but not drawn, so a band's rows get the values a whole picture gives them.
template <int N, class SpanStep>
void ScanTriangle(int32_t width, RowBand band, ScanVertex<N> v[3], SpanStep span) {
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

  if (B.ScreenY < band.First || T.ScreenY > band.Last) return;
  const int32_t firstRow = T.ScreenY;
  const int32_t lastRow = std::min(B.ScreenY, band.Last);
  const int32_t firstDrawn = std::max(band.First, 0);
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

  for (int32_t y = firstRow; y <= lastRow; ++y) {
    if (y == M.ScreenY) TakeSlope(shortCursor, lowerEdge);
    if (y >= firstDrawn) DrawRow<N>(width, y, left, right, span);
    for (EdgeCursor<N>* c : {&longCursor, &shortCursor}) {
      c->x += c->dx;
      AddPairs<N>(c->q, c->dq);
    }
  }
}

// Depth of a vertex as the view sees it (its world z at the home view).
float ViewDepth(const Renderer& r, const MeshVertex& v) {
  if (r.Camera.Transform.Home) return v.Position[2];
  float viewed[3];
  ViewPoint(r.Camera.Transform, v.Position, viewed);
  return viewed[2];
}

bool CornersExist(const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c) {
  auto ok = [&](int32_t v) { return v >= 1 && v <= s.VertexCount; };
  return p >= 1 && p <= s.PolygonCount && ok(a) && ok(b) && ok(c);
}

// Does the triangle reach into the band's rows? One that does not draws nothing there, so its
// corners need not be lit or measured.
bool ReachesBand(const Scene& s, int32_t a, int32_t b, int32_t c, RowBand band) {
  return Meets(RowsOf(s.VertexTable[a].ScreenY, s.VertexTable[b].ScreenY, s.VertexTable[c].ScreenY), band);
}

// Phong attributes of the corners of triangle (a, b, c) of polygon p: normal (nx, ny, nz), then
// the perspective-divided position X, Y and Z = 1 / w. False when the triangle draws nothing in
// the band (also when a corner is less than 1.0 in front of the eye plane).
bool PhongCorners(const Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c,
                  RowBand& band, ScanVertex<6> v[3]) {
  if (!CornersExist(s, p, a, b, c)) return false;
  band.Last = std::min(band.Last, r.ViewportHeight - 1);
  if (!ReachesBand(s, a, b, c, band)) return false;
  const MeshPolygon& q = s.PolygonTable[p];
  const float ez = r.EyePoint[2];
  const int32_t corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    const MeshVertex& src = s.VertexTable[corners[k]];
    // Position and normal as the view sees them; the Phong rule then works in view coordinates.
    float viewed[3], turned[3];
    const float* at = src.Position;
    const float* n = q.Faceted == 1 ? q.Normal : src.VertexNormal;
    if (!r.Camera.Transform.Home) {
      ViewPoint(r.Camera.Transform, at, viewed);
      ViewDirection(r.Camera.Transform, n, turned);
      at = viewed;
      n = turned;
    }
    const float w = ez - at[2];
    if (w < 1.0f) return false;
    const float sign = q.BackFacing == 1 ? -1.0f : 1.0f;
    v[k] = ScanVertex<6>{src.ScreenX,
                         src.ScreenY,
                         {sign * n[0], sign * n[1], sign * n[2], at[0] / w, at[1] / w, 1.0f / w}};
  }
  return true;
}

// Pixel x of a picture row from its three bytes in one word, blue in the low byte.
void WriteBytes(uint8_t* row, int32_t x, uint32_t bytes) {
  uint8_t* px = row + 3 * static_cast<size_t>(x);
  px[0] = static_cast<uint8_t>(bytes);
  px[1] = static_cast<uint8_t>(bytes >> 8);
  px[2] = static_cast<uint8_t>(bytes >> 16);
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
  FillGouraudTriangle(r, s, p, a, b, c, RowBand{0, r.ViewportHeight - 1});
}

void FillGouraudTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c,
                         RowBand band) {
  if (!CornersExist(s, p, a, b, c)) return;
  const MeshPolygon& q = s.PolygonTable[p];
  GouraudPolygon g{};
  const int32_t corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k)
    if (PrepareGouraudCorner(r, s, q, corners[k], g.Corners[k])) g.Drawable |= static_cast<uint8_t>(1u << k);
  g.Blue = q.Blue, g.Green = q.Green, g.Red = q.Red;
  FillGouraudCorners(r, g, 0, 1, 2, band);
}

bool PrepareGouraudCorner(const Renderer& r, const Scene& s, const MeshPolygon& q, int32_t v,
                          GouraudCorner& out) {
  const MeshVertex& src = s.VertexTable[v];
  // w is the distance in front of the eye plane.
  const float w = r.EyePoint[2] - ViewDepth(r, src);
  if (w < 1.0f) return false;  // no clipping against the eye plane: its triangles are left out
  float cosine = src.VertexLight;
  if (q.Faceted == 1) {
    const float L[3] = {r.LightPosition[0] - src.Position[0], r.LightPosition[1] - src.Position[1],
                        r.LightPosition[2] - src.Position[2]};
    const float len = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
    cosine = len > 0 ? (L[0] * q.Normal[0] + L[1] * q.Normal[1] + L[2] * q.Normal[2]) / len : 0.0f;
  }
  out = GouraudCorner{src.ScreenX, src.ScreenY, LightLevel(r, cosine, q.BackFacing), 1.0f / w};
  return true;
}

void PrepareGouraudPolygon(const Renderer& r, const Scene& s, int32_t p, GouraudPolygon& out) {
  const MeshPolygon& q = s.PolygonTable[p];
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  out.Drawable = 0;
  for (int k = 0; k < 4; ++k)
    if (corners[k] >= 1 && corners[k] <= s.VertexCount && PrepareGouraudCorner(r, s, q, corners[k], out.Corners[k]))
      out.Drawable |= static_cast<uint8_t>(1u << k);
  out.Blue = q.Blue, out.Green = q.Green, out.Red = q.Red;
}

void FillGouraudCorners(Renderer& r, const GouraudPolygon& g, int i, int j, int k, RowBand band) {
  const unsigned needed = (1u << i) | (1u << j) | (1u << k);
  if ((g.Drawable & needed) != needed) return;
  band.Last = std::min(band.Last, r.ViewportHeight - 1);
  const GouraudCorner& A = g.Corners[i];
  const GouraudCorner& B = g.Corners[j];
  const GouraudCorner& C = g.Corners[k];
  if (!Meets(RowsOf(A.ScreenY, B.ScreenY, C.ScreenY), band)) return;
  // Attributes: light level I, then Z = 1 / w.
  ScanVertex<2> v[3] = {{A.ScreenX, A.ScreenY, {A.Level, A.InverseW}},
                        {B.ScreenX, B.ScreenY, {B.Level, B.InverseW}},
                        {C.ScreenX, C.ScreenY, {C.Level, C.InverseW}}};
  const float ez = r.EyePoint[2];
  const int32_t W = r.ViewportWidth, H = r.ViewportHeight;
  const double blue = g.Blue, green = g.Green, red = g.Red;
  ScanTriangle<2>(W, band, v, [&](int32_t y, int32_t xl, int32_t xr, const double* at, const double* step) {
    float* depth = &r.DepthBuffer[static_cast<size_t>(H - 1 - y) * W];
    uint8_t* row = &r.FrameBuffer.Bytes[r.FrameBuffer.Offset(0, y)];
    double I = at[0], Z = at[1];
    const double dI = step[0], dZ = step[1];
    // The depth test, then the light level held at zero from below, which the running level keeps.
    auto pixel = [&](int32_t x, double w) __attribute__((always_inline)) {
      const float z = ez - static_cast<float>(w);
      if (z > depth[x]) {
        depth[x] = z;
        if (I < 0) I = 0;
        WriteBytes(row, x, ShadeBytes(blue, green, red, I));
      }
      I += dI;
    };
    // The first pixel's 1 / Z needs no step, so it is found while the steps are; after it, Z
    // runs on its own and two pixels' 1 / Z are found by one division.
    pixel(xl, 1.0 / Z);
    Z += dZ;
    int32_t x = xl + 1;
    for (; x < xr; x += 2) {
      const double Znext = Z + dZ;
      const DoublePair w = DoublePair{1.0, 1.0} / DoublePair{Z, Znext};
      pixel(x, w[0]);
      pixel(x + 1, w[1]);
      Z = Znext + dZ;
    }
    if (x == xr) pixel(x, 1.0 / Z);
  });
}

void MarkPhongTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c,
                       RowBand band) {
  ScanVertex<6> v[3];
  if (!PhongCorners(r, s, p, a, b, c, band, v)) return;
  const float ez = r.EyePoint[2];
  const int32_t W = r.ViewportWidth, H = r.ViewportHeight;
  ScanTriangle<6>(W, band, v, [&](int32_t y, int32_t xl, int32_t xr, const double* at, const double* step) {
    float* depth = &r.DepthBuffer[static_cast<size_t>(H - 1 - y) * W];
    PhongSample* samples = &r.PhongSamples[static_cast<size_t>(y) * W];
    // The six running attributes in pairs held in registers: (nx, ny), (nz, X), (Y, Z). Each
    // lane adds its own step, as six running sums would.
    DoublePair run01 = {at[0], at[1]}, run23 = {at[2], at[3]}, run45 = {at[4], at[5]};
    const DoublePair step01 = {step[0], step[1]}, step23 = {step[2], step[3]}, step45 = {step[4], step[5]};
    auto pixel = [&](int32_t x, double wide) __attribute__((always_inline)) {
      const float w = static_cast<float>(wide);
      const float z = ez - w;
      if (z > depth[x]) {
        depth[x] = z;
        samples[x] = PhongSample{p,
                                 w * static_cast<float>(run23[1]),
                                 w * static_cast<float>(run45[0]),
                                 {static_cast<float>(run01[0]), static_cast<float>(run01[1]),
                                  static_cast<float>(run23[0])}};
      }
      run01 += step01;
      run23 += step23;
      run45 += step45;
    };
    // The first pixel's 1 / Z needs no step, so it is found while the steps are. After it, two
    // pixels' 1 / Z by one division: the second Z is the first plus its step, as the running sum
    // gives it.
    pixel(xl, 1.0 / run45[1]);
    int32_t x = xl + 1;
    for (; x < xr; x += 2) {
      const DoublePair w = DoublePair{1.0, 1.0} / DoublePair{run45[1], run45[1] + step45[1]};
      pixel(x, w[0]);
      pixel(x + 1, w[1]);
    }
    if (x == xr) pixel(x, 1.0 / run45[1]);
  });
}

namespace {

// Calls visit(sample, depth, pixel) for every pixel of the band whose depth was written, in
// row order, pixel pointing at its three bytes in the FrameBuffer.
template <class Visit>
void ForEachWrittenPixel(Renderer& r, RowBand band, Visit visit) {
  const int32_t W = r.ViewportWidth, H = r.ViewportHeight;
  for (int32_t y = band.First; y <= band.Last; ++y) {
    const float* depth = &r.DepthBuffer[static_cast<size_t>(H - 1 - y) * W];
    const PhongSample* samples = &r.PhongSamples[static_cast<size_t>(y) * W];
    uint8_t* row = &r.FrameBuffer.Bytes[r.FrameBuffer.Offset(0, y)];
    for (int32_t x = 0; x < W; ++x) {
      // Every depth written is nearer than DepthFar, so a farther one was never written.
      if (!(depth[x] > DepthFar)) continue;
      visit(samples[x], depth[x], row + 3 * static_cast<size_t>(x));
    }
  }
}

// The band's pixels lit one at a time: a scene with shadows tests each pixel on its own.
void ShadePhongPixels(Renderer& r, const Scene& s, RowBand band) {
  PhongSurface surface{};  // polygon 0: none prepared yet
  ForEachWrittenPixel(r, band, [&](const PhongSample& m, float depth, uint8_t* pixel) {
    if (m.Polygon != surface.Polygon) surface = PreparePhongSurface(r, s, m.Polygon);
    const float P[3] = {m.X, m.Y, depth};
    WriteBytes(pixel, 0, ShadePhongBytes(r, s, surface, P, m.N));
  });
}

// Pixels waiting to be lit four at a time, lane k from its sample, depth and surface.
struct PendingPixels {
  const PhongSample* Sample[4];
  float Depth[4];
  const PhongSurface* Surface[4];
  uint8_t* Pixel[4];
};

// The first `count` pending pixels lit at once (the lanes past them repeat the first).
void ShadePending(const Renderer& r, const PendingPixels& pending, int count) {
  int lane[4];
  for (int k = 0; k < 4; ++k) lane[k] = k < count ? k : 0;
  const PhongSample *m0 = pending.Sample[lane[0]], *m1 = pending.Sample[lane[1]], *m2 = pending.Sample[lane[2]],
                    *m3 = pending.Sample[lane[3]];
  const PhongSurface *s0 = pending.Surface[lane[0]], *s1 = pending.Surface[lane[1]],
                     *s2 = pending.Surface[lane[2]], *s3 = pending.Surface[lane[3]];
  PhongQuad q;
  q.P[0] = _mm_set_ps(m3->X, m2->X, m1->X, m0->X);
  q.P[1] = _mm_set_ps(m3->Y, m2->Y, m1->Y, m0->Y);
  q.P[2] = _mm_set_ps(pending.Depth[lane[3]], pending.Depth[lane[2]], pending.Depth[lane[1]], pending.Depth[lane[0]]);
  for (int i = 0; i < 3; ++i) {
    q.N[i] = _mm_set_ps(m3->N[i], m2->N[i], m1->N[i], m0->N[i]);
    q.AmbientPart[i] = _mm_set_ps(s3->AmbientPart[i], s2->AmbientPart[i], s1->AmbientPart[i], s0->AmbientPart[i]);
    q.Fraction[i] = _mm_set_ps(s3->Fraction[i], s2->Fraction[i], s1->Fraction[i], s0->Fraction[i]);
  }
  auto ambient = [](const PhongSurface* surface) {
    const PixelColour a = surface->Ambient;
    return static_cast<int>(a.Blue | a.Green << 8 | a.Red << 16);
  };
  q.Ambient = _mm_set_epi32(ambient(s3), ambient(s2), ambient(s1), ambient(s0));
  const __m128i bytes = ShadePhongQuad(r, q);
  WriteBytes(pending.Pixel[0], 0, static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)));
  if (count > 1) WriteBytes(pending.Pixel[1], 0, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4))));
  if (count > 2) WriteBytes(pending.Pixel[2], 0, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8))));
  if (count > 3) WriteBytes(pending.Pixel[3], 0, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 12))));
}

// The band's pixels lit four at a time, in the order they come, across rows. The surfaces of the
// last few polygons met are kept in a ring, so that a pending pixel's surface stays put until it
// is lit: four pending pixels name at most four surfaces.
void ShadePhongQuads(Renderer& r, const Scene& s, RowBand band) {
  PhongSurface surfaces[4] = {};  // polygon 0: none prepared yet
  int current = 0;
  PendingPixels pending;
  int count = 0;
  ForEachWrittenPixel(r, band, [&](const PhongSample& m, float depth, uint8_t* pixel) {
    if (m.Polygon != surfaces[current].Polygon) {
      current = (current + 1) % 4;
      surfaces[current] = PreparePhongSurface(r, s, m.Polygon);
    }
    pending.Sample[count] = &m;
    pending.Depth[count] = depth;
    pending.Surface[count] = &surfaces[current];
    pending.Pixel[count] = pixel;
    if (++count == 4) {
      ShadePending(r, pending, 4);
      count = 0;
    }
  });
  if (count > 0) ShadePending(r, pending, count);
}

}  // namespace

void ShadePhongRows(Renderer& r, const Scene& s, RowBand band) {
  band.First = std::max(band.First, 0);
  band.Last = std::min(band.Last, r.ViewportHeight - 1);
  if (PhongShadows(s)) {
    ShadePhongPixels(r, s, band);
  } else {
    ShadePhongQuads(r, s, band);
  }
}
