#include "render/renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <xmmintrin.h>
#include <emmintrin.h>

#include "render/camera.h"
#include "render/draw.h"
#include "render/picking.h"
#include "render/raster.h"
#include "render/shading.h"
#include "support/work_pool.h"

namespace {

constexpr ColourRef WireColour = MakeColourRef(191, 191, 191);
constexpr ColourRef HighlightColour = MakeColourRef(255, 0, 0);

bool IsContainer(const SceneObject& o) { return o.Kind == KindGroup || o.Kind == KindAllObjects; }

bool IsSmooth(int32_t mode) { return mode == RenderModeGouraud || mode == RenderModePhong; }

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
  Polyline(image, points, n + 1, colour);
}

// What the bands of one picture draw; every kind visits the polygons in the same order in each
// band.
enum class BandDrawing { Wireframe, Flat, Gouraud, Phong };

// A polygon drawn in no row, and one whose rows are left for the fills to find.
constexpr RowBand NoRows{INT32_MAX, INT32_MIN};
constexpr RowBand EveryRow{INT32_MIN, INT32_MAX};

// The polygons in drawing order lie all over their tables, so a drawing loop asks for the
// record of the polygon this many places on, and for the corners of the one half as far on
// (whose record has arrived by then), while it draws the present one.
constexpr int32_t PolygonsAhead = 8;

void PrefetchCorners(const Scene& s, int32_t p) {
  const MeshPolygon& q = s.PolygonTable[static_cast<size_t>(p)];
  for (int32_t v : {q.V1, q.V2, q.V3, q.V4})
    __builtin_prefetch(&s.VertexTable[static_cast<size_t>(std::clamp(v, 0, s.VertexCount))]);
}

void PrefetchPolygon(const Scene& s, int32_t p) {
  const char* record = reinterpret_cast<const char*>(&s.PolygonTable[static_cast<size_t>(p)]);
  __builtin_prefetch(record);
  __builtin_prefetch(record + sizeof(MeshPolygon) - 1);  // a record may straddle two lines
}

// Band b's list of the polygons it draws (Renderer::BandPolygons).
int32_t* BandList(Renderer& r, int32_t b) {
  return r.BandPolygons.data() + static_cast<size_t>(b) * (static_cast<size_t>(PolygonCapacity) + 1);
}

// The polygons of the drawing order that meet the band, into list in the order the band draws
// them: from the farthest or from the nearest. Returns how many. Reads only the sorted entries and
// PolygonRows, so a band skips the polygons of other bands without touching their records.
int32_t GatherBandPolygons(const Renderer& r, const Scene& s, RowBand band, bool nearestFirst, int32_t* list) {
  const DrawOrderEntry* order = r.SortEntries.data();
  const RowBand* rows = r.PolygonRows.data();
  const int32_t lo = s.SystemPolygonCount + 1, hi = s.PolygonCount;
  int32_t n = 0;
  for (int32_t k = lo; k <= hi; ++k) {
    const int32_t p = order[nearestFirst ? lo + hi - k : k].Polygon;
    list[n] = p;  // kept only when the polygon meets the band: no branch to mispredict
    n += Meets(rows[p], band) ? 1 : 0;
  }
  return n;
}

// Painter's order: farthest first, each visible face filled in its colour times its flat light,
// onto the band's rows cleared to black.
void DrawFlatRows(Renderer& r, const Scene& s, RowBand band, int32_t* list) {
  Image& v = r.ViewportBitmap;
  FillRect(v, 0, band.First, v.Width, band.Last + 1, MakeColourRef(0, 0, 0));
  const int32_t n = GatherBandPolygons(r, s, band, false, list);
  for (int32_t i = 0; i < n; ++i) {
    if (i + PolygonsAhead < n) PrefetchPolygon(s, list[i + PolygonsAhead]);
    if (i + PolygonsAhead / 2 < n) PrefetchCorners(s, list[i + PolygonsAhead / 2]);
    const MeshPolygon& q = s.PolygonTable[list[i]];
    const float f = q.FlatLight;
    const ColourRef colour =
        MakeColourRef(TruncateColour(q.Red * f), TruncateColour(q.Green * f), TruncateColour(q.Blue * f));
    PixelPoint points[4];
    const int32_t corners = ProjectedCorners(s, q, points);
    PolygonRows(r.ViewportBitmap, points, corners, colour, band.First, band.Last);
  }
}

// The band's rows of ClearFrameBuffer and ClearDepthBuffer.
void ClearRows(Renderer& r, RowBand band) {
  Image& f = r.FrameBuffer;
  const size_t W = static_cast<size_t>(r.ViewportWidth);
  for (int32_t y = band.First; y <= band.Last; ++y) {
    std::memset(&f.Bytes[f.Offset(0, y)], 0, W * 3);
    std::memcpy(&r.DepthBuffer[static_cast<size_t>(r.ViewportHeight - 1 - y) * W], r.DepthClearRow.data(),
                W * sizeof(float));
  }
}

// The band's rows of UploadFrameBuffer, each with its padding.
void UploadRows(Renderer& r, RowBand band) {
  const Image& f = r.FrameBuffer;
  Image& v = r.ViewportBitmap;
  for (int32_t y = band.First; y <= band.Last; ++y)
    std::memcpy(&v.Bytes[v.Offset(0, y)], &f.Bytes[f.Offset(0, y)], static_cast<size_t>(f.Stride));
}

// Depths of a row nearer than DepthFar: four at a time, each lane counting down by its compare
// masks (all ones, -1, where nearer).
int32_t CountWritten(const float* depth, size_t w) {
  const __m128 far = _mm_set1_ps(DepthFar);
  __m128i lanes = _mm_setzero_si128();
  size_t x = 0;
  for (; x + 4 <= w; x += 4)
    lanes = _mm_sub_epi32(lanes, _mm_castps_si128(_mm_cmpgt_ps(_mm_loadu_ps(depth + x), far)));
  alignas(16) int32_t counts[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
  int32_t n = counts[0] + counts[1] + counts[2] + counts[3];
  for (; x < w; ++x) n += depth[x] > DepthFar ? 1 : 0;
  return n;
}

// Written depths in each row of the band, into RowCoverage.
void CountCoverage(Renderer& r, RowBand band) {
  const size_t W = static_cast<size_t>(r.ViewportWidth);
  for (int32_t y = band.First; y <= band.Last; ++y)
    r.RowCoverage[static_cast<size_t>(y)] =
        CountWritten(&r.DepthBuffer[static_cast<size_t>(r.ViewportHeight - 1 - y) * W], W);
}

// Depth-buffered, into the band's rows cleared first: the polygons nearest first, a quadrilateral as
// (V1, V2, V3) and (V3, V4, V1), then the rows shown. Phong pixels are lit after every polygon
// has passed, once each, from what the surface that stayed nearest left there: the colour a
// pixel ends with is the last one written, which is that surface's. Showing by band lets the
// threads share that work too.
void DrawShadedRows(Renderer& r, const Scene& s, bool phong, RowBand band, int32_t* list) {
  ClearRows(r, band);
  const int32_t n = GatherBandPolygons(r, s, band, true, list);
  for (int32_t i = 0; i < n; ++i) {
    if (i + PolygonsAhead < n) PrefetchPolygon(s, list[i + PolygonsAhead]);
    if (i + PolygonsAhead / 2 < n) PrefetchCorners(s, list[i + PolygonsAhead / 2]);
    const int32_t p = list[i];
    if (phong) {
      const MeshPolygon& q = s.PolygonTable[p];
      MarkPhongTriangle(r, s, p, q.V1, q.V2, q.V3, band);
      if (q.V4 != 0) MarkPhongTriangle(r, s, p, q.V3, q.V4, q.V1, band);
    } else {
      GouraudPolygon g;
      PrepareGouraudPolygon(r, s, p, g);
      FillGouraudCorners(r, g, 0, 1, 2, band);
      FillGouraudCorners(r, g, 2, 3, 0, band);
    }
  }
  if (phong) ShadePhongRows(r, s, band);
  CountCoverage(r, band);
  UploadRows(r, band);
}

// The outlines of the user polygons that meet the band, in table order, drawn in its rows
// cleared to black.
void DrawOutlineRows(Renderer& r, const Scene& s, RowBand band) {
  Image& v = r.ViewportBitmap;
  FillRect(v, 0, band.First, v.Width, band.Last + 1, MakeColourRef(0, 0, 0));
  for (int32_t p = s.SystemPolygonCount + 1; p <= s.PolygonCount; ++p) {
    if (!Meets(r.PolygonRows[static_cast<size_t>(p)], band)) continue;
    PixelPoint points[5];
    const int32_t n = ProjectedCorners(s, s.PolygonTable[p], points);
    points[n] = points[0];
    PolylineRows(r.ViewportBitmap, points, n + 1, WireColour, band.First, band.Last);
  }
}

// Band b of the picture, gathering its polygons into its own list.
void DrawRows(Renderer& r, const Scene& s, BandDrawing what, RowBand band, int32_t b) {
  switch (what) {
    case BandDrawing::Wireframe: DrawOutlineRows(r, s, band); break;
    case BandDrawing::Flat: DrawFlatRows(r, s, band, BandList(r, b)); break;
    case BandDrawing::Gouraud: DrawShadedRows(r, s, false, band, BandList(r, b)); break;
    case BandDrawing::Phong: DrawShadedRows(r, s, true, band, BandList(r, b)); break;
  }
}

// The rows the corners of q span. Corners that are not vertices leave the decision to the
// fills (the depth-buffered ones check their corners): such a polygon may meet any row.
RowBand CornerRows(const Scene& s, const MeshPolygon& q) {
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  const int32_t n = q.V4 != 0 ? 4 : 3;
  RowBand rows = NoRows;
  for (int32_t i = 0; i < n; ++i) {
    if (corners[i] < 1 || corners[i] > s.VertexCount) return EveryRow;
    const int32_t y = s.VertexTable[corners[i]].ScreenY;
    rows.First = std::min(rows.First, y);
    rows.Last = std::max(rows.Last, y);
  }
  return rows;
}

// Bands the picture is drawn in: one per thread of the pool.
int32_t BandCount(const Renderer& r) { return r.Pool != nullptr ? r.Pool->Threads() : 1; }

// PolygonRows and the differences of RowCrossings for every user polygon the picture draws:
// all of them in wireframe, the visible ones otherwise. A picture drawn in one band needs no
// split: each drawn polygon may meet any row (the fills clip it to the picture), so no corner is
// read and no row crossed. The threads measure parts of the polygons at once, each counting its
// crossings apart; the first part's counts then take the others'.
void MeasurePolygonRows(Renderer& r, const Scene& s, bool wireframe) {
  const int32_t H = r.ViewportHeight;
  const size_t rowsAndEnd = static_cast<size_t>(H) + 1;
  const bool oneBand = BandCount(r) == 1;
  auto measure = [&](int32_t part, int32_t first, int32_t last) {
    int32_t* crossings = r.RowCrossings.data() + static_cast<size_t>(part) * rowsAndEnd;
    std::fill(crossings, crossings + rowsAndEnd, 0);
    for (int32_t p = first; p <= last; ++p) {
      const MeshPolygon& q = s.PolygonTable[p];
      const bool drawn = wireframe || q.Visible == 1;
      if (oneBand) {
        r.PolygonRows[static_cast<size_t>(p)] = drawn ? EveryRow : NoRows;
        continue;
      }
      const RowBand rows = drawn ? CornerRows(s, q) : NoRows;
      r.PolygonRows[static_cast<size_t>(p)] = rows;
      if (!Meets(rows, RowBand{0, H - 1})) continue;
      ++crossings[static_cast<size_t>(std::max(rows.First, 0))];
      --crossings[static_cast<size_t>(std::min(rows.Last, H - 1)) + 1];
    }
  };
  const int32_t parts =
      RunInParts(oneBand ? nullptr : r.Pool.get(), s.SystemPolygonCount + 1, s.PolygonCount, MostBands, measure);
  for (int32_t part = 1; part < parts; ++part) {
    const int32_t* crossings = r.RowCrossings.data() + static_cast<size_t>(part) * rowsAndEnd;
    for (size_t y = 0; y < rowsAndEnd; ++y) r.RowCrossings[y] += crossings[y];
  }
}

void ProjectStaleObjects(Renderer& r, Scene& s) {
  if (r.RenderMode == RenderModeWireframe && r.Projection == ProjectionOrthogonal) {
    ProjectAllOrthographic(r, s);
    return;
  }
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    SceneObject& obj = s.ObjectTable[o];
    if (obj.RenderStage != StageProject || IsContainer(obj)) continue;
    ProjectObject(r, s, o);
    obj.RenderStage = StageClassify;
  }
}

void ClassifyStaleObjects(Renderer& r, Scene& s) {
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    SceneObject& obj = s.ObjectTable[o];
    if (obj.RenderStage != StageClassify || IsContainer(obj)) continue;
    ClassifyAndMeasure(r, s, obj.FirstPolygon, obj.LastPolygon);
    obj.RenderStage = StageLightVertices;
  }
}

void LightStaleObjects(Renderer& r, Scene& s) {
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    SceneObject& obj = s.ObjectTable[o];
    if (obj.RenderStage != StageLightVertices || IsContainer(obj)) continue;
    LightVertices(r, s, o);
    obj.RenderStage = StageCurrent;
  }
}

// The bands of the picture share no row and each is drawn in the full drawing order, so the
// threads of the pool can draw them at once, each band by whichever thread takes it, without
// changing a pixel, wherever they are split.
static_assert(MostBands >= WorkPool::MostThreads, "a band for every thread");

void DrawInBands(Renderer& r, const Scene& s, BandDrawing what) {
  MeasurePolygonRows(r, s, what == BandDrawing::Wireframe);
  const bool shaded = what == BandDrawing::Gouraud || what == BandDrawing::Phong;
  RowBand bands[MostBands];
  // One band per thread: every band gathers its polygons from the whole drawing order, so more
  // bands than threads cost more in gathering than they win in balance.
  const int32_t count = SplitIntoBands(r, shaded, BandCount(r), bands);
  auto draw = [&](int32_t band) { DrawRows(r, s, what, bands[band], band); };
  if (r.Pool != nullptr) {
    r.Pool->Run(count, draw);
  } else {
    for (int32_t band = 0; band < count; ++band) draw(band);
  }
}

void DrawHighlight(Renderer& r, const Scene& s, int32_t selected) {
  const SceneObject& o = s.ObjectTable[selected];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p)
    if (s.PolygonTable[p].Visible == 1 || r.RenderMode == RenderModeWireframe)
      OutlinePolygon(r.ViewportBitmap, s, p, HighlightColour);
}

}  // namespace

int32_t InitialiseRenderer(Renderer& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right < left || bottom < top) return 0;
  r.ViewportLeft = left, r.ViewportTop = top, r.ViewportRight = right, r.ViewportBottom = bottom;
  const int32_t W = right - left + 1, H = bottom - top + 1;
  r.ViewportWidth = W;
  r.ViewportHeight = H;
  r.EyePoint[0] = r.LightPosition[0] = static_cast<float>(W) / 2;
  r.EyePoint[1] = r.LightPosition[1] = static_cast<float>(H) / 2;
  r.EyePoint[2] = r.LightPosition[2] = 1000.0f;
  r.AmbientLevel = 0.3f;
  r.DiffuseWeight = 0.6f;
  r.SpecularWeight = 0.5f;
  r.SpecularExponent = 8;
  r.RowPadding = ((W * 24 + 31) / 32) * 4 - W * 3;
  r.Projection = ProjectionPerspective;
  r.RenderMode = RenderModeWireframe;
  try {
    r.ViewportBitmap = Image(W, H);  // zero bytes: black
    r.FrameBuffer = Image(W, H);
    r.DepthBuffer.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0.0f);
    r.DepthClearRow.assign(static_cast<size_t>(W), DepthFar);
    r.PhongSamples.assign(static_cast<size_t>(W) * static_cast<size_t>(H), PhongSample{});
    r.RowCoverage.assign(static_cast<size_t>(H), 0);
    r.PolygonRows.assign(static_cast<size_t>(PolygonCapacity) + 1, RowBand{});
    r.RowCrossings.assign(static_cast<size_t>(MostBands) * (static_cast<size_t>(H) + 1), 0);
    r.BandPolygons.assign(static_cast<size_t>(MostBands) * (static_cast<size_t>(PolygonCapacity) + 1), 0);
    r.SortEntries.assign(static_cast<size_t>(PolygonCapacity) + 1, DrawOrderEntry{});
    r.SortedKeys.assign(static_cast<size_t>(PolygonCapacity) + 1, 0.0f);
    r.SortedFirst = 0, r.SortedLast = -1;
    if (r.Pool == nullptr) r.Pool = std::make_shared<WorkPool>(MachineThreads());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void RenderScene(Renderer& r, Scene& s, int32_t selectedObject, int32_t highlight) {
  RefreshViewLight(r);
  switch (r.RenderMode) {
    case RenderModeWireframe:
      PrepareFrame(r, s, 2);
      DrawInBands(r, s, BandDrawing::Wireframe);
      break;
    case RenderModeFlat:
      PrepareFrame(r, s, 1);
      DrawInBands(r, s, BandDrawing::Flat);
      break;
    case RenderModeGouraud:
      PrepareFrame(r, s, 0);
      DrawInBands(r, s, BandDrawing::Gouraud);
      break;
    case RenderModePhong:
      PrepareFrame(r, s, 1);
      DrawInBands(r, s, BandDrawing::Phong);
      break;
  }
  if (highlight == 1 && selectedObject >= 1 && selectedObject <= s.ObjectCount)
    DrawHighlight(r, s, selectedObject);
}

void PrepareFrame(Renderer& r, Scene& s, int32_t level) {
  ProjectStaleObjects(r, s);
  if (level > 1) return;
  ClassifyStaleObjects(r, s);
  OrderUserPolygons(r, s);
  if (level > 0) return;
  LightStaleObjects(r, s);
}

void SetRenderMode(Renderer& r, Scene& s, int32_t mode) {
  if (mode < RenderModeWireframe || mode > RenderModePhong) return;
  if (mode != r.RenderMode && !IsSmooth(r.RenderMode) && IsSmooth(mode)) {
    for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
      SceneObject& obj = s.ObjectTable[o];
      if (IsContainer(obj)) continue;
      ComputeVertexNormals(s, o);
      obj.RenderStage = StageProject;
    }
  }
  r.RenderMode = mode;
  s.KeepVertexNormals = IsSmooth(mode);
}

// A polygon row of a depth-buffered picture costs about as much as filling this many pixels.
constexpr int64_t ShadedPolygonRowWork = 16;

int32_t SplitIntoBands(const Renderer& r, bool shaded, int32_t count, RowBand bands[]) {
  const int32_t H = r.ViewportHeight;
  count = std::clamp(count, 1, std::min(H, MostBands));
  const int64_t polygonRowWork = shaded ? ShadedPolygonRowWork : 1;
  const int64_t rowShare = r.ViewportWidth / (shaded ? 8 : 64) + 1;
  int64_t crossing = 0;
  auto work = [&](int32_t y) {
    crossing += r.RowCrossings[static_cast<size_t>(y)];
    return crossing * polygonRowWork + (shaded ? r.RowCoverage[static_cast<size_t>(y)] : 0) + rowShare;
  };
  int64_t total = 0;
  for (int32_t y = 0; y < H; ++y) total += work(y);
  crossing = 0;
  int64_t above = 0;
  int32_t y = 0;
  for (int32_t b = 0; b < count; ++b) {
    const int64_t end = total * (b + 1) / count;
    const int32_t first = y;
    const int32_t limit = H - (count - b - 1);  // a row is left for each band still to come
    while (y < limit && (above < end || y == first)) above += work(y++);
    if (b == count - 1) y = H;
    bands[b] = RowBand{first, y - 1};
  }
  return count;
}

void ClearViewportBitmap(Renderer& r) {
  Image& v = r.ViewportBitmap;
  FillRect(v, 0, 0, v.Width, v.Height, MakeColourRef(0, 0, 0));
}

void UploadFrameBuffer(Renderer& r) {
  std::copy(r.FrameBuffer.Bytes.begin(), r.FrameBuffer.Bytes.end(), r.ViewportBitmap.Bytes.begin());
}
