// The scenes the render benchmarks draw: the start-up scene plus one sphere in the middle of the
// view, or plus 51 spheres (288 polygons each) on a grid filling it, with the renderer set up as
// at start-up. Modes index the five render modes as the benchmarks' arguments do: 0 orthogonal
// wireframe, 1 perspective wireframe, 2 flat, 3 Gouraud, 4 Phong.
#pragma once

#include <array>
#include <cstdint>

#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/transforms.h"

namespace bench {

constexpr int32_t SphereCommand = 1500;
constexpr int32_t LargeSphereCount = 51;  // 51 * 288 + 132 = 14,820 polygons

struct ModeChoice {
  int32_t mode, projection;
};
constexpr ModeChoice Modes[] = {{RenderModeWireframe, ProjectionOrthogonal},
                                {RenderModeWireframe, ProjectionPerspective},
                                {RenderModeFlat, ProjectionPerspective},
                                {RenderModeGouraud, ProjectionPerspective},
                                {RenderModePhong, ProjectionPerspective}};

// Inserts `spheres` spheres as the editor does; one goes to the middle of the view, more are
// shrunk and spread on a 9-wide grid at three depths.
inline void AddSpheres(Scene& s, int32_t spheres) {
  for (int32_t k = 0; k < spheres; ++k) {
    std::array<int32_t, 4> selection{};
    if (!RunCatalogueEntry(s, SphereCommand, selection)) break;
    PlaceNewPrimitive(s, selection[2]);
    if (spheres == 1) {
      TranslateObject(s, selection[2], 180, 0, 0);
    } else {
      ScaleObject(s, selection[2], 0.55f, 0.55f, 0.55f);
      TranslateObject(s, selection[2], -45 + 55.0f * (k % 9), 150 - 55.0f * (k / 9),
                      -30.0f * (k % 3));
    }
  }
}

struct BenchScene {
  Scene s;
  Renderer r;
  explicit BenchScene(int32_t spheres) {
    InitialiseRenderer(r);
    SetLightPosition(r, s, 255.0f, 206.5f, 1000.0f);
    SetRenderMode(r, s, RenderModeFlat);
    BuildStartupScene(s);
    AddSpheres(s, spheres);
  }
  void ChooseMode(const ModeChoice& m) {
    SetProjection(r, m.projection);
    SetRenderMode(r, s, m.mode);
  }
};

}  // namespace bench
