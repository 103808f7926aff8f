// RenderScene in each mode on a one-sphere scene and on a scene near the polygon capacity, and
// PickPolygon on the large scene.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/picking.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/transforms.h"

namespace {

constexpr int32_t SphereCommand = 1500;

struct ModeChoice {
  int32_t mode, projection;
};
constexpr ModeChoice Modes[] = {{RenderModeWireframe, ProjectionOrthogonal},
                                {RenderModeWireframe, ProjectionPerspective},
                                {RenderModeFlat, ProjectionPerspective},
                                {RenderModeGouraud, ProjectionPerspective},
                                {RenderModePhong, ProjectionPerspective}};

// The start-up scene plus spheres (288 polygons each) on a grid filling the view.
struct BenchScene {
  Scene s;
  Renderer r;
  explicit BenchScene(int32_t spheres) {
    InitialiseRenderer(r);
    SetLightPosition(r, s, 255.0f, 206.5f, 1000.0f);
    SetRenderMode(r, s, RenderModeFlat);
    BuildStartupScene(s);
    const int32_t columns = spheres == 1 ? 1 : 9;
    for (int32_t k = 0; k < spheres; ++k) {
      std::array<int32_t, 4> selection{};
      if (!RunCatalogueEntry(s, SphereCommand, selection)) break;
      PlaceNewPrimitive(s, selection[2]);
      if (spheres == 1) {
        TranslateObject(s, selection[2], 180, 0, 0);  // to the middle of the view
      } else {
        ScaleObject(s, selection[2], 0.55f, 0.55f, 0.55f);
        TranslateObject(s, selection[2], -45 + 55.0f * (k % columns), 150 - 55.0f * (k / columns),
                        -30.0f * (k % 3));
      }
    }
  }
  void Choose(const ModeChoice& m) {
    SetProjection(r, m.projection);
    SetRenderMode(r, s, m.mode);
  }
  void MarkAllStale() {
    for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o)
      s.ObjectTable[o].RenderStage = StageProject;
  }
};

BenchScene& Small() {
  static BenchScene scene(1);
  return scene;
}

BenchScene& Large() {
  static BenchScene scene(51);  // 51 * 288 + 132 = 14,820 polygons
  return scene;
}

// Redraw with nothing changed (a timer tick): re-sort and draw.
void BM_RenderScene(benchmark::State& state, BenchScene& (*scene)()) {
  BenchScene& f = scene();
  f.Choose(Modes[state.range(0)]);
  RenderScene(f.r, f.s, 0, 0);
  for (auto _ : state) {
    RenderScene(f.r, f.s, 0, 0);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
  state.counters["polygons"] = f.s.PolygonCount - f.s.SystemPolygonCount;
}

// Redraw after every object moved: project, classify and light everything again.
void BM_RenderSceneAllStale(benchmark::State& state, BenchScene& (*scene)()) {
  BenchScene& f = scene();
  f.Choose(Modes[state.range(0)]);
  for (auto _ : state) {
    f.MarkAllStale();
    RenderScene(f.r, f.s, 0, 0);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
}

void BM_PickPolygon(benchmark::State& state) {
  BenchScene& f = Large();
  f.Choose(Modes[state.range(0)]);
  RenderScene(f.r, f.s, 0, 0);
  int32_t hits = 0;
  for (auto _ : state) hits += PickPolygon(f.r, f.s, 255, 207, 0).Polygon != 0;
  benchmark::DoNotOptimize(hits);
}

// Argument: 0 orthogonal wireframe, 1 perspective wireframe, 2 flat, 3 Gouraud, 4 Phong.
BENCHMARK_CAPTURE(BM_RenderScene, OneSphere, Small)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderScene, Large, Large)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderSceneAllStale, OneSphere, Small)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderSceneAllStale, Large, Large)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
// Argument 1: wireframe, which re-sorts on every pick; 2: flat, which uses the last frame's order.
BENCHMARK(BM_PickPolygon)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
