// The frames, picks and ticks of the 51-sphere scene (14,688 user polygons), each timed in the
// same run with the renderer's pool sized from the machine (path 1: one thread when the process
// may use one core), with parallel work turned off (path 2: a pool of one thread, no helper) and
// with a pool of two threads whatever the machine (path 3), so that they can be compared as
// ratios on one machine under one load. Run it pinned to one core and to two:
//
//   taskset -c 0 build/bench/render/frame_bench     one core: path 1 is path 2; path 3 shows
//                                                   what a second thread costs there
//   taskset -c 0,1 build/bench/render/frame_bench   two cores: path 1 against path 2
//
//   BM_Frame/mode/path   one sphere moved by a pixel, then RenderScene: what a drag tick draws
//   BM_Redraw/mode/path  RenderScene with nothing changed since the last frame (drawn again)
//   BM_PickWireframe/path  PickPolygon in the perspective wireframe, which orders the polygons first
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

// The pool of path 2 (one thread: parallel work turned off) or 3 (two threads).
std::shared_ptr<WorkPool> PoolOfPath(int64_t path) {
  static std::shared_ptr<WorkPool> alone = std::make_shared<WorkPool>(1);
  static std::shared_ptr<WorkPool> two = std::make_shared<WorkPool>(2);
  return path == 2 ? alone : two;
}

void Render(int64_t path, SphereScene& f) {
  if (path == 1) {
    RenderScene(f.r, f.s, 0, 0);
  } else {
    std::shared_ptr<WorkPool> pool = std::exchange(f.r.Pool, PoolOfPath(path));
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
  const int64_t path = state.range(0);
  f.ChooseMode(Modes[1]);
  Render(path, f);
  std::shared_ptr<WorkPool> pool = path == 1 ? f.r.Pool : std::exchange(f.r.Pool, PoolOfPath(path));
  int32_t hits = 0;
  for (auto _ : state) {
    const PickResult hit = PickPolygon(f.r, f.s, 255, 207, 0);
    hits += hit.Polygon != 0;
  }
  f.r.Pool = std::move(pool);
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

// Arguments: {mode, path}. "Time" (wall clock) is what a user waits and "CPU" counts every
// thread of the process.
BENCHMARK(BM_Frame)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2, 3}})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2, 3}})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickWireframe)->DenseRange(1, 3)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
