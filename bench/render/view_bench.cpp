// The cost of a turned view: RenderScene in each mode at the home view and in turned views, on a
// one-sphere scene and on a scene near the polygon capacity. Two kinds of frame: a redraw with
// nothing changed, and a redraw with every object stale, which is what each tick of a view drag
// (or of any drag of all objects) renders.
#include <benchmark/benchmark.h>

#include <array>

#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "render/view.h"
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

// Views: home, a small turn (as a user orbits a little; the picture covers about as many
// pixels as at home, so the difference is the view's own cost), the scene's left side, and a
// zoom of one wheel notch (more pixels to fill).
struct ViewChoice {
  float yaw, pitch, zoom;
};
constexpr ViewChoice Views[] = {{0, 0, 1}, {10, 8, 1}, {90, 0, 1}, {0, 0, 1.1f}};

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
        TranslateObject(s, selection[2], 180, 0, 0);
      } else {
        ScaleObject(s, selection[2], 0.55f, 0.55f, 0.55f);
        TranslateObject(s, selection[2], -45 + 55.0f * (k % columns), 150 - 55.0f * (k / columns),
                        -30.0f * (k % 3));
      }
    }
  }
  void Choose(const ModeChoice& m, const ViewChoice& v) {
    SetProjection(r, m.projection);
    SetRenderMode(r, s, m.mode);
    const float noPan[3] = {0, 0, 0};
    SetView(r, s, v.yaw, v.pitch, v.zoom, noPan);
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

// The large scene with every vertex already where the small turn shows it, drawn at home: in the
// orthogonal wireframe this is the turned view's picture, line for line, so comparing the two
// isolates what the view transform itself costs from what a different picture costs.
BenchScene& LargePreTurned() {
  static BenchScene& scene = []() -> BenchScene& {
    static BenchScene f(51);
    const float noPan[3] = {0, 0, 0};
    SetView(f.r, f.s, Views[1].yaw, Views[1].pitch, Views[1].zoom, noPan);
    const ViewTransform turn = f.r.Camera.Transform;
    for (int32_t i = f.s.SystemVertexCount + 1; i <= f.s.VertexCount; ++i) {
      float turned[3];
      ViewPoint(turn, f.s.VertexTable[i].Position, turned);
      for (int k = 0; k < 3; ++k) f.s.VertexTable[i].Position[k] = turned[k];
    }
    return f;
  }();
  return scene;
}

// Arguments: mode (0..4 as in render_bench), view (0 home, 1 small turn, 2 left side, 3 zoom).
void BM_ViewFrame(benchmark::State& state, BenchScene& (*scene)()) {
  BenchScene& f = scene();
  f.Choose(Modes[state.range(0)], Views[state.range(1)]);
  RenderScene(f.r, f.s, 0, 0);
  for (auto _ : state) {
    RenderScene(f.r, f.s, 0, 0);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
}

void BM_ViewFrameAllStale(benchmark::State& state, BenchScene& (*scene)()) {
  BenchScene& f = scene();
  f.Choose(Modes[state.range(0)], Views[state.range(1)]);
  for (auto _ : state) {
    MarkAllForProjection(f.s);
    RenderScene(f.r, f.s, 0, 0);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
}

BENCHMARK_CAPTURE(BM_ViewFrame, OneSphere, Small)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewFrame, Large, Large)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewFrame, LargePreTurned, LargePreTurned)
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewFrameAllStale, LargePreTurned, LargePreTurned)
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewFrameAllStale, OneSphere, Small)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewFrameAllStale, Large, Large)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
