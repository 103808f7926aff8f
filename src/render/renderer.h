// Renderer state and the render pass.
//
// One Renderer holds everything the drawing of one viewport needs: the fixed eye, the projection
// choice, the point light and the shading constants, the render mode and the three pixel stores
// (the depth-buffered FrameBuffer, its DepthBuffer and the ViewportBitmap every mode ends in).
// Viewport pixels are addressed (x, y) with y = 0 the top row; both images are bottom-up 24-bit
// pictures of ViewportWidth x ViewportHeight pixels. Every scene-wide loop covers only the user
// part of the tables (after the system prefix). Nothing here allocates after InitialiseRenderer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/image.h"
#include "render/view.h"
#include "scene/scene.h"

class WorkPool;

enum RenderModeCode : int32_t {
  RenderModeWireframe = 100,
  RenderModeFlat = 101,
  RenderModeGouraud = 102,
  RenderModePhong = 103,
};

enum ProjectionCode : int32_t {
  ProjectionOrthogonal = 0,
  ProjectionPerspective = 1,
};

// A scene with at most this many user polygons gets shadows in Phong shading.
constexpr int32_t ShadowPolygonLimit = 12;

// Depth of an empty pixel; larger depths are nearer to the eye.
constexpr float DepthFar = -10000.0f;

// What a Phong pixel's colour is found from, kept for the surface nearest at that pixel: its
// polygon, the surface point's X and Y (its Z is the pixel's depth) and the interpolated normal.
struct PhongSample {
  int32_t Polygon;
  float X, Y;
  float N[3];
};

// A polygon and its sort key side by side, as the depth sort of the user polygons orders them.
struct DrawOrderEntry {
  float Key;
  int32_t Polygon;
};

// Most bands of rows a picture is drawn in at once.
constexpr int32_t MostBands = 8;

// Rows First..Last of the picture (y = 0 the top row), both included; none when First > Last.
struct RowBand {
  int32_t First, Last;
};

// Do rows and band share a row?
inline bool Meets(RowBand rows, RowBand band) { return rows.First <= band.Last && rows.Last >= band.First; }

// The rows from the highest to the lowest of three.
inline RowBand RowsOf(int32_t a, int32_t b, int32_t c) { return RowBand{std::min({a, b, c}), std::max({a, b, c})}; }

struct Renderer {
  // The viewport in window client coordinates, and its size W x H.
  int32_t ViewportLeft = 0, ViewportTop = 0, ViewportRight = -1, ViewportBottom = -1;
  int32_t ViewportWidth = 0;
  int32_t ViewportHeight = 0;

  int32_t RenderMode = RenderModeWireframe;
  int32_t Projection = ProjectionPerspective;
  float EyePoint[3] = {0, 0, 0};
  float LightPosition[3] = {0, 0, 0};
  UserView Camera;  // orbit, zoom and pan on top of the fixed eye (view.h); home at start-up

  // Shading constants, set once by InitialiseRenderer.
  float AmbientLevel = 0;
  float DiffuseWeight = 0;
  float SpecularWeight = 0;
  int32_t SpecularExponent = 0;

  // Padding bytes after the 3 * W pixel bytes of each stored row.
  int32_t RowPadding = 0;
  Image FrameBuffer;                // Gouraud and Phong pictures are drawn here pixel by pixel
  std::vector<float> DepthBuffer;   // W * H depths, rows bottom-up like the FrameBuffer
  std::vector<float> DepthClearRow; // W entries of DepthFar, copied into each depth row
  std::vector<PhongSample> PhongSamples;  // W * H, rows top-down: the nearest surface's Phong inputs
  Image ViewportBitmap;             // the picture the window shows and Save Image writes

  // The threads that draw the bands of a picture and share the reading of the keys, the depth
  // sort and the measuring of the polygons' rows (support/work_pool.h); with one thread the
  // caller does all of it alone and draws one band of all rows. Copies of a Renderer
  // share it, which is safe since one thread drives all of them.
  std::shared_ptr<WorkPool> Pool;
  std::vector<int32_t> RowCoverage;  // H entries, y = 0 the top row: written depths of the last
                                     // depth-buffered picture in each row, for the band split
  // The rows each polygon's projected corners span in the picture being drawn, by polygon
  // index (PolygonCapacity + 1 entries); none for a polygon the mode leaves out. A band skips
  // a polygon outside its rows without reading the polygon or its corners.
  std::vector<RowBand> PolygonRows;
  // Polygons crossing each row of the picture being drawn, as differences from the row above
  // (the first H + 1 entries): part of the work the band split balances. Threads measuring
  // parts of the polygons count into runs of H + 1 entries of their own (MostBands runs).
  std::vector<int32_t> RowCrossings;
  // The polygons each band of the picture being drawn visits, in the order it draws them: band
  // b's list starts at entry b * (PolygonCapacity + 1), for MostBands bands. A band gathers its
  // list from the drawing order first, so that it reads only the records of polygons it draws.
  std::vector<int32_t> BandPolygons;

  // Work memory of the depth sort of the user polygons (picking.h): their keys and polygons side
  // by side by position (PolygonCapacity + 1 entries), which after a sort hold the drawing order,
  // and the keys by polygon that order was sorted from, over positions SortedFirst..SortedLast.
  std::vector<DrawOrderEntry> SortEntries;
  std::vector<float> SortedKeys;
  int32_t SortedFirst = 0, SortedLast = -1;
};

// Sets up eye, light, constants, mode and the zero-filled buffers for the viewport rectangle
// (client coordinates, both ends included). Called once before the first frame. 1, or 0 when
// the rectangle is empty or the buffers cannot be had.
int32_t InitialiseRenderer(Renderer& r, int32_t left = 100, int32_t top = 0, int32_t right = 610,
                           int32_t bottom = 413);

// Redraws the viewport: brings stale view data up to date, draws the user polygons in the
// current mode into ViewportBitmap and outlines selectedObject in red when highlight is 1.
// Showing the picture on screen is the caller's next step. Every call draws the frame: a caller
// that knows nothing changed since the last one (the editor's drag ticks) does not call it.
void RenderScene(Renderer& r, Scene& s, int32_t selectedObject, int32_t highlight);

// Staged update of the user objects' view data: level 2 projects, level 1 also classifies,
// measures and re-sorts, level 0 also lights the vertices.
void PrepareFrame(Renderer& r, Scene& s, int32_t level);

// Switches the render mode; entering a smooth mode from wireframe or flat recomputes every
// user object's vertex normals. Also tells the transforms whether to keep normals current.
void SetRenderMode(Renderer& r, Scene& s, int32_t mode);

// Splits the picture's rows into count bands (at most MostBands, each at least one row, together
// every row from the top down) into bands[], and returns how many. Each band ends where the work
// of the rows above reaches its share of the whole; a row's work is the rows of the polygons
// crossing it (RowCrossings), its covered pixels in a depth-buffered picture (RowCoverage, of
// the last such picture) and a share for walking, clearing and showing it.
int32_t SplitIntoBands(const Renderer& r, bool shaded, int32_t count, RowBand bands[]);

// Paints the whole ViewportBitmap black.
void ClearViewportBitmap(Renderer& r);

// Copies the finished FrameBuffer into the ViewportBitmap.
void UploadFrameBuffer(Renderer& r);
