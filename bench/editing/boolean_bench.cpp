// Boolean operations, plain path against accelerated path: difference, intersection and union of
// sphere and torus, of cube and sphere, of a result fed back into a second operation, and of two
// finely divided spheres (about 2,000 and 8,000 triangles each), as chained results grow.
// Arguments: operation code (300 difference, 301 intersection, 302 union), accelerated (0 or 1).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "editing/boolean.h"
#include "primitives/builders.h"
#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "scene/transforms.h"

namespace {

// Adds a catalogue primitive placed as the editor places it, then turned and moved.
void AddPrimitive(Scene& s, int32_t id, float degrees, float dx, float dy, float dz) {
  std::array<int32_t, 4> selection{};
  RunCatalogueEntry(s, id, selection);
  PlaceNewPrimitive(s, s.ObjectCount);
  RotateObject(s, 0, degrees, 0, 1, 1, 0);
  TranslateObject(s, 0, dx, dy, dz);
}

std::unique_ptr<Scene> StartupScene() {
  auto s = std::make_unique<Scene>();
  BuildStartupScene(*s);
  return s;
}

// Times BooleanCombine on the last two objects of copies of `prepared`.
void RunOnLastTwo(benchmark::State& state, const Scene& prepared) {
  const int32_t op = static_cast<int32_t>(state.range(0));
  const BooleanOptions options{static_cast<int32_t>(state.range(1))};
  auto s = std::make_unique<Scene>(prepared);
  int32_t polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    *s = prepared;
    state.ResumeTiming();
    const BooleanResult r = BooleanCombine(*s, op, s->ObjectCount - 1, s->ObjectCount, options);
    benchmark::DoNotOptimize(r);
    polygons = s->PolygonCount - s->SystemPolygonCount;
  }
  state.counters["result_polygons"] = polygons;
}

void BM_SphereTorus(benchmark::State& state) {
  auto s = StartupScene();
  AddPrimitive(*s, 1500, 0, 0, 0, 0);
  AddPrimitive(*s, 1602, 30, 20, 10, 5);
  RunOnLastTwo(state, *s);
}

void BM_CubeSphere(benchmark::State& state) {
  auto s = StartupScene();
  AddPrimitive(*s, 1300, 0, 0, 0, 0);
  AddPrimitive(*s, 1500, 20, 30, 25, 10);
  RunOnLastTwo(state, *s);
}

// Sphere minus torus, then the result combined with a cube.
void BM_ResultWithCube(benchmark::State& state) {
  auto s = StartupScene();
  AddPrimitive(*s, 1500, 0, 0, 0, 0);
  AddPrimitive(*s, 1602, 30, 20, 10, 5);
  BooleanCombine(*s, BooleanDifference, s->ObjectCount - 1, s->ObjectCount);
  AddPrimitive(*s, 1300, 45, -25, 20, 15);
  RunOnLastTwo(state, *s);
}

// Adds a sphere of `rings` x 2 `rings` polygons through the build protocol, placed as the editor
// places primitives, then turned and moved.
void AddFineSphere(Scene& s, int32_t rings, float degrees, float dx, float dy, float dz) {
  BuildSuperellipsoid(s, rings, 2 * rings, 1, 1);
  PlaceNewPrimitive(s, s.ObjectCount);
  RotateObject(s, 0, degrees, 0, 1, 1, 0);
  TranslateObject(s, 0, dx, dy, dz);
}

// Two spheres of 22 x 44 polygons: about 2,000 triangles each.
void BM_Spheres2000(benchmark::State& state) {
  auto s = StartupScene();
  AddFineSphere(*s, 22, 0, 0, 0, 0);
  AddFineSphere(*s, 22, 25, 30, 20, 10);
  RunOnLastTwo(state, *s);
}

// Two spheres of 45 x 90 polygons: about 8,000 triangles each.
void BM_Spheres8000(benchmark::State& state) {
  auto s = StartupScene();
  AddFineSphere(*s, 45, 0, 0, 0, 0);
  AddFineSphere(*s, 45, 25, 30, 20, 10);
  RunOnLastTwo(state, *s);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int64_t op : {BooleanDifference, BooleanIntersection, BooleanUnion})
    for (int64_t fast : {0, 1}) b->Args({op, fast});
  b->ArgNames({"op", "fast"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SphereTorus)->Apply(Args);
BENCHMARK(BM_CubeSphere)->Apply(Args);
BENCHMARK(BM_ResultWithCube)->Apply(Args);
BENCHMARK(BM_Spheres2000)->Apply(Args);
BENCHMARK(BM_Spheres8000)->Apply(Args);

}  // namespace
