// RenderScene in each mode on a one-sphere scene and on a scene near the polygon capacity, and
// PickPolygon on the large scene.
#include <benchmark/benchmark.h>

#include "bench_scenes.h"
#include "render/camera.h"
#include "render/picking.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/transforms.h"

namespace {

using bench::BenchScene;
using bench::Modes;

BenchScene& Small() {
  static BenchScene scene(1);
  return scene;
}

BenchScene& Large() {
  static BenchScene scene(bench::LargeSphereCount);
  return scene;
}

// Redraw with nothing changed (a timer tick): re-sort and draw.
void BM_RenderScene(benchmark::State& state, BenchScene& (*scene)()) {
  BenchScene& f = scene();
  f.ChooseMode(Modes[state.range(0)]);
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
  f.ChooseMode(Modes[state.range(0)]);
  for (auto _ : state) {
    MarkAllForProjection(f.s);
    RenderScene(f.r, f.s, 0, 0);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
}

void BM_PickPolygon(benchmark::State& state) {
  BenchScene& f = Large();
  f.ChooseMode(Modes[state.range(0)]);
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
