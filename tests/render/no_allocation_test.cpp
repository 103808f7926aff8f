// The render pass and picking allocate nothing: every buffer exists from InitialiseRenderer on.
// This program replaces the global allocator with one that counts, so it stands alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>

#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/picking.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/transforms.h"

namespace {
long allocations = 0;
}  // namespace

void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

TEST(RenderScene, AllocatesNothingInAnyModeOrPick) {
  const long atStart = allocations;
  Scene s;
  Renderer r;
  InitialiseRenderer(r);
  ASSERT_GT(allocations, atStart);  // the counter sees the tables and buffers being made
  SetLightPosition(r, s, 255.0f, 206.5f, 1000.0f);
  SetRenderMode(r, s, RenderModeFlat);
  BuildStartupScene(s);
  for (int32_t command : {1500, 1300, 701}) {  // sphere, cube, plane
    std::array<int32_t, 4> selection{};
    ASSERT_EQ(RunCatalogueEntry(s, command, selection), 1);
    PlaceNewPrimitive(s, selection[2]);
    TranslateObject(s, selection[2], 60.0f * (command % 7), 0, 0);
  }
  const int32_t selected = s.ObjectCount;
  struct Choice {
    int32_t mode, projection;
  };
  for (const Choice c : {Choice{RenderModeWireframe, ProjectionOrthogonal},
                         Choice{RenderModeWireframe, ProjectionPerspective}, Choice{RenderModeFlat, 1},
                         Choice{RenderModeGouraud, 1}, Choice{RenderModePhong, 1}}) {
    const long before = allocations;
    SetProjection(r, c.projection);
    SetRenderMode(r, s, c.mode);
    // Drawn, drawn again (the frame is kept) and asked for a third time (the kept one is used).
    for (int32_t k = 0; k < 3; ++k) RenderScene(r, s, selected, 1);
    const PickResult hit = PickPolygon(r, s, 180, 207, 0);
    const long used = allocations - before;
    EXPECT_EQ(used, 0) << "mode " << c.mode << " projection " << c.projection;
    EXPECT_NE(hit.Polygon, 0);
  }
}

}  // namespace
