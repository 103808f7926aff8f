// The frames, picks and ticks of the 51-sphere scene (14,688 user polygons), each timed in the
// same run on the library (path 1) and on the library with its helper thread left out (path 2:
// one thread draws every row), so that they can be compared as ratios on one machine under one
// load.
//
//   BM_Frame/mode/path   one sphere moved by a pixel, then RenderScene: what a drag tick draws
//   BM_Redraw/mode/path  RenderScene with nothing changed since the last frame
//   BM_PickWireframe     PickPolygon in the perspective wireframe, which orders the polygons first
//   BM_IdleTick          a DragTimer tick of the editor while the button is held still
//
// Modes: 0 orthogonal wireframe, 1 perspective wireframe, 2 flat, 3 Gouraud, 4 Phong.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "app/editor.h"
#include "app/resources.h"
#include "app/scripted_platform.h"
#include "bench_scenes.h"
#include "render/camera.h"
#include "render/draw.h"
#include "render/picking.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/transforms.h"
#include "support/work_pool.h"

namespace {

using bench::LargeSphereCount;
using bench::Modes;
using SphereScene = bench::BenchScene;

SphereScene& Spheres() {
  static SphereScene scene(LargeSphereCount);
  return scene;
}

// A pool of one thread: parallel work turned off.
std::shared_ptr<WorkPool> Alone() {
  static std::shared_ptr<WorkPool> pool = std::make_shared<WorkPool>(1);
  return pool;
}

// Path 1: the library; 2: the library on one thread.
void Render(int64_t path, SphereScene& f) {
  if (path == 1) {
    RenderScene(f.r, f.s, 0, 0);
  } else {
    std::shared_ptr<WorkPool> pool = std::exchange(f.r.Pool, Alone());
    RenderScene(f.r, f.s, 0, 0);
    f.r.Pool = std::move(pool);
  }
}

void BM_Frame(benchmark::State& state) {
  SphereScene& f = Spheres();
  const int64_t path = state.range(1);
  f.ChooseMode(Modes[state.range(0)]);
  Render(path, f);
  const int32_t moved = f.s.SystemObjectCount + LargeSphereCount / 2 + 1;  // a sphere in the middle
  float step = 1.0f;
  for (auto _ : state) {
    TranslateObject(f.s, moved, step, 0, 0);
    step = -step;
    Render(path, f);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
  state.counters["polygons"] = f.s.PolygonCount - f.s.SystemPolygonCount;
}

void BM_Redraw(benchmark::State& state) {
  SphereScene& f = Spheres();
  const int64_t path = state.range(1);
  f.ChooseMode(Modes[state.range(0)]);
  Render(path, f);
  for (auto _ : state) {
    Render(path, f);
    benchmark::DoNotOptimize(f.r.ViewportBitmap.Bytes.data());
  }
}

void BM_PickWireframe(benchmark::State& state) {
  SphereScene& f = Spheres();
  f.ChooseMode(Modes[1]);
  Render(1, f);
  int32_t hits = 0;
  for (auto _ : state) {
    const PickResult hit = PickPolygon(f.r, f.s, 255, 207, 0);
    hits += hit.Polygon != 0;
  }
  benchmark::DoNotOptimize(hits);
}

// An editor in flat shading holding the left button still on a sphere: every tick is one timer
// event with nothing moved.
void BM_IdleTick(benchmark::State& state) {
  ScriptedPlatform platform;
  Editor e(platform);
  e.Create();
  bench::AddSpheres(e.Model, LargeSphereCount);
  RedrawView(e);
  const float x = static_cast<float>(ViewportLeft + 255), y = static_cast<float>(ViewportTop + 207);
  e.MouseDown(ButtonLeft, x, y);
  if (!platform.TimerRunning(DragTimer)) state.SkipWithError("the press started no drag");
  for (auto _ : state) e.Timer(DragTimer);
  e.MouseUp(ButtonLeft, x, y, 0);
  state.counters["presents"] = platform.PresentCount;
}

// Arguments: {mode, path}. The library draws a picture on two threads, so "Time" (wall clock) is
// what a user waits and "CPU" counts both threads.
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickWireframe)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
