// The accelerated Boolean path against the plain one: every pair of catalogue primitives (each
// with itself too) combined in several overlapping poses, and results fed back into further operations, must
// leave byte-identical tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"
#include "render/shading.h"

namespace {

// Every catalogue entry that builds a single mesh (the two joints are groups, which are refused).
std::vector<int32_t> MeshEntries() {
  std::vector<int32_t> ids;
  for (const CatalogueEntry& e : CatalogueEntries())
    if (e.CommandId != 900 && e.CommandId != 901) ids.push_back(e.CommandId);
  return ids;
}

// Operand A stays where the editor places it; B comes in one of these poses, all overlapping A.
const Pose PoseA = {10, 0, 1, 0, 1.0f, 0, 0, 0};
const Pose PosesB[] = {
    {30, 1, 1, 0, 0.8f, 20, 10, 5},
    {70, 0, 1, 1, 1.1f, 45, -20, 10},
    {15, 1, 0, 0, 0.6f, -10, 30, -25},
};

// Runs the same build and operations with the plain and the accelerated path.
template <class Build>
void ExpectSameResults(Build build, const char* what) {
  auto plain = StartupScene(), fast = StartupScene();
  build(*plain, BooleanOptions{0});
  build(*fast, BooleanOptions{1});
  EXPECT_TRUE(SameTables(*plain, *fast)) << what;
}

class BooleanPathsAgree : public ::testing::TestWithParam<int32_t> {};

TEST_P(BooleanPathsAgree, ForEveryPartnerPoseAndOperation) {
  const int32_t first = GetParam();
  const std::vector<int32_t> ids = MeshEntries();
  // Partners from this entry on: together the instances cover every pair once.
  const size_t from = std::find(ids.begin(), ids.end(), first) - ids.begin();
  for (size_t j = from; j < ids.size(); ++j) {
    for (int pose = 0; pose < 3; ++pose) {
      const int32_t op = BooleanDifference + static_cast<int32_t>((j + pose + first) % 3);
      ExpectSameResults(
          [&](Scene& s, const BooleanOptions& options) {
            const int32_t a = AddPrimitive(s, first, PoseA);
            const int32_t b = AddPrimitive(s, ids[j], PosesB[pose]);
            const BooleanResult r = BooleanCombine(s, op, a, b, options);
            EXPECT_TRUE(Combined(r));
          },
          (std::to_string(first) + " with " + std::to_string(ids[j]) + " pose " +
           std::to_string(pose) + " op " + std::to_string(op))
              .c_str());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BooleanPathsAgree, ::testing::ValuesIn(MeshEntries()),
                         [](const auto& info) { return "Entry" + std::to_string(info.param); });

TEST(BooleanPathsAgree, WhenResultsAreCombinedAgain) {
  const int32_t chains[][3] = {{1500, 1602, 1300}, {1300, 1500, 1400}, {1403, 1101, 1200}, {1601, 1001, 1303}};
  for (const auto& chain : chains) {
    for (int32_t op = BooleanDifference; op <= BooleanUnion; ++op) {
      ExpectSameResults(
          [&](Scene& s, const BooleanOptions& options) {
            const int32_t a = AddPrimitive(s, chain[0], PoseA);
            const int32_t b = AddPrimitive(s, chain[1], PosesB[0]);
            EXPECT_TRUE(Combined(BooleanCombine(s, op, a, b, options)));
            const int32_t c = AddPrimitive(s, chain[2], PosesB[1]);
            EXPECT_TRUE(Combined(BooleanCombine(s, BooleanUnion + BooleanDifference - op, s.ObjectCount - 1, c, options)));
            const int32_t d = AddPrimitive(s, chain[0], PosesB[2]);
            EXPECT_TRUE(Combined(BooleanCombine(s, op, d, s.ObjectCount - 1, options)));
          },
          "chain");
    }
  }
}

// The box padding scales with the coordinates: tiny, huge and far-off operands must agree too.
TEST(BooleanPathsAgree, AtEveryScaleAndFarFromTheOrigin) {
  struct Placement {
    float Scale, Offset;
  };
  const Placement placements[] = {{1e-3f, 0}, {1e-2f, 40}, {1e4f, 0}, {1e6f, 3e6f}, {1, 1e5f}, {3, -3e3f}};
  const int32_t pairs[][2] = {{1500, 1602}, {1300, 1500}, {1403, 1101}, {1601, 1001}};
  for (const Placement& at : placements) {
    for (const auto& pair : pairs) {
      for (int32_t op = BooleanDifference; op <= BooleanUnion; ++op) {
        const Pose a = {25, 1, 2, 3, at.Scale, at.Offset, at.Offset, 0};
        const Pose b = {60, 3, -1, 1, 0.8f * at.Scale, at.Offset + 30 * at.Scale, at.Offset - 10 * at.Scale,
                        20 * at.Scale};
        ExpectSameResults(
            [&](Scene& s, const BooleanOptions& options) {
              const int32_t x = AddPrimitive(s, pair[0], a), y = AddPrimitive(s, pair[1], b);
              auto polygons = [&](int32_t o) {
                return s.ObjectTable[o].LastPolygon - s.ObjectTable[o].FirstPolygon + 1;
              };
              // What the result would hold if the operands did not meet.
              const int32_t apart = op == BooleanUnion ? polygons(x) + polygons(y)
                                    : op == BooleanDifference ? polygons(x) : 0;
              const BooleanResult r = BooleanCombine(s, op, x, y, options);
              ASSERT_EQ(r.Ok, 1);
              EXPECT_NE(polygons(r.Object), apart);
            },
            ("scale " + std::to_string(at.Scale) + " offset " + std::to_string(at.Offset)).c_str());
      }
    }
  }
}

// A skew quadrilateral: its centroid plane is 2y - z = 0 and its projected corners reach y = 1.4.
int32_t AddSkewQuadrilateral(Scene& s) {
  BeginObject(s, KindMesh, 0);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 1, 0, 0);
  AddVertex(s, 1, 1, 3);
  AddVertex(s, 0, 1, 1);
  AddPolygon(s, 1, 2, 3, 4, 1, 0);
  EndObject(s, KindMesh, 1);
  return s.ObjectCount;
}

// Such a polygon reports hits in its centroid plane, at points that can lie outside the box of its
// own corners; the accelerated path must still hand those segments to the exact test.
TEST(BooleanPathsAgree, WhenASkewQuadrilateralIsHitOutsideTheBoxOfItsCorners) {
  // A short segment at y = 1.3 through the plane at (0.95, 1.3, 2.6): wholly outside the corners'
  // box, inside the projected quadrilateral.
  const float a[3] = {0.95f, 1.3f, 2.5f}, b[3] = {0.95f, 1.3f, 2.7f};
  {
    auto s = StartupScene();
    AddSkewQuadrilateral(*s);
    Vec4 hit{};
    ASSERT_EQ(SegmentHitsPolygon(*s, s->PolygonCount, a[0], b[0], a[1], b[1], a[2], b[2], hit, 0), 1);
    ASSERT_EQ(hit.y, 1.3f);
  }
  ExpectSameResults(
      [&](Scene& s, const BooleanOptions& options) {
        const int32_t quad = AddSkewQuadrilateral(s);
        BeginObject(s, KindMesh, 0);  // a triangle with the segment a-b as its first edge
        AddVertex(s, a[0], a[1], a[2]);
        AddVertex(s, b[0], b[1], b[2]);
        AddVertex(s, 1.95f, 1.3f, 2.6f);
        AddPolygon(s, 1, 2, 3, 0, 1, 0);
        EndObject(s, KindMesh, 1);
        EXPECT_TRUE(Combined(BooleanCombine(s, BooleanUnion, s.ObjectCount, quad, options)));
      },
      "skew quadrilateral");
}

// A segment whose exact crossing lies just beyond a face's edge (x = 1 + 2^-24) while the float
// crossing rounds onto the edge (x = 1) and counts as a hit: the boxes must not rule it out.
TEST(BooleanPathsAgree, WhenACrossingRoundsOntoAPolygonsEdge) {
  const float a[3] = {std::nextafter(1.0f, 2.0f), 0.5f, 1}, b[3] = {1, 0.5f, -1};
  {
    auto s = StartupScene();
    AddTestBox(*s, {0, 0, -1}, {1, 1, 0});
    const int32_t top = s->ObjectTable[s->ObjectCount].FirstPolygon;  // the face at z = 0
    Vec4 hit{};
    ASSERT_EQ(SegmentHitsPolygon(*s, top, a[0], b[0], a[1], b[1], a[2], b[2], hit, 0), 1);
    ASSERT_EQ(hit.x, 1.0f);
  }
  ExpectSameResults(
      [&](Scene& s, const BooleanOptions& options) {
        const int32_t box = AddTestBox(s, {0, 0, -1}, {1, 1, 0});
        BeginObject(s, KindMesh, 0);  // a triangle with the segment a-b as its first edge
        AddVertex(s, a[0], a[1], a[2]);
        AddVertex(s, b[0], b[1], b[2]);
        AddVertex(s, 3, 0.5f, 0);
        AddPolygon(s, 1, 2, 3, 0, 1, 0);
        EndObject(s, KindMesh, 1);
        EXPECT_TRUE(Combined(BooleanCombine(s, BooleanUnion, s.ObjectCount, box, options)));
      },
      "crossing rounded onto an edge");
}

// Normals a loaded file may carry: far from unit length, or zero. Whatever the exact test makes
// of them, both paths must make the same of it.
TEST(BooleanPathsAgree, WhenPolygonsCarryNormalsFarFromUnitLength) {
  const float normals[][3] = {{0, 0, 2e4f}, {1e-5f, 0, 0}, {0, 0, 0}, {3, 4, 0}};
  for (const auto& normal : normals) {
    ExpectSameResults(
        [&](Scene& s, const BooleanOptions& options) {
          const int32_t a = AddPrimitive(s, 1500, PoseA);
          const int32_t b = AddPrimitive(s, 1300, PosesB[0]);
          for (int32_t o : {a, b})
            for (int32_t p = s.ObjectTable[o].FirstPolygon; p <= s.ObjectTable[o].LastPolygon; p += 3)
              std::copy(normal, normal + 3, s.PolygonTable[p].Normal);
          EXPECT_TRUE(Combined(BooleanCombine(s, BooleanDifference, a, b, options)));
        },
        "stale normals");
  }
}

}  // namespace
