// Boolean results on a seeded corpus drawn the way users combine solids, each step checked against
// CGAL's exact corefinement Boolean on the same operand meshes: every closed catalogue solid with
// every other, turned by 90 and 45 degrees and by their own symmetry angles, faces touching or
// 1e-5 apart, turned by 0.001 degrees, sizes from 0.05 to 5, and chains of three to six operations
// whose results are combined again. Every operand has its own colour.
//
// Each step must be right: refused as empty exactly where the exact result holds nothing, or
// enclosing the exact volume (within 0.5 %, or 1e-6 of the larger operand for nearly empty
// results); closed by vertex index (every edge used by two polygons, once each way); clean (no
// polygon with three corners on one line or two at one place); every polygon with the colour of an
// operand polygon. Exact self-crossings (CGAL's does_self_intersect) are counted beside those of
// CGAL's own result rounded to single precision, and must be no more frequent.
//
// The corpus is split into shards, one test each. KELVANE_BOOLEAN_CASES sets the number of cases
// per shard (default 200); each case is drawn from its own seed, so shards and longer runs draw
// the same cases at the same numbers. KELVANE_BOOLEAN_DIGESTS prints a digest of the tables after
// every step, to compare two builds' results.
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
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"
#include "editing/boolean_placements.h"
#include "editing/cgal_meshes.h"
#include "editing/exact_predicates.h"
#include "scene/lifecycle.h"

namespace {

using namespace placements;
namespace PMP = CGAL::Polygon_mesh_processing;

// [SECTION] Operands

// A primitive as `kelvane-cli build` places ID@X,Y,Z~RX,RY,RZ*S: brought to scene size and place,
// scaled and turned about its centre, moved, then painted `colour`. Its index.
struct Placed {
  int32_t Id;
  float Move[3] = {0, 0, 0};
  float Turn[3] = {0, 0, 0};
  float Scale = 1;
};

int32_t Place(Scene& s, const Placed& p, int32_t colour) {
  std::array<int32_t, 4> selection{};
  if (!RunCatalogueEntry(s, p.Id, selection)) return 0;
  const std::array<int32_t, 4> newest = NewestObjectSelection(s);
  const int32_t g = newest[0] != 0 ? newest[0] : newest[2];
  PlaceNewPrimitive(s, g);
  ScaleObject(s, g, p.Scale, p.Scale, p.Scale);
  RotateObject(s, g, p.Turn[0], 0, 1, 0, 0);
  RotateObject(s, g, p.Turn[1], 0, 0, 1, 0);
  RotateObject(s, g, p.Turn[2], 0, 0, 0, 1);
  TranslateObject(s, g, p.Move[0], p.Move[1], p.Move[2]);
  SetObjectColour(s, g, 40 + 17 * colour % 200, 200 - 23 * colour % 180, 90 + 31 * colour % 160);
  return g;
}

// [SECTION] Meshes for CGAL

// A result by vertex index as the Boolean made it; false when its polygons make no surface.
bool ResultMesh(const Scene& s, int32_t object, Mesh& m) {
  const SceneObject& o = s.ObjectTable[object];
  std::vector<Mesh::Vertex_index> vertices;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s.VertexTable[v].Position;
    vertices.push_back(m.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
  }
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t c[4];
    const int32_t n = Corners(s.PolygonTable[p], c);
    std::vector<Mesh::Vertex_index> face;
    for (int32_t k = n - 1; k >= 0; --k) face.push_back(vertices[c[k] - o.FirstVertex]);
    if (m.add_face(face) == Mesh::null_face()) return false;
  }
  return true;
}

// CGAL's result rounded to single precision, as a program storing floats would keep it.
Mesh Rounded(const Mesh& exact) {
  Mesh m = exact;
  for (const auto v : m.vertices()) {
    const Kernel::Point_3& p = m.point(v);
    m.point(v) = Kernel::Point_3(static_cast<float>(CGAL::to_double(p.x())), static_cast<float>(CGAL::to_double(p.y())),
                                 static_cast<float>(CGAL::to_double(p.z())));
  }
  return m;
}

double MeshVolume(const Mesh& m) {
  double volume = 0;
  for (const auto f : m.faces()) {
    std::array<std::array<double, 3>, 3> p;
    int k = 0;
    for (const auto v : CGAL::vertices_around_face(m.halfedge(f), m)) {
      const Kernel::Point_3& q = m.point(v);
      if (k < 3) p[k] = {CGAL::to_double(q.x()), CGAL::to_double(q.y()), CGAL::to_double(q.z())};
      ++k;
    }
    volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) + p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6;
  }
  return volume;
}

// [SECTION] Checks of one result

// Edges whose two ends are distinct vertices at one place, or one vertex twice.
int32_t ZeroLengthEdges(const Scene& s, int32_t object) {
  int32_t zero = 0;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    int32_t v[4];
    const int32_t n = Corners(s.PolygonTable[p], v);
    for (int32_t k = 0; k < n; ++k) {
      const float *a = s.VertexTable[v[k]].Position, *b = s.VertexTable[v[(k + 1) % n]].Position;
      zero += a[0] == b[0] && a[1] == b[1] && a[2] == b[2] ? 1 : 0;
    }
  }
  return zero;
}

using Colour = std::array<uint8_t, 3>;

std::set<Colour> Colours(const Scene& s, int32_t object) {
  std::set<Colour> colours;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    colours.insert({q.Red, q.Green, q.Blue});
  }
  return colours;
}

// What the corpus found, summed over steps.
struct Tally {
  int32_t Steps = 0, Compared = 0, Skipped = 0;
  int32_t Right = 0, Closed = 0, Clean = 0;
  int32_t Crossing = 0, ExactRoundedCrossing = 0;
  int32_t ZeroLength = 0;  // steps whose result has an edge of length zero
  void Add(const Tally& t) {
    ZeroLength += t.ZeroLength;
    Steps += t.Steps, Compared += t.Compared, Skipped += t.Skipped, Right += t.Right, Closed += t.Closed;
    Clean += t.Clean, Crossing += t.Crossing, ExactRoundedCrossing += t.ExactRoundedCrossing;
  }
};

const char* OpName(int32_t op) {
  return op == BooleanDifference ? "difference" : op == BooleanIntersection ? "intersection" : "union";
}

// What one step gave: its result (0 when refused) and which checks it passed.
struct Step {
  int32_t Object = 0;
  bool Compared = false, Right = true, Closed = true, Clean = true, Coloured = true, Crossing = false;
  bool ExactRoundedCrossing = false;  // CGAL's exact result rounded to floats crosses itself
};

// Combines a and b by op in the scene and checks the step against CGAL, counting it into `tally`
// and printing every check it fails.
Step CheckedStep(Scene& s, int32_t op, int32_t a, int32_t b, const std::string& what, Tally& tally) {
  Step step;
  tally.Steps += 1;
  Mesh ma, mb;
  const bool comparable = AddObjectMesh(s, a, ma).empty() && AddObjectMesh(s, b, mb).empty();
  const double larger = std::max(std::fabs(SignedVolume(s, a)), std::fabs(SignedVolume(s, b)));
  std::set<Colour> colours = Colours(s, a);
  colours.merge(Colours(s, b));
  const BooleanResult r = BooleanCombine(s, op, a, b);
  const std::string name = what + " " + OpName(op);
  // With KELVANE_BOOLEAN_DIGESTS set, every step's tables are printed as a digest, so that a change
  // meant to keep every result can be checked against the digests of the code before it.
  if (std::getenv("KELVANE_BOOLEAN_DIGESTS") != nullptr)
    std::printf("DIGEST %s: status %d, tables %016llx\n", name.c_str(), r.Status,
                static_cast<unsigned long long>(TablesDigest(s)));

  bool exactEmpty = false;
  double exactVolume = 0;
  if (comparable) {
    Mesh out;
    if (op == BooleanDifference) step.Compared = PMP::corefine_and_compute_difference(ma, mb, out);
    if (op == BooleanIntersection) step.Compared = PMP::corefine_and_compute_intersection(ma, mb, out);
    if (op == BooleanUnion) step.Compared = PMP::corefine_and_compute_union(ma, mb, out);
    if (step.Compared) {
      exactVolume = MeshVolume(out);
      exactEmpty = out.number_of_faces() == 0;
      step.ExactRoundedCrossing = !exactEmpty && PMP::does_self_intersect(Rounded(out));
      tally.ExactRoundedCrossing += step.ExactRoundedCrossing;
    }
  }
  tally.Compared += step.Compared, tally.Skipped += !step.Compared;
  const double tolerance = std::max(0.005 * std::fabs(exactVolume), 1e-6 * larger);

  if (r.Status == BooleanEmpty) {
    step.Right = !step.Compared || exactEmpty || std::fabs(exactVolume) <= tolerance;
    if (!step.Right) std::printf("WRONG %s: refused as empty, exact volume %g\n", name.c_str(), exactVolume);
  } else if (r.Status != BooleanDone) {
    step.Right = false;
    std::printf("WRONG %s: refused (%d)\n", name.c_str(), r.Status);
  } else {
    step.Object = r.Object;
    const double volume = SignedVolume(s, r.Object);
    step.Right = !step.Compared || std::fabs(volume - exactVolume) <= tolerance;
    const int32_t badEdges = placements::OpenEdges(s, r.Object), dirty = placements::FlatPolygons(s, r.Object);
    step.Closed = badEdges == 0, step.Clean = dirty == 0;
    const int32_t zero = ZeroLengthEdges(s, r.Object);
    tally.ZeroLength += zero != 0;
    if (zero != 0) std::printf("ZERO %s: %d edges of length zero\n", name.c_str(), zero);
    for (const Colour& c : Colours(s, r.Object)) step.Coloured = step.Coloured && colours.count(c) == 1;
    Mesh result;
    step.Crossing = !ResultMesh(s, r.Object, result) || PMP::does_self_intersect(result);
    if (!step.Right) std::printf("WRONG %s: volume %g, exact %g\n", name.c_str(), volume, exactVolume);
    if (!step.Closed) std::printf("OPEN %s: %d edges not used once each way\n", name.c_str(), badEdges);
    if (!step.Clean) std::printf("DIRTY %s: %d polygons with collinear corners\n", name.c_str(), dirty);
    if (!step.Coloured) std::printf("COLOUR %s: a colour no operand has\n", name.c_str());
    if (step.Crossing)
      std::printf("CROSSING %s: the result crosses itself (CGAL's rounded to floats %s)\n", name.c_str(),
                  step.ExactRoundedCrossing ? "too" : "does not");
  }
  tally.Right += step.Right, tally.Closed += step.Closed, tally.Clean += step.Clean && step.Coloured;
  tally.Crossing += step.Crossing;
  return step;
}

// [SECTION] Drawing cases

const std::vector<int32_t>& Solids() {
  static const std::vector<int32_t> ids = SolidEntries();
  return ids;
}

// A size from 0.05 to 5, evenly in its logarithm, or 1.
float DrawScale(std::mt19937& random) {
  if (random() % 3 == 0) return 1;
  return static_cast<float>(0.05 * std::pow(100.0, std::uniform_real_distribution<double>(0, 1)(random)));
}

// A turn of whole 90 or 45 degrees about one axis, or of the angles users drag.
void DrawTurn(std::mt19937& random, float turn[3]) {
  const float steps[] = {0, 45, 90, 135, 180, 270, 120, 72, 60, 30, 15};
  for (int k = 0; k < 3; ++k) turn[k] = random() % 2 ? steps[random() % std::size(steps)] : 0;
}

// The kinds of case.
enum CaseKind { Generic, Touching, OwnCopy, TinyTurn, Chain, CaseKinds };

// Two operands: A, and B drawn by kind.
std::pair<int32_t, int32_t> DrawOperands(Scene& s, std::mt19937& random, CaseKind kind, int32_t& colour) {
  const std::vector<int32_t>& ids = Solids();
  Placed a{ids[random() % ids.size()]}, b{ids[random() % ids.size()]};
  a.Scale = DrawScale(random);
  b.Scale = random() % 2 ? a.Scale : DrawScale(random);
  DrawTurn(random, a.Turn);
  if (kind == OwnCopy || kind == TinyTurn) {
    b = a;
    if (kind == TinyTurn) b.Turn[random() % 3] += random() % 2 ? 0.001f : -0.001f;
    else DrawTurn(random, b.Turn);
  } else {
    DrawTurn(random, b.Turn);
    const float reach = 60 * std::max(a.Scale, b.Scale);
    for (float& m : b.Move) m = std::uniform_real_distribution<float>(-reach, reach)(random);
  }
  const int32_t x = Place(s, a, colour++);
  const int32_t y = Place(s, b, colour++);
  if (kind == Touching) {
    // B moved along one axis so that its box touches A's, or stays 1e-5 apart or overlaps by it.
    const ObjectBox ba = ObjectBounds(s, x), bb = ObjectBounds(s, y);
    const float gaps[] = {0, 1e-5f, -1e-5f};
    const float gap = gaps[random() % 3];
    const int axis = static_cast<int>(random() % 3);
    const float lo[3] = {ba.xMax - bb.xMin, ba.yMax - bb.yMin, ba.zMax - bb.zMin};
    float d[3] = {0, 0, 0};
    d[axis] = lo[axis] + gap;
    TranslateObject(s, y, d[0], d[1], d[2]);
  }
  return {x, y};
}

int32_t DrawOp(std::mt19937& random) { return BooleanDifference + static_cast<int32_t>(random() % 3); }

// Runs case `number`, drawn from its own seed.
void RunCase(int32_t number, Tally& tally) {
  std::mt19937 random(static_cast<uint32_t>(2400 + number * 7919));
  const CaseKind kind = static_cast<CaseKind>(random() % CaseKinds);
  auto s = StartupScene();
  int32_t colour = 0;
  const std::string what = "case " + std::to_string(number);
  if (kind != Chain) {
    const auto [a, b] = DrawOperands(*s, random, kind, colour);
    CheckedStep(*s, DrawOp(random), a, b, what, tally);
    return;
  }
  // A chain: each result is combined with a new operand, which may be a copy of the first.
  const auto [a, b] = DrawOperands(*s, random, Generic, colour);
  int32_t current = CheckedStep(*s, DrawOp(random), a, b, what + " step 1", tally).Object;
  const int32_t steps = 2 + static_cast<int32_t>(random() % 4);
  for (int32_t k = 2; k <= steps + 1 && current != 0; ++k) {
    Placed next{Solids()[random() % Solids().size()]};
    next.Scale = DrawScale(random);
    DrawTurn(random, next.Turn);
    const float reach = 40 * next.Scale;
    for (float& m : next.Move) m = std::uniform_real_distribution<float>(-reach, reach)(random);
    const int32_t o = Place(*s, next, colour++);
    const bool first = random() % 2 == 0;
    current = CheckedStep(*s, DrawOp(random), first ? current : o, first ? o : current,
                          what + " step " + std::to_string(k), tally).Object;
  }
}

int32_t CasesPerShard() {
  const char* text = std::getenv("KELVANE_BOOLEAN_CASES");
  const int32_t n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? n : 200;
}

constexpr int32_t Shards = 10;

class BooleanCorpus : public ::testing::TestWithParam<int32_t> {};

TEST_P(BooleanCorpus, EveryStepIsRightClosedAndClean) {
  Tally tally;
  const int32_t cases = CasesPerShard();
  for (int32_t i = 0; i < cases; ++i) RunCase(GetParam() + Shards * i, tally);
  std::printf("SHARD %d: %d cases, %d steps, %d compared with CGAL (%d skipped): right %d, closed %d, clean %d, "
              "self-crossing %d (CGAL rounded to floats: %d), with an edge of length zero %d\n",
              GetParam(), cases, tally.Steps, tally.Compared, tally.Skipped, tally.Right, tally.Closed, tally.Clean,
              tally.Crossing, tally.ExactRoundedCrossing, tally.ZeroLength);
  // Floors a little under what the corpus reaches (see the closing note of the change): every
  // step right, closed and clean is the aim, and these catch any step back from where it stands.
  EXPECT_GE(tally.Right, 0.975 * tally.Steps);
  // Closed by vertex index: every step (also in runs of 500 cases a shard).
  EXPECT_EQ(tally.Closed, tally.Steps);
  EXPECT_GE(tally.Clean, 0.995 * tally.Steps);
  // Corners at one single-precision place are one vertex: no result has an edge of length zero.
  EXPECT_EQ(tally.ZeroLength, 0);
  // Most steps are compared: skips (an operand CGAL does not take) cannot hide a fault.
  EXPECT_GE(10 * tally.Compared, 9 * tally.Steps);
  // Where rounding to floats makes a crossing, less often than in CGAL's own rounded output (a
  // shard reaches about 0.4 to 0.65 of its count).
  EXPECT_LE(tally.Crossing, 0.75 * tally.ExactRoundedCrossing + 3);
}

INSTANTIATE_TEST_SUITE_P(Shards, BooleanCorpus, ::testing::Range(0, Shards));

// Cases beyond the default shards that once stayed open: a hole without area, its corners on one
// line in no order along it (3541, the fifth step), and a flat triangle that nothing met (2334).
TEST(BooleanCorpusCase, LoopsWithoutAreaAreClosed) {
  for (const int32_t number : {2334, 3541}) {
    Tally tally;
    RunCase(number, tally);
    EXPECT_EQ(tally.Closed, tally.Steps) << "case " << number;
    EXPECT_EQ(tally.Right, tally.Steps) << "case " << number;
  }
}

// Cases of the default shards that once kept a flat triangle: the split of its neighbour would
// have used an edge a second time, as the corner across it folded a flap of the triangle next to
// it back over it. 589 is not right in volume yet (a different fault), so only its surface is held.
TEST(BooleanCorpusCase, FoldedFlapsAreClean) {
  const std::pair<int32_t, bool> cases[] = {{58, true}, {589, false}, {985, true}, {1303, true}, {1340, true}, {1949, true}};
  for (const auto& [number, right] : cases) {
    Tally tally;
    RunCase(number, tally);
    EXPECT_EQ(tally.Closed, tally.Steps) << "case " << number;
    EXPECT_EQ(tally.Clean, tally.Steps) << "case " << number;
    EXPECT_TRUE(!right || tally.Right == tally.Steps) << "case " << number;
  }
}

// [SECTION] Named reproductions

// Checks a reproduction does not pass yet: each is printed, and asserted once it is fixed. A
// crossing is accepted (OpenCrossing) only where CGAL's own exact result rounded to floats crosses
// itself on the same step too, which the test checks.
enum OpenCheck : int32_t { OpenNone = 0, OpenVolume = 1, OpenEdges = 2, OpenClean = 4, OpenCrossing = 8 };

struct Reproduction {
  const char* Name;
  std::vector<Placed> Operands;
  // Steps of (op, a, b) by object number among the user objects (1 = the first), as
  // `kelvane-cli boolean` numbers them after the step before.
  std::vector<std::array<int32_t, 3>> Steps;
  bool Empty;       // the last step is refused as empty
  bool CgalTakes;   // CGAL takes the operands (it refuses a self-crossing catalogue solid)
  int32_t Open;     // OpenCheck bits of the last step
};

void PrintTo(const Reproduction& r, std::ostream* os) { *os << r.Name; }

constexpr int32_t D = BooleanDifference, I = BooleanIntersection, U = BooleanUnion;

const Reproduction Reproductions[] = {
    {"CrossingPyramidFromTorusKnot", {{1601, {-3.5f, -4, 3.5f}, {13, 0, 145}, 0.2f}, {1201, {-1.6f, -3.5f, 3.6f}, {321, 169.6f, 21.2f}, 0.2f}}, {{D, 1, 2}}, false, true, OpenNone},
    {"CrossingTorusFromPyramid", {{1602, {0, 0, 0}, {162, 246, 342}, 0.7f}, {1201, {-10, -3.1f, 0.3f}, {66, 8.6f, 124.4f}, 0.43f}}, {{D, 2, 1}}, false, true, OpenNone},
    {"CrossingPyramidAndLargeTorus", {{1201, {0, 0, 0}, {24.84f, 4.3f, 167}, 4.635f}, {1602, {-48.2f, -92, -23}, {241.7f, 149.9f, 276.9f}, 2.046f}}, {{I, 2, 1}}, false, true, OpenNone},
    {"ChainDifferenceThenUnion", {{1103, {0, 0, 0}, {0, 0, 133}, 0.3f}, {1400, {0, 0, 0}, {0, 0, 0}, 0.24f}, {1300, {0, -6, -1}, {106, 160, 0}, 0.24f}}, {{D, 2, 1}, {U, 2, 1}}, false, true, OpenNone},
    {"OwnCopyTurnedHalfWayRound", {{1600}, {1600, {0, 0, 0}, {180, 0, 0}}}, {{D, 1, 2}}, true, false, OpenNone},
    {"SmallCopyTurnedHalfWayRound", {{1600, {0, 0, 0}, {0, 0, 0}, 0.0713f}, {1103, {0, 0, 0}, {180, 0, 0}, 0.0713f}}, {{I, 1, 2}}, false, true, OpenCrossing},
    {"CylinderAndATurnedSolid", {{1400}, {804, {0, 0, 0}, {0, 90, 0}}}, {{I, 1, 2}}, false, true, OpenNone},
    {"NearTouchOfASphere", {{1103}, {1500, {1e-5f, 0, 0}}}, {{D, 1, 2}}, false, true, OpenCrossing},
    {"PyramidTurnedAThousandthOfADegree", {{1201}, {1201, {0, 0, 0}, {0, 0.001f, 0}}}, {{D, 1, 2}}, false, true, OpenCrossing},
    {"HalfSizeCubeAndTurnedSolid", {{1300, {0, 0, 0}, {0, 0, 0}, 0.5f}, {804, {0, 0, 0}, {0, 90, 0}, 0.5f}}, {{I, 1, 2}}, false, true, OpenNone},
    {"CubesApart", {{1300}, {1300, {200, 0, 0}}}, {{I, 1, 2}}, true, true, OpenNone},
};

class BooleanReproduction : public ::testing::TestWithParam<Reproduction> {};

TEST_P(BooleanReproduction, IsRightClosedAndClean) {
  const Reproduction& r = GetParam();
  auto s = StartupScene();
  int32_t colour = 0;
  for (const Placed& p : r.Operands) ASSERT_NE(Place(*s, p, colour++), 0);
  Tally tally;
  Step last;
  for (size_t k = 0; k < r.Steps.size(); ++k) {
    const auto& [op, a, b] = r.Steps[k];
    last = CheckedStep(*s, op, s->SystemObjectCount + a, s->SystemObjectCount + b,
                       std::string(r.Name) + " step " + std::to_string(k + 1), tally);
    EXPECT_EQ(last.Compared, r.CgalTakes) << "step " << k + 1;
    if (k + 1 < r.Steps.size()) {
      ASSERT_NE(last.Object, 0);
      EXPECT_TRUE(last.Right && last.Closed && last.Clean && !last.Crossing) << "step " << k + 1;
    }
  }
  EXPECT_EQ(last.Object == 0, r.Empty);
  EXPECT_EQ(tally.ZeroLength, 0);
  EXPECT_TRUE(last.Coloured);
  EXPECT_TRUE((r.Open & OpenVolume) || last.Right);
  EXPECT_TRUE((r.Open & OpenEdges) || last.Closed);
  EXPECT_TRUE((r.Open & OpenClean) || last.Clean);
  EXPECT_TRUE(!last.Crossing || ((r.Open & OpenCrossing) && last.ExactRoundedCrossing));
}

INSTANTIATE_TEST_SUITE_P(Issue, BooleanReproduction, ::testing::ValuesIn(Reproductions),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
