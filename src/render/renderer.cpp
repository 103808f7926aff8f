#include "render/renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include <xmmintrin.h>
#include <emmintrin.h>

#include "render/camera.h"
#include "render/draw.h"
#include "render/picking.h"
#include "render/raster.h"
#include "render/shading.h"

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

// What one band of rows draws; every kind visits the polygons in the same order in each band.
// The filled kinds draw just after the user polygons were ordered, so they read the drawing
// order from the sort's own compact copy of the DrawOrder entries. The values index
// Renderer::UpperBandShare.
enum class BandDrawing { Flat = 0, Gouraud = 1, Phong = 2 };

using Clock = std::chrono::steady_clock;

// The outlines of user polygons first..last, in table order.
void DrawOutlines(Image& image, const Scene& s, int32_t first, int32_t last) {
  for (int32_t p = first; p <= last; ++p) OutlinePolygon(image, s, p, WireColour);
}

// A polygon drawn in no row, and one whose rows are left for the fills to find.
constexpr RowBand NoRows{INT32_MAX, INT32_MIN};
constexpr RowBand EveryRow{INT32_MIN, INT32_MAX};

// The polygons in drawing order lie all over their tables, so a drawing loop asks for the rows
// and record of the polygon this many places on, and for the corners of the one half as far on
// (whose record has arrived by then), while it draws the present one.
constexpr int32_t PolygonsAhead = 8;

void PrefetchCorners(const Scene& s, int32_t p) {
  const MeshPolygon& q = s.PolygonTable[static_cast<size_t>(p)];
  for (int32_t v : {q.V1, q.V2, q.V3, q.V4})
    __builtin_prefetch(&s.VertexTable[static_cast<size_t>(std::clamp(v, 0, s.VertexCount))]);
}

void PrefetchPolygon(const Renderer& r, const Scene& s, int32_t p) {
  __builtin_prefetch(&r.PolygonRows[static_cast<size_t>(p)]);
  const char* record = reinterpret_cast<const char*>(&s.PolygonTable[static_cast<size_t>(p)]);
  __builtin_prefetch(record);
  __builtin_prefetch(record + sizeof(MeshPolygon) - 1);  // a record may straddle two lines
}

// Painter's order: farthest first, each visible face filled in its colour times its flat light,
// onto the band's rows cleared to black.
void DrawFlatRows(Renderer& r, const Scene& s, RowBand band) {
  Image& v = r.ViewportBitmap;
  FillRect(v, 0, band.First, v.Width, band.Last + 1, MakeColourRef(0, 0, 0));
  const int32_t* order = s.OrderedPolygons.data();
  for (int32_t k = s.SystemPolygonCount + 1; k <= s.PolygonCount; ++k) {
    if (k + PolygonsAhead <= s.PolygonCount) PrefetchPolygon(r, s, order[k + PolygonsAhead]);
    if (k + PolygonsAhead / 2 <= s.PolygonCount) PrefetchCorners(s, order[k + PolygonsAhead / 2]);
    const int32_t p = order[k];
    if (!Meets(r.PolygonRows[static_cast<size_t>(p)], band)) continue;
    const MeshPolygon& q = s.PolygonTable[p];
    const float f = q.FlatLight;
    const ColourRef colour =
        MakeColourRef(TruncateColour(q.Red * f), TruncateColour(q.Green * f), TruncateColour(q.Blue * f));
    PixelPoint points[4];
    const int32_t n = ProjectedCorners(s, q, points);
    PolygonRows(r.ViewportBitmap, points, n, colour, band.First, band.Last);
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

// A polygon row of a depth-buffered picture costs about as much as filling this many pixels.
constexpr int64_t ShadedPolygonRowWork = 16;

// The split row: where the work of the rows above reaches the upper band's share of the whole.
// A row's work is the rows of polygons crossing it, its covered pixels in a depth-buffered
// picture, and a share for walking, clearing and showing it. Both bands keep at least one row.
int32_t ChooseBandSplit(const Renderer& r, bool shaded, double upperShare) {
  const int32_t H = r.ViewportHeight;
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
  int32_t split = 0;
  while (split < H - 1 && static_cast<double>(above) < upperShare * static_cast<double>(total))
    above += work(split++);
  return std::clamp(split, 1, H - 1);
}

// Depth-buffered, into the band's rows cleared first: the polygons nearest first, a quadrilateral as
// (V1, V2, V3) and (V3, V4, V1), then the rows shown. Phong pixels are lit after every polygon
// has passed, once each, from what the surface that stayed nearest left there: the colour a
// pixel ends with is the last one written, which is that surface's. Showing by band lets the
// two threads share that work too.
void DrawShadedRows(Renderer& r, const Scene& s, bool phong, RowBand band) {
  ClearRows(r, band);
  const int32_t* order = s.OrderedPolygons.data();
  for (int32_t k = s.PolygonCount; k >= s.SystemPolygonCount + 1; --k) {
    if (k - PolygonsAhead > s.SystemPolygonCount) PrefetchPolygon(r, s, order[k - PolygonsAhead]);
    if (k - PolygonsAhead / 2 > s.SystemPolygonCount) PrefetchCorners(s, order[k - PolygonsAhead / 2]);
    const int32_t p = order[k];
    if (!Meets(r.PolygonRows[static_cast<size_t>(p)], band)) continue;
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

// A band's rows, after the band's share of the draw order is written into the table: the
// drawing reads the order from OrderedPolygons, so the two can be written by both threads at
// once, each its own positions.
struct BandWork {
  RowBand rows;
  int32_t firstPosition, lastPosition;
};

void DrawRows(Renderer& r, Scene& s, BandDrawing what, BandWork work) {
  WriteUserOrder(s, work.firstPosition, work.lastPosition);
  const RowBand band = work.rows;
  switch (what) {
    case BandDrawing::Flat: DrawFlatRows(r, s, band); break;
    case BandDrawing::Gouraud: DrawShadedRows(r, s, false, band); break;
    case BandDrawing::Phong: DrawShadedRows(r, s, true, band); break;
  }
}

struct BandJob {
  Renderer* r;
  Scene* s;
  BandDrawing what;
  BandWork work;
  Clock::time_point finished;
};

void RunBandJob(void* context) {
  BandJob& job = *static_cast<BandJob*>(context);
  DrawRows(*job.r, *job.s, job.what, job.work);
  job.finished = Clock::now();
}

// Bands that ended sooner than this after they started are too short to tell how the threads
// share the work.
constexpr Clock::duration TimedBandsLeast = std::chrono::microseconds(500);
constexpr double LeastUpperShare = 0.3, MostUpperShare = 0.7;

// The model behind the split misjudges some work, and one core may run slower than the other
// for a while. So after each picture drawn in two bands, the upper band's share of the modelled
// work moves halfway to the one that would have made both bands end together, had each band's
// time grown with its modelled work at a rate of its own.
void RebalanceBands(Renderer& r, BandDrawing what, Clock::duration upper, Clock::duration lower) {
  if (std::max(upper, lower) < TimedBandsLeast) return;
  float& share = r.UpperBandShare[static_cast<int>(what)];
  const double upperRate = std::chrono::duration<double>(upper).count() / share;
  const double lowerRate = std::chrono::duration<double>(lower).count() / (1.0 - share);
  const double even = lowerRate / (upperRate + lowerRate);
  share = static_cast<float>(std::clamp((share + even) / 2, LeastUpperShare, MostUpperShare));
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

// PolygonRows and the differences of RowCrossings for every user polygon of a filled picture
// (the visible ones span rows).
void MeasurePolygonRows(Renderer& r, const Scene& s) {
  const int32_t H = r.ViewportHeight;
  std::fill(r.RowCrossings.begin(), r.RowCrossings.end(), 0);
  for (int32_t p = s.SystemPolygonCount + 1; p <= s.PolygonCount; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const RowBand rows = q.Visible == 1 ? CornerRows(s, q) : NoRows;
    RowBand& kept = r.PolygonRows[static_cast<size_t>(p)];
    // Written only when changed, so that the other core keeps its copy (as for DrawOrder).
    if (kept.First != rows.First || kept.Last != rows.Last) kept = rows;
    if (!Meets(rows, RowBand{0, H - 1})) continue;
    ++r.RowCrossings[static_cast<size_t>(std::max(rows.First, 0))];
    --r.RowCrossings[static_cast<size_t>(std::min(rows.Last, H - 1)) + 1];
  }
}


// What a filled picture needs once its polygons are classified, besides their order: the rows
// each polygon spans. Each band clears its own rows as it starts, so that the rows a thread
// draws into are in its own core's cache rather than in the one that cleared them. Once the
// rows are measured, the helper takes the parts of the order's sort it is handed, if any.
struct SetUpJob {
  Renderer* r;
  Scene* s;
  SortShare* share;
};

void RunSetUpJob(void* context) {
  const SetUpJob& job = *static_cast<const SetUpJob*>(context);
  MeasurePolygonRows(*job.r, *job.s);
  if (job.share != nullptr) TakeSortShare(*job.s, *job.share);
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

// PrepareFrame for a filled picture (level 0 for Gouraud, else 1), with the set-up of the
// picture done on the helper thread while this one orders the polygons, and a share of the
// ordering after it: the set-up reads only what classifying leaves, and writes nothing ordering
// or lighting reads.
void PrepareFilledFrame(Renderer& r, Scene& s, BandDrawing what) {
  ProjectStaleObjects(r, s);
  ClassifyStaleObjects(r, s);
  SortShare share;
  SetUpJob setUp{&r, &s, r.Bands != nullptr ? &share : nullptr};
  if (r.Bands != nullptr) {
    r.Bands->Start(RunSetUpJob, &setUp);
  } else {
    RunSetUpJob(&setUp);
  }
  SortUserPolygons(s, setUp.share);
  if (what == BandDrawing::Gouraud) LightStaleObjects(r, s);
  if (r.Bands != nullptr) r.Bands->Wait();
}

// The two bands of the picture share no row and each is drawn in the full drawing order, so
// drawing them on two threads changes no pixel, wherever they are split. Depth-buffered
// pictures are split where the last one's covered pixels balance, flat ones where the rows of
// their polygons do.
void DrawInBands(Renderer& r, Scene& s, BandDrawing what) {
  const int32_t H = r.ViewportHeight;
  const bool shaded = what == BandDrawing::Gouraud || what == BandDrawing::Phong;
  const int32_t first = s.SystemPolygonCount + 1, last = s.PolygonCount;
  const int kind = static_cast<int>(what);
  if (r.Bands != nullptr && H > 1) {
    const int32_t split =
        shaded ? std::clamp(r.BandSplit, 1, H - 1) : ChooseBandSplit(r, false, r.UpperBandShare[kind]);
    const int32_t middle = first + std::max(0, last - first + 1) / 2;
    BandJob upper{&r, &s, what, BandWork{RowBand{0, split - 1}, first, middle - 1}, {}};
    const Clock::time_point started = Clock::now();
    r.Bands->Start(RunBandJob, &upper);
    DrawRows(r, s, what, BandWork{RowBand{split, H - 1}, middle, last});
    const Clock::time_point lowerFinished = Clock::now();
    r.Bands->Wait();
    RebalanceBands(r, what, upper.finished - started, lowerFinished - started);
  } else {
    DrawRows(r, s, what, BandWork{RowBand{0, H - 1}, first, last});
  }
  // The next depth-buffered picture is split by this one's coverage, with the share corrected.
  if (shaded && H > 1) r.BandSplit = ChooseBandSplit(r, true, r.UpperBandShare[kind]);
}

// picture[i] |= drawn[i] for n bytes, eight at a time.
void OrBytes(uint8_t* picture, const uint8_t* drawn, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, picture + i, 8);
    std::memcpy(&b, drawn + i, 8);
    a |= b;
    std::memcpy(picture + i, &a, 8);
  }
  for (; i < n; ++i) picture[i] |= drawn[i];
}

// The outlines are drawn in chunks of this many polygons, taken by whichever thread is free, so
// that a helper that starts late, or runs slower for a while, leaves more to the caller.
constexpr int32_t OutlineChunk = 256;

// Outlines of the chunks taken from `next` on until none is left of polygons up to last; false
// when there was none to take.
bool DrawOutlineChunks(Image& image, const Scene& s, std::atomic<int32_t>& next, int32_t last) {
  bool drew = false;
  for (;;) {
    const int32_t from = next.fetch_add(OutlineChunk, std::memory_order_relaxed);
    if (from > last) return drew;
    DrawOutlines(image, s, from, std::min(last, from + OutlineChunk - 1));
    drew = true;
  }
}

struct OutlineJob {
  Image* layer;
  const Scene* s;
  std::atomic<int32_t>* next;
  int32_t last;
  bool drew;
};

// The helper's chunks onto its layer, cleared first unless nothing is left to draw.
void RunOutlineJob(void* context) {
  OutlineJob& job = *static_cast<OutlineJob*>(context);
  Image& layer = *job.layer;
  if (job.next->load(std::memory_order_relaxed) > job.last) return;
  std::memset(layer.Bytes.data(), 0, layer.Bytes.size());
  job.drew = DrawOutlineChunks(layer, *job.s, *job.next, job.last);
}

// Every user polygon's outline onto the black ViewportBitmap. Every outline pixel gets the one
// wire colour, so the picture is black wherever no outline passes and that colour wherever one
// does, in whatever order they are drawn: the helper draws the chunks it takes onto a black
// layer of its own, and the layer's bytes are or-ed into the picture.
void DrawWireframe(Renderer& r, const Scene& s) {
  const int32_t first = s.SystemPolygonCount + 1, last = s.PolygonCount;
  Image& layer = r.WireLayer;
  if (r.Bands == nullptr || layer.Bytes.size() != r.ViewportBitmap.Bytes.size()) {
    DrawOutlines(r.ViewportBitmap, s, first, last);
    return;
  }
  std::atomic<int32_t> next{first};
  OutlineJob helper{&layer, &s, &next, last, false};
  r.Bands->Start(RunOutlineJob, &helper);
  DrawOutlineChunks(r.ViewportBitmap, s, next, last);
  r.Bands->Wait();
  if (helper.drew) OrBytes(r.ViewportBitmap.Bytes.data(), layer.Bytes.data(), layer.Bytes.size());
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
    r.WireLayer = Image(W, H);
    r.DepthBuffer.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0.0f);
    r.DepthClearRow.assign(static_cast<size_t>(W), DepthFar);
    r.PhongSamples.assign(static_cast<size_t>(W) * static_cast<size_t>(H), PhongSample{});
    r.RowCoverage.assign(static_cast<size_t>(H), 0);
    r.PolygonRows.assign(static_cast<size_t>(PolygonCapacity) + 1, RowBand{});
    r.RowCrossings.assign(static_cast<size_t>(H) + 1, 0);
    r.BandSplit = H / 2;
    SizeFrameMemory(r);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  try {
    if (r.Bands == nullptr) r.Bands = std::make_shared<BandWorker>();
  } catch (const std::exception&) {
    r.Bands = nullptr;  // no second thread: one draws every row
  }
  return 1;
}

void RenderScene(Renderer& r, Scene& s, int32_t selectedObject, int32_t highlight) {
  if (ReuseKeptFrame(r, s, selectedObject, highlight)) return;
  if (r.Bands != nullptr) r.Bands->Wake();  // it has a job in a moment
  RefreshViewLight(r);
  switch (r.RenderMode) {
    case RenderModeWireframe:
      PrepareFrame(r, s, 2);
      ClearViewportBitmap(r);
      DrawWireframe(r, s);
      break;
    case RenderModeFlat:
      PrepareFilledFrame(r, s, BandDrawing::Flat);
      DrawInBands(r, s, BandDrawing::Flat);
      break;
    case RenderModeGouraud:
      PrepareFilledFrame(r, s, BandDrawing::Gouraud);
      DrawInBands(r, s, BandDrawing::Gouraud);
      break;
    case RenderModePhong:
      PrepareFilledFrame(r, s, BandDrawing::Phong);
      DrawInBands(r, s, BandDrawing::Phong);
      break;
  }
  if (highlight == 1 && selectedObject >= 1 && selectedObject <= s.ObjectCount)
    DrawHighlight(r, s, selectedObject);
  KeepFrame(r, s, selectedObject, highlight);
}

void PrepareFrame(Renderer& r, Scene& s, int32_t level) {
  ProjectStaleObjects(r, s);
  if (level > 1) return;
  ClassifyStaleObjects(r, s);
  OrderUserPolygons(s);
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

void ClearViewportBitmap(Renderer& r) {
  Image& v = r.ViewportBitmap;
  FillRect(v, 0, 0, v.Width, v.Height, MakeColourRef(0, 0, 0));
}

void UploadFrameBuffer(Renderer& r) {
  std::copy(r.FrameBuffer.Bytes.begin(), r.FrameBuffer.Bytes.end(), r.ViewportBitmap.Bytes.begin());
}
