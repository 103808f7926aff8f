// Boolean results against an exact reference: the same two operand meshes (polygons as the
// triangles the Boolean cuts, corners fused by position) combined by CGAL's corefinement Booleans
// in exact arithmetic. The result must enclose the reference's volume within 0.5 % of the larger
// operand's volume and have its surface area within 0.5 % of the larger operand's area, be closed
// by vertex index, hold no polygon with two corners at one place and no unused vertex. Chains are
// run in the reference on its own results.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"
#include "editing/boolean_placements.h"
#include "editing/cgal_meshes.h"

namespace {

using namespace placements;
namespace PMP = CGAL::Polygon_mesh_processing;

struct Measure {
  double Volume, Area;
};

// Volume and area of a reference mesh, its faces counter-clockwise seen from outside.
Measure MeasureMesh(const Mesh& m) {
  Measure r{0, 0};
  for (const auto f : m.faces()) {
    std::array<std::array<double, 3>, 3> p;
    int k = 0;
    for (const auto v : CGAL::vertices_around_face(m.halfedge(f), m)) {
      const Kernel::Point_3& q = m.point(v);
      p[k++] = {CGAL::to_double(q.x()), CGAL::to_double(q.y()), CGAL::to_double(q.z())};
    }
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    r.Area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    r.Volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                 p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                 p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6;
  }
  return r;
}

constexpr int32_t Ops[3] = {BooleanDifference, BooleanIntersection, BooleanUnion};
const char* OpName(int32_t op) {
  return op == BooleanDifference ? "difference" : op == BooleanIntersection ? "intersection" : "union";
}

// The reference's results of all three operations (difference, intersection, union); an empty
// optional where the exact result is not a manifold mesh.
std::array<std::optional<Mesh>, 3> ExactResults(const Mesh& a, const Mesh& b) {
  Mesh ca = a, cb = b, difference, intersection, union_;
  std::array<boost::optional<Mesh*>, 4> out;
  out[PMP::Corefinement::UNION] = &union_;
  out[PMP::Corefinement::INTERSECTION] = &intersection;
  out[PMP::Corefinement::TM1_MINUS_TM2] = &difference;
  const std::array<bool, 4> ok = PMP::corefine_and_compute_boolean_operations(ca, cb, out);
  std::array<std::optional<Mesh>, 3> r;
  if (ok[PMP::Corefinement::TM1_MINUS_TM2]) r[0] = std::move(difference);
  if (ok[PMP::Corefinement::INTERSECTION]) r[1] = std::move(intersection);
  if (ok[PMP::Corefinement::UNION]) r[2] = std::move(union_);
  return r;
}

// Operand meshes of the reference by scene object: a chain's results in the reference shadow the
// scene's, so that the reference works on its own results throughout.
struct Reference {
  std::map<int32_t, Mesh> Shadow;
  std::string Refusal;  // why an operand was not taken, empty when all were

  Mesh Operand(const Scene& s, int32_t object) {
    if (const auto it = Shadow.find(object); it != Shadow.end()) return it->second;
    Mesh m;
    const std::string why = AddObjectMesh(s, object, m);
    if (!why.empty() && Refusal.empty()) Refusal = "operand " + std::to_string(object) + ": " + why;
    return m;
  }

  // Combines in the scene and in the reference; deleting the operands renumbers the later objects.
  int32_t Combine(Scene& s, int32_t op, int32_t a, int32_t b) {
    const Mesh ma = Operand(s, a), mb = Operand(s, b);
    std::optional<Mesh> exact;
    if (Refusal.empty()) {
      exact = std::move(ExactResults(ma, mb)[op - BooleanDifference]);
      if (!exact) Refusal = std::string("a chain's ") + OpName(op) + " is not manifold";
    }
    const int32_t result = CombineInScene(s, op, a, b);
    std::map<int32_t, Mesh> kept;
    for (auto& [o, m] : Shadow)
      if (o != a && o != b) kept.emplace(o - (o > a) - (o > b), std::move(m));
    Shadow = std::move(kept);
    if (exact) Shadow.emplace(result, std::move(*exact));
    return result;
  }
};

// How one placement compared, for the summary printed with each case.
struct Comparison {
  int32_t Checked = 0, Skipped = 0;
};

// Combines the placed operands by all three operations and compares each with the reference.
// Returns what was compared; a refused operand or a non-manifold exact result is a skip.
Comparison CompareWithReference(const Placement& place, const std::string& what) {
  Comparison c;
  auto scene = StartupScene();
  Reference ref;
  const auto [a, b] = place(*scene, [&](Scene& s, int32_t op, int32_t x, int32_t y) { return ref.Combine(s, op, x, y); });
  const Mesh ma = ref.Operand(*scene, a), mb = ref.Operand(*scene, b);
  if (!ref.Refusal.empty()) {
    std::printf("SKIP %s: %s\n", what.c_str(), ref.Refusal.c_str());
    c.Skipped = 3;
    return c;
  }
  const std::array<std::optional<Mesh>, 3> exact = ExactResults(ma, mb);
  const double volume = std::max(std::fabs(SignedVolume(*scene, a)), std::fabs(SignedVolume(*scene, b)));
  const double area = std::max(SurfaceArea(*scene, a), SurfaceArea(*scene, b));
  for (int32_t k = 0; k < 3; ++k) {
    if (!exact[k]) {
      std::printf("SKIP %s %s: the exact result is not manifold\n", what.c_str(), OpName(Ops[k]));
      c.Skipped += 1;
      continue;
    }
    auto s = std::make_unique<Scene>(*scene);
    const BooleanResult r = BooleanCombine(*s, Ops[k], a, b);
    const Measure m = MeasureMesh(*exact[k]);
    if (r.Status == BooleanEmpty) {
      // Refused as empty: only where nothing of the exact result is left.
      EXPECT_LE(std::fabs(m.Volume), 1e-6 * volume) << what << " " << OpName(Ops[k]) << ": refused as empty";
      c.Checked += 1;
      continue;
    }
    EXPECT_EQ(r.Ok, 1) << what << " " << OpName(Ops[k]);
    if (r.Ok != 1) continue;
    const double v = SignedVolume(*s, r.Object), f = SurfaceArea(*s, r.Object);
    std::printf("CASE %-40s %-12s volume %12.1f exact %12.1f (%+.4f %%)  area %10.1f exact %10.1f (%+.4f %%)\n",
                what.c_str(), OpName(Ops[k]), v, m.Volume, 100 * (v - m.Volume) / volume, f, m.Area,
                100 * (f - m.Area) / area);
    EXPECT_NEAR(v, m.Volume, 0.005 * volume) << what << " " << OpName(Ops[k]) << ": volume";
    EXPECT_NEAR(f, m.Area, 0.005 * area) << what << " " << OpName(Ops[k]) << ": area";
    EXPECT_EQ(OpenEdges(*s, r.Object), 0) << what << " " << OpName(Ops[k]);
    EXPECT_EQ(CollapsedPolygons(*s, r.Object), 0) << what << " " << OpName(Ops[k]);
    EXPECT_EQ(UnusedVertices(*s, r.Object), 0) << what << " " << OpName(Ops[k]);
    c.Checked += 1;
  }
  return c;
}

// Placements beyond the shared table that the reference settles: the soft cylinder dragged so
// that its side passes 15 pixels from the pyramid's apex, or raised until its lower cap cuts the
// pyramid's top 58 pixels off.
const PlacementCase ExtraPlacements[] = {
    {"PyramidAndSoftCylinderSideNearTheApex", Pair(Pyramid, Default, SoftCylinder, Moved(65, 0, 0)), Unknown, Unknown, Unknown},
    {"PyramidAndSoftCylinderRaised", Pair(Pyramid, Default, SoftCylinder, Moved(0, 42, 0)), Unknown, Unknown, Unknown},
};

class BooleanExactPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BooleanExactPlacement, MatchesTheExactBoolean) {
  const Comparison c = CompareWithReference(GetParam().Place, GetParam().Name);
  if (c.Checked == 0) GTEST_SKIP() << "the reference takes no operation of this placement";
}

std::vector<PlacementCase> AllPlacements() {
  std::vector<PlacementCase> all(std::begin(Placements), std::end(Placements));
  all.insert(all.end(), std::begin(ExtraPlacements), std::end(ExtraPlacements));
  return all;
}

INSTANTIATE_TEST_SUITE_P(Placements, BooleanExactPlacement, ::testing::ValuesIn(AllPlacements()),
                         [](const auto& info) { return std::string(info.param.Name); });

// At most one comparison in ten may be skipped, so that skips cannot hide a fault.
void ExpectFewSkips(const Comparison& c, const std::string& what) {
  EXPECT_LE(10 * c.Skipped, c.Checked + c.Skipped) << what << ": " << c.Skipped << " skipped, " << c.Checked << " checked";
}

class BooleanExactCataloguePair : public ::testing::TestWithParam<int32_t> {};

// B dragged by whole pixels and turned; dragged sideways only, so that flat tops and bottoms
// share their planes; shrunk and raised on A's axis.
const Pose PairPoses[] = {{20, 1, 1, 0, 1.0f, 37, 23, 11}, {0, 0, 0, 1, 1.0f, 37, 0, 0}, {0, 0, 0, 1, 0.7f, 0, 30, 0}};

// Every solid with every solid from this one on, in each of the poses.
TEST_P(BooleanExactCataloguePair, MatchesTheExactBoolean) {
  const std::vector<int32_t> ids = SolidEntries();
  const size_t from = std::find(ids.begin(), ids.end(), GetParam()) - ids.begin();
  Comparison total;
  for (size_t j = from; j < ids.size(); ++j) {
    for (size_t pose = 0; pose < std::size(PairPoses); ++pose) {
      const Comparison c = CompareWithReference(Pair(GetParam(), Default, ids[j], PairPoses[pose]),
                                                std::to_string(GetParam()) + " with " + std::to_string(ids[j]) +
                                                    " pose " + std::to_string(pose));
      total.Checked += c.Checked, total.Skipped += c.Skipped;
    }
  }
  ExpectFewSkips(total, "entry " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BooleanExactCataloguePair, ::testing::ValuesIn(SolidEntries()));

// Random pairs, whole-pixel drags and dial turns, from another seed than the property test's.
TEST(BooleanExactProperty, RandomPlacementsMatchTheExactBoolean) {
  const std::vector<int32_t> ids = SolidEntries();
  std::mt19937 random(1215);
  Comparison total;
  for (int32_t round = 0; round < 100; ++round) {
    const RandomPair pair = DrawPair(random, ids);
    const Comparison c = CompareWithReference(Pair(pair.IdA, pair.PoseA, pair.IdB, pair.PoseB),
                                              "round " + std::to_string(round) + ": " + std::to_string(pair.IdA) +
                                                  " with " + std::to_string(pair.IdB));
    total.Checked += c.Checked, total.Skipped += c.Skipped;
  }
  ExpectFewSkips(total, "random placements");
}

// The reference takes the catalogue's solids as they are placed: nearly every comparison is made.
TEST(BooleanExactReference, TakesTheCatalogueSolids) {
  for (const int32_t id : SolidEntries()) {
    auto s = StartupScene();
    const int32_t o = AddPrimitive(*s, id, Default);
    Mesh m;
    EXPECT_EQ(AddObjectMesh(*s, o, m), "") << id;
    EXPECT_NEAR(MeasureMesh(m).Volume, SignedVolume(*s, o), 1e-6 * SignedVolume(*s, o)) << id;
  }
}

}  // namespace
