// The renderer's drawing, depth sort and picking exactly as they stood before they were made
// fast: the scan converter with its two fills, the Phong colour, the platform drawing
// primitives, the quicksort of the draw order, the wireframe pick and the render pass that
// calls them. Tests compare the library against these byte for byte, and the benchmarks time
// both in one run. Projection, vertex light and the segment test are shared with the library
// (they were not changed), so only the paths made faster are copied here.
#pragma once

#include <cstdint>

#include "render/draw.h"
#include "render/picking.h"
#include "render/renderer.h"
#include "scene/scene.h"

namespace reference {

void RenderScene(Renderer& r, Scene& s, int32_t selectedObject, int32_t highlight);
void PrepareFrame(Renderer& r, Scene& s, int32_t level);
void SortDrawOrder(Scene& s, int32_t lo, int32_t hi);
PickResult PickPolygon(const Renderer& r, Scene& s, float x, float y, int32_t systemOnly);
void FillGouraudTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c);
void FillPhongTriangle(Renderer& r, const Scene& s, int32_t p, int32_t a, int32_t b, int32_t c);
void ClassifyPolygon(const Renderer& r, Scene& s, int32_t p);
void Polyline(Image& image, const PixelPoint* points, int32_t count, ColourRef colour);
void Polygon(Image& image, const PixelPoint* points, int32_t count, ColourRef colour);

}  // namespace reference
