// Boolean operations, the library against CGAL's exact corefinement Booleans on the same operand
// meshes, back to back in one run: sphere and torus, cube and sphere, a result fed back into a
// second operation, and pairs of finely divided spheres of 512, 2,048, about 2,000 and about 8,000
// triangles each.
// Rows: BM_Boolean/<case>/<operation>/<path>, the path one of
//   cgal       CGAL's corefinement Boolean in exact arithmetic (the operands' triangles, corners
//              fused by position, converted before the clock runs),
//   library    the library with a workspace kept between operations, as the editor holds it,
//   fresh      the library with work memory of its own per operation, on the calling thread alone,
//   plain      the library testing every pair (the path the accelerated one must match).
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"
#include "editing/boolean_workspace.h"
#include "editing/cgal_meshes.h"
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

// Adds a sphere of `rings` rings and `segments` meridians (2 segments (rings - 1) triangles)
// through the build protocol, placed as the editor places primitives, then turned and moved.
void AddFineSphere(Scene& s, int32_t rings, int32_t segments, float degrees, float dx, float dy, float dz) {
  BuildSuperellipsoid(s, rings, segments, 1, 1);
  PlaceNewPrimitive(s, s.ObjectCount);
  RotateObject(s, 0, degrees, 0, 1, 1, 0);
  TranslateObject(s, 0, dx, dy, dz);
}

void SphereTorus(Scene& s) {
  AddPrimitive(s, 1500, 0, 0, 0, 0);
  AddPrimitive(s, 1602, 30, 20, 10, 5);
}

void CubeSphere(Scene& s) {
  AddPrimitive(s, 1300, 0, 0, 0, 0);
  AddPrimitive(s, 1500, 20, 30, 25, 10);
}

// Sphere minus torus, then the result combined with a cube.
void ResultWithCube(Scene& s) {
  SphereTorus(s);
  BooleanCombine(s, BooleanDifference, s.ObjectCount - 1, s.ObjectCount);
  AddPrimitive(s, 1300, 45, -25, 20, 15);
}

// 17 rings of 16 meridians: 512 triangles each.
void Spheres512(Scene& s) {
  AddFineSphere(s, 17, 16, 0, 0, 0, 0);
  AddFineSphere(s, 17, 16, 25, 30, 20, 10);
}

// 33 rings of 32 meridians: 2,048 triangles each.
void Spheres2048(Scene& s) {
  AddFineSphere(s, 33, 32, 0, 0, 0, 0);
  AddFineSphere(s, 33, 32, 25, 30, 20, 10);
}

// 22 rings of 44 meridians: 1,848 triangles each.
void Spheres2000(Scene& s) {
  AddFineSphere(s, 22, 44, 0, 0, 0, 0);
  AddFineSphere(s, 22, 44, 25, 30, 20, 10);
}

// 45 rings of 90 meridians: 7,920 triangles each.
void Spheres8000(Scene& s) {
  AddFineSphere(s, 45, 90, 0, 0, 0, 0);
  AddFineSphere(s, 45, 90, 25, 30, 20, 10);
}

namespace PMP = CGAL::Polygon_mesh_processing;

// The object as CGAL's operand (its checks run while the case is prepared, outside the timing).
Mesh ToMesh(const Scene& s, int32_t object) {
  Mesh m;
  AddObjectMesh(s, object, m);
  return m;
}

enum Path { PathCgal, PathLibrary, PathFresh, PathPlain };

// Times CGAL's operation on copies of the case's last two objects.
void RunCgal(benchmark::State& state, void (*build)(Scene&), int32_t op) {
  auto prepared = std::make_unique<Scene>();
  BuildStartupScene(*prepared);
  build(*prepared);
  const Mesh a = ToMesh(*prepared, prepared->ObjectCount - 1), b = ToMesh(*prepared, prepared->ObjectCount);
  size_t faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Mesh x = a, y = b, out;
    state.ResumeTiming();
    bool done = false;
    if (op == BooleanDifference) done = PMP::corefine_and_compute_difference(x, y, out);
    if (op == BooleanIntersection) done = PMP::corefine_and_compute_intersection(x, y, out);
    if (op == BooleanUnion) done = PMP::corefine_and_compute_union(x, y, out);
    benchmark::DoNotOptimize(done);
    faces = out.number_of_faces();
  }
  state.counters["result_polygons"] = static_cast<double>(faces);
}

// Times one operation on the last two objects of copies of the case's scene.
void RunOnLastTwo(benchmark::State& state, void (*build)(Scene&), int32_t op, Path path) {
  if (path == PathCgal) return RunCgal(state, build, op);
  auto prepared = std::make_unique<Scene>();
  BuildStartupScene(*prepared);
  build(*prepared);
  auto s = std::make_unique<Scene>(*prepared);
  BooleanWorkspace workspace;
  BooleanOptions options;
  options.Accelerated = path == PathPlain ? 0 : 1;
  options.Workspace = path == PathLibrary ? &workspace : nullptr;
  int32_t polygons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    *s = *prepared;
    state.ResumeTiming();
    const int32_t a = s->ObjectCount - 1, b = s->ObjectCount;
    benchmark::DoNotOptimize(BooleanCombine(*s, op, a, b, options));
    polygons = s->PolygonCount - s->SystemPolygonCount;
  }
  state.counters["result_polygons"] = polygons;
  // The low half of the tables' digest, to see that a faster build gives the same results.
  state.counters["result_digest"] = static_cast<double>(TablesDigest(*s) & 0xffffffffu);
}

struct Case {
  const char* Name;
  void (*Build)(Scene&);
};

const Case Cases[] = {
    {"SphereTorus", SphereTorus}, {"CubeSphere", CubeSphere},   {"ResultWithCube", ResultWithCube},
    {"Spheres512", Spheres512},   {"Spheres2048", Spheres2048}, {"Spheres2000", Spheres2000},
    {"Spheres8000", Spheres8000},
};

const struct {
  const char* Name;
  int32_t Op;
} Operations[] = {{"difference", BooleanDifference}, {"intersection", BooleanIntersection}, {"union", BooleanUnion}};

const struct {
  const char* Name;
  Path Kind;
} Paths[] = {{"cgal", PathCgal}, {"library", PathLibrary}, {"fresh", PathFresh}, {"plain", PathPlain}};

const bool Registered = [] {
  for (const Case& c : Cases)
    for (const auto& op : Operations)
      for (const auto& path : Paths) {
        const std::string name = std::string("BM_Boolean/") + c.Name + "/" + op.Name + "/" + path.Name;
        benchmark::RegisterBenchmark(name.c_str(), [c, op = op.Op, p = path.Kind](benchmark::State& state) {
          RunOnLastTwo(state, c.Build, op, p);
        })->Unit(benchmark::kMicrosecond);
      }
  return true;
}();

}  // namespace
