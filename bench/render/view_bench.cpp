// The cost of a turned view: RenderScene in each mode at the home view and in turned views, on a
// one-sphere scene and on a scene near the polygon capacity. Two kinds of frame: a redraw with
// nothing changed, and a redraw with every object stale, which is what each tick of a view drag
// (or of any drag of all objects) renders.
#include <benchmark/benchmark.h>

#include "bench_scenes.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "render/view.h"
#include "scene/transforms.h"

namespace {

using bench::BenchScene;
using bench::Modes;

// Views: home, a small turn (as a user orbits a little; the picture covers about as many
// pixels as at home, so the difference is the view's own cost), the scene's left side, and a
// zoom of one wheel notch (more pixels to fill).
struct ViewChoice {
  float yaw, pitch, zoom;
};
constexpr ViewChoice Views[] = {{0, 0, 1}, {10, 8, 1}, {90, 0, 1}, {0, 0, 1.1f}};

// Puts the large or small scene into mode m and view v.
void Choose(BenchScene& f, const bench::ModeChoice& m, const ViewChoice& v) {
  f.ChooseMode(m);
  const float noPan[3] = {0, 0, 0};
  SetView(f.r, f.s, v.yaw, v.pitch, v.zoom, noPan);
}

BenchScene& Small() {
  static BenchScene scene(1);
  return scene;
}

BenchScene& Large() {
  static BenchScene scene(bench::LargeSphereCount);
  return scene;
}

// The large scene with every vertex already where the small turn shows it, drawn at home: in the
// orthogonal wireframe this is the turned view's picture, line for line, so comparing the two
// isolates what the view transform itself costs from what a different picture costs.
BenchScene& LargePreTurned() {
  static BenchScene& scene = []() -> BenchScene& {
    static BenchScene f(bench::LargeSphereCount);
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
  Choose(f, Modes[state.range(0)], Views[state.range(1)]);
  RenderScene(f.r, f.s, 0, 0);
  for (auto _ : state) {
    RenderScene(f.r, f.s, 0, 0);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
}

void BM_ViewFrameAllStale(benchmark::State& state, BenchScene& (*scene)()) {
  BenchScene& f = scene();
  Choose(f, Modes[state.range(0)], Views[state.range(1)]);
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
