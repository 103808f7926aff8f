/*
 * Tests the primitive catalogue: its table of thirty popup entries, RunCatalogueEntry building
 * each entry into a startup scene, and PlaceNewPrimitive moving the result onto the placement
 * point. Every test starts from StartupScene, whose eleven system objects fill vertices 1 to 182
 * and polygons 1 to 132, so the first object built is number 12, starting at vertex 183 and
 * polygon 133. On success RunCatalogueEntry returns 1 and fills the four-slot selection. For
 * unknown ids, or when a table cannot hold the build, it returns 0 and leaves tables, counts and
 * selection exactly as they were. Joint entries add a group plus three members as one unit, and
 * any refusal takes the whole unit back.
 */
#include "primitives/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>
#include <string>

#include "primitive_fixtures.h"
#include "primitives/builders.h"
#include "primitives/system_objects.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

using Selection = std::array<int32_t, 4>;

// A heap scene put through BuildStartupScene, so the system objects already hold the first eleven
// object slots.
std::unique_ptr<Scene> StartupScene() {
  auto s = NewScene();
  BuildStartupScene(*s);
  return s;
}

// Compares each component within 1e-5 and tags failures with `what`, since axes and pivots come
// out of float transforms rather than exact values.
void ExpectVector(const float v[3], float x, float y, float z, const char* what) {
  EXPECT_NEAR(v[0], x, 1e-5) << what;
  EXPECT_NEAR(v[1], y, 1e-5) << what;
  EXPECT_NEAR(v[2], z, 1e-5) << what;
}

// Checks the table's shape: every id is distinct, each Button is in 1 to 10, buttons never
// decrease along the table, and each button holds a fixed number of entries.
TEST(CatalogueTable, ThirtyEntriesInPopupOrder) {
  const auto entries = CatalogueEntries();
  ASSERT_EQ(entries.size(), 30u);
  std::set<int32_t> ids;
  // Indexed by button number directly, so slot 0 stays unused and the array needs 11 entries.
  int32_t perButton[11] = {};
  for (size_t i = 0; i < entries.size(); ++i) {
    ids.insert(entries[i].CommandId);
    ASSERT_GE(entries[i].Button, 1);
    ASSERT_LE(entries[i].Button, 10);
    perButton[entries[i].Button] += 1;
    if (i > 0) {
      EXPECT_LE(entries[i - 1].Button, entries[i].Button) << "entry " << i;
    }
  }
  EXPECT_EQ(ids.size(), 30u);
  // Entry counts per button, with slot 0 unused; they add up to 30, matching the size check above.
  const int32_t expected[11] = {0, 3, 4, 2, 3, 4, 2, 4, 4, 1, 3};
  for (int b = 1; b <= 10; ++b) EXPECT_EQ(perButton[b], expected[b]) << "button " << b;
  EXPECT_STREQ(entries[0].MenuText, "Arrow");
  // Entry 6 is 804 with no 803 before it, which is why FindCatalogueEntry(803) fails below.
  EXPECT_EQ(entries[6].CommandId, 804);
  EXPECT_STREQ(entries[6].MenuText, "Extruded Triangle");
  EXPECT_STREQ(entries[7].MenuText, "Mechanical Joint  (inverse kinematics)");
  EXPECT_STREQ(entries[8].MenuText, "Organic Joint  (inverse kinematics)");
  EXPECT_STREQ(entries[29].MenuText, "Torus - Large Pipe");
}

TEST(CatalogueTable, FindsEntriesByCommandId) {
  const CatalogueEntry* sphere = FindCatalogueEntry(1500);
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->Button, 9);
  EXPECT_STREQ(sphere->MenuText, "Sphere");
  // 803 falls in the gap between 802 and 804, and 40001 lies past every id, so both lookups miss.
  EXPECT_EQ(FindCatalogueEntry(803), nullptr);
  EXPECT_EQ(FindCatalogueEntry(40001), nullptr);
}

enum Pose { Upright, StoodUp, PointsRight };

// One plain entry's expectations: its id, the vertex and polygon counts of the single object it
// builds, and which way its AxisB and AxisC point before placement.
struct PlainEntry {
  int32_t id;
  int32_t vertices, polygons;
  Pose pose;
};

// gtest prints the parameter through this, so a failing case names its command id.
void PrintTo(const PlainEntry& e, std::ostream* os) { *os << e.id; }

class PlainCatalogueEntry : public ::testing::TestWithParam<PlainEntry> {};

TEST_P(PlainCatalogueEntry, BuildsObject12InItsPoseAndPlacesIt) {
  const PlainEntry& e = GetParam();
  auto s = StartupScene();
  // Colour 10, 20, 30 differs from the startup white, which shows that polygons take the build
  // colour current when the entry runs.
  SetBuildColour(*s, 10, 20, 30);
  Selection selection{};
  ASSERT_EQ(RunCatalogueEntry(*s, e.id, selection), 1);
  // A plain entry leaves the first slot 0 (no group), puts the new object 12 in the third slot and
  // its kind in the fourth.
  EXPECT_EQ(selection, (Selection{0, 0, 12, KindMesh}));
  ASSERT_EQ(s->ObjectCount, 12);
  const SceneObject& o = s->ObjectTable[12];
  // 183 and 133 are one past the startup prefix's 182 vertices and 132 polygons.
  EXPECT_EQ(o.FirstVertex, 183);
  EXPECT_EQ(o.FirstPolygon, 133);
  EXPECT_EQ(o.LastVertex - o.FirstVertex + 1, e.vertices);
  EXPECT_EQ(o.LastPolygon - o.FirstPolygon + 1, e.polygons);
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    EXPECT_EQ(s->PolygonTable[p].Red, 10);
    EXPECT_EQ(s->PolygonTable[p].Blue, 30);
  }
  // Upright keeps the world frame; StoodUp turns C to +y and B to -z; PointsRight turns C to +x.
  switch (e.pose) {
    case Upright:
      ExpectVector(o.AxisB, 0, 1, 0, "B");
      ExpectVector(o.AxisC, 0, 0, 1, "C");
      break;
    case StoodUp:
      ExpectVector(o.AxisB, 0, 0, -1, "B");
      ExpectVector(o.AxisC, 0, 1, 0, "C");
      break;
    case PointsRight:
      ExpectVector(o.AxisB, 0, 1, 0, "B");
      ExpectVector(o.AxisC, 1, 0, 0, "C");
      break;
  }
  // The object is built at the origin, and the pivot moves only when PlaceNewPrimitive runs.
  ExpectVector(o.Centre, 0, 0, 0, "pivot before placement");

  // selection[2] is the new object, which for a plain entry is also the object to place.
  PlaceNewPrimitive(*s, selection[2]);
  ExpectVector(o.Centre, 75.0f, 206.5f, 0.0f, "pivot after placement");
  // About 100 units across (the dodecahedron reaches 0.539 each way), around the pivot.
  const ObjectBox b = ObjectBounds(*s, 12);
  const float widest = std::max({b.xMax - b.xMin, b.yMax - b.yMin, b.zMax - b.zMin});
  EXPECT_GE(widest, 99.99f);
  EXPECT_LE(widest, 107.9f);
  // The pivot must lie inside the box on every axis, so the object sits around the placement point
  // rather than beside it.
  EXPECT_LE(b.xMin, 75.0f);
  EXPECT_GE(b.xMax, 75.0f);
  EXPECT_LE(b.yMin, 206.5f);
  EXPECT_GE(b.yMax, 206.5f);
  EXPECT_LE(b.zMin, 0.0f);
  EXPECT_GE(b.zMax, 0.0f);
}

// The 28 plain entries, which are every table id except the joints 900 and 901. Case names use the
// id, so each case reads as its number.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlainCatalogueEntry,
    ::testing::Values(PlainEntry{700, 7, 2, PointsRight}, PlainEntry{701, 4, 1, Upright},
                      PlainEntry{702, 121, 100, Upright}, PlainEntry{800, 14, 18, Upright},
                      PlainEntry{801, 18, 24, Upright}, PlainEntry{802, 12, 15, Upright},
                      PlainEntry{804, 8, 9, Upright}, PlainEntry{1001, 266, 288, Upright},
                      PlainEntry{1002, 266, 288, Upright}, PlainEntry{1003, 266, 288, Upright},
                      PlainEntry{1100, 20, 36, Upright}, PlainEntry{1101, 12, 20, Upright},
                      PlainEntry{1102, 6, 8, Upright}, PlainEntry{1103, 4, 4, Upright},
                      PlainEntry{1200, 49, 48, StoodUp}, PlainEntry{1201, 5, 5, StoodUp},
                      PlainEntry{1300, 8, 6, Upright}, PlainEntry{1301, 114, 128, Upright},
                      PlainEntry{1302, 114, 128, Upright}, PlainEntry{1303, 182, 200, Upright},
                      PlainEntry{1400, 50, 72, StoodUp}, PlainEntry{1401, 266, 288, Upright},
                      PlainEntry{1402, 266, 288, Upright}, PlainEntry{1403, 266, 288, Upright},
                      PlainEntry{1500, 266, 288, Upright}, PlainEntry{1600, 288, 288, StoodUp},
                      PlainEntry{1601, 288, 288, StoodUp}, PlainEntry{1602, 288, 288, StoodUp}),
    [](const ::testing::TestParamInfo<PlainEntry>& info) { return std::to_string(info.param.id); });

// Builds all thirty entries in table order into one scene without placing any. Each build must fit
// after the others and must close any group it opens.
TEST(Catalogue, EveryEntryStacksOnOneScene) {
  auto s = StartupScene();
  Selection selection{};
  for (const CatalogueEntry& e : CatalogueEntries()) {
    ASSERT_EQ(RunCatalogueEntry(*s, e.CommandId, selection), 1) << e.MenuText;
    // The third selection slot names the newest object, which for a joint is the group's last
    // member.
    EXPECT_EQ(selection[2], s->ObjectCount) << e.MenuText;
    EXPECT_EQ(s->OpenGroup, 0) << e.MenuText;
  }
  // 11 system objects, 28 plain objects, and a group plus three members for each of the two
  // joints.
  EXPECT_EQ(s->ObjectCount, 11 + 28 + 2 * 4);
  // Everything fits, so no build sets the overflow flag.
  EXPECT_EQ(s->TableOverflow, 0);
}

class UnknownCommand : public ::testing::TestWithParam<int32_t> {};

// The selection is preset to 7s so the test can see that a failed call writes no slot.
TEST_P(UnknownCommand, DoesNothing) {
  auto s = StartupScene();
  const TableSnapshot before(*s);
  Selection selection{7, 7, 7, 7};
  EXPECT_EQ(RunCatalogueEntry(*s, GetParam(), selection), 0);
  EXPECT_TRUE(before.Matches(*s));
  EXPECT_EQ(selection, (Selection{7, 7, 7, 7}));
}

// Ids around the table that match no entry: 803 in a gap, 699 below the first id, 1004, 1104 and
// 1604 beyond the ids present in their hundreds, then 0, -1 and 40001.
INSTANTIATE_TEST_SUITE_P(Ids, UnknownCommand, ::testing::Values(803, 699, 1004, 1104, 1604, 0, -1, 40001));

TEST(Catalogue, SphereIsRadius50AtThePlacementPoint) {
  auto s = StartupScene();
  Selection selection{};
  ASSERT_EQ(RunCatalogueEntry(*s, 1500, selection), 1);
  // Places the group when there is one, else the object itself; for the sphere the first slot is
  // 0, so object 12 is placed.
  PlaceNewPrimitive(*s, selection[0] != 0 ? selection[0] : selection[2]);
  const SceneObject& o = s->ObjectTable[12];
  EXPECT_EQ(o.LastVertex - o.FirstVertex + 1, 266);
  EXPECT_EQ(o.LastPolygon - o.FirstPolygon + 1, 288);
  // No sphere polygon has its Faceted flag set.
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) EXPECT_EQ(s->PolygonTable[p].Faceted, 0);
  ExpectVector(o.Centre, 75.0f, 206.5f, 0.0f, "pivot");
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s->VertexTable[v].Position;
    // Distance of each vertex from the placement point (75, 206.5, 0). Every vertex at 50 within
    // 1e-3 shows the whole sphere lies on one radius-50 surface about the pivot.
    const double r = std::hypot(p[0] - 75.0, p[1] - 206.5, double(p[2]));
    EXPECT_NEAR(r, 50.0, 1e-3) << "vertex " << v;
  }
}

TEST(Catalogue, ConeStandsWithItsApexHighest) {
  auto s = StartupScene();
  Selection selection{};
  ASSERT_EQ(RunCatalogueEntry(*s, 1200, selection), 1);
  const SceneObject& o = s->ObjectTable[12];
  const ObjectBox b = ObjectBounds(*s, 12);
  // The odd offsets 1 to 47, one for each of the 24 segments, must all sit exactly at the top of
  // the box; they are compared with ==, not within a tolerance.
  for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(s->VertexTable[o.FirstVertex + 2 * i + 1].Position[1], b.yMax);
  // Unplaced, the cone spans -0.5 to 0.5 in y, with C turned to +y as in the StoodUp pose.
  EXPECT_NEAR(b.yMax, 0.5f, 1e-6);
  EXPECT_NEAR(b.yMin, -0.5f, 1e-6);
  ExpectVector(o.AxisC, 0, 1, 0, "C");
}

TEST(Catalogue, SoftestDiamondKeepsWorldFrameWhileItsShapeIsTurned) {
  auto s = StartupScene();
  Selection selection{};
  // 1003 is listed as Upright, yet its mesh is turned 45 degrees about y beneath a frame that is
  // not turned.
  ASSERT_EQ(RunCatalogueEntry(*s, 1003, selection), 1);
  const SceneObject& o = s->ObjectTable[12];
  ExpectVector(o.AxisB, 0, 1, 0, "B");
  // Exact equality shows the frame is not merely close to world z but untouched by the turn.
  EXPECT_EQ(o.AxisC[0], 0.0f);
  EXPECT_EQ(o.AxisC[1], 0.0f);
  EXPECT_EQ(o.AxisC[2], 1.0f);
  // Meridian 0 started in the plane z = 0 on the +x side; a 45 degree turn about y takes it to x = -z.
  const float* p = s->VertexTable[o.FirstVertex + 7].Position;
  EXPECT_GT(p[0], 0.1f);
  EXPECT_NEAR(p[0], -p[2], 1e-6);
}

TEST(Catalogue, ArrowLiesInTheViewPlanePointingRight) {
  auto s = StartupScene();
  Selection selection{};
  // The arrow is a PointsRight entry, built flat in the plane z = 0.
  ASSERT_EQ(RunCatalogueEntry(*s, 700, selection), 1);
  const SceneObject& o = s->ObjectTable[12];
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) EXPECT_NEAR(s->VertexTable[v].Position[2], 0, 1e-6);
  // Vertex offset 5 is the tip, half a unit along +x before placement.
  ExpectVector(s->VertexTable[o.FirstVertex + 5].Position, 0.5f, 0, 0, "tip");
}

TEST(Catalogue, SameEntryTwiceGivesTwoIdenticalObjectsInOnePlace) {
  auto s = StartupScene();
  Selection selection{};
  // Builds and places entry 1301 twice; the second copy must land on the same pivot as the first.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(RunCatalogueEntry(*s, 1301, selection), 1);
    PlaceNewPrimitive(*s, selection[2]);
  }
  const SceneObject& a = s->ObjectTable[12];
  const SceneObject& b = s->ObjectTable[13];
  const int32_t n = a.LastVertex - a.FirstVertex + 1;
  ASSERT_EQ(b.LastVertex - b.FirstVertex + 1, n);
  // memcmp requires bit-identical positions, not just near ones, so building and placing must
  // repeat exactly.
  for (int32_t k = 0; k < n; ++k)
    EXPECT_EQ(std::memcmp(s->VertexTable[a.FirstVertex + k].Position, s->VertexTable[b.FirstVertex + k].Position,
                          sizeof(float) * 3),
              0);
  EXPECT_EQ(std::memcmp(a.Centre, b.Centre, sizeof a.Centre), 0);
}

// A joint's expectations; the counts cover all three members, because the group's vertex and
// polygon ranges span them.
struct JointCase {
  int32_t id;
  int32_t vertices, polygons;  // of the three members together
};

class JointEntry : public ::testing::TestWithParam<JointCase> {};

TEST_P(JointEntry, GroupOfBasePinAndHangingLink) {
  auto s = StartupScene();
  Selection selection{};
  ASSERT_EQ(RunCatalogueEntry(*s, GetParam().id, selection), 1);
  // A joint fills slot 0 with group 12, slot 2 with its last member 15, and slot 3 with that
  // member's kind.
  EXPECT_EQ(selection, (Selection{12, 0, 15, KindJointLink}));
  ASSERT_EQ(s->ObjectCount, 15);
  // OpenGroup back at 0 means the joint closed the group it opened.
  EXPECT_EQ(s->OpenGroup, 0);
  const SceneObject& g = s->ObjectTable[12];
  EXPECT_EQ(g.Kind, KindGroup);
  // The group is top level (link 0) and spans objects 12 to 15, itself included.
  EXPECT_EQ(g.GroupLink, 0);
  EXPECT_EQ(g.FirstObject, 12);
  EXPECT_EQ(g.LastObject, 15);
  EXPECT_EQ(g.LastVertex - g.FirstVertex + 1, GetParam().vertices);
  EXPECT_EQ(g.LastPolygon - g.FirstPolygon + 1, GetParam().polygons);
  // Members 13 to 15 come in order: a base mesh, a middle mesh, then the hanging link. Each one
  // links back to group 12.
  const int32_t kinds[3] = {KindMesh, KindMesh, KindJointLink};
  for (int32_t m = 13; m <= 15; ++m) {
    EXPECT_EQ(s->ObjectTable[m].Kind, kinds[m - 13]);
    EXPECT_EQ(s->ObjectTable[m].GroupLink, 12);
  }
  ExpectVector(g.Centre, 0, 0, 0, "group pivot at the base's fixed end");
  const SceneObject& link = s->ObjectTable[15];
  // The link's frame is turned so that C points down (-y) and B points along +x.
  ExpectVector(link.AxisB, 1, 0, 0, "link B");
  ExpectVector(link.AxisC, 0, -1, 0, "link C");

  // Placing the group moves all of its members with it.
  PlaceNewPrimitive(*s, selection[0]);
  ExpectVector(g.Centre, 75.0f, 206.5f, 0.0f, "group pivot");
  // The hinge is 100 to the right of the pivot; the link hangs 100 below it.
  ExpectVector(link.Centre, 175.0f, 206.5f, 0.0f, "hinge");
  const ObjectBox lb = ObjectBounds(*s, 15);
  // The link's top is at the hinge height of 206.5 and its bottom is 100 lower, centred on the
  // hinge's x of 175.
  EXPECT_NEAR(lb.yMax, 206.5f, 1e-3);
  EXPECT_NEAR(lb.yMin, 106.5f, 1e-3);
  EXPECT_NEAR((lb.xMin + lb.xMax) / 2, 175.0f, 1e-3);
  // The base runs along +x from the pivot to the hinge.
  const ObjectBox bb = ObjectBounds(*s, 13);
  EXPECT_NEAR(bb.xMin, 75.0f, 1e-3);
  EXPECT_NEAR(bb.xMax, 175.0f, 1e-3);
  // The middle member sits on the hinge, 24 across.
  const ObjectBox pb = ObjectBounds(*s, 14);
  EXPECT_NEAR(pb.zMax - pb.zMin, 24.0f, 1e-3);
  EXPECT_NEAR((pb.xMin + pb.xMax) / 2, 175.0f, 1e-3);
}

// 900 and 901 differ in their member meshes: 8+34+8 vertices and 6+48+6 polygons, against
// 34+114+34 and 48+128+48.
INSTANTIATE_TEST_SUITE_P(Joints, JointEntry,
                         ::testing::Values(JointCase{900, 8 + 34 + 8, 6 + 48 + 6},
                                           JointCase{901, 34 + 114 + 34, 48 + 128 + 48}),
                         [](const ::testing::TestParamInfo<JointCase>& info) { return std::to_string(info.param.id); });

TEST(Catalogue, MechanicalJointPinRunsTowardsTheViewer) {
  auto s = StartupScene();
  Selection selection{};
  ASSERT_EQ(RunCatalogueEntry(*s, 900, selection), 1);
  // Object 14 is the middle member. Unplaced, its z extent is ±0.12, so 0.24 across, running along
  // z towards the viewer.
  const ObjectBox pin = ObjectBounds(*s, 14);
  EXPECT_NEAR(pin.zMin, -0.5f * 0.24f, 1e-5);
  EXPECT_NEAR(pin.zMax, 0.5f * 0.24f, 1e-5);
}

// A successful build leaves the overflow flag as it found it: only deletion clears it.
TEST(Catalogue, JointKeepsAnEarlierOverflowFlag) {
  auto s = StartupScene();
  // Sets the flag by hand; a joint that fits must neither clear it nor set it.
  s->TableOverflow = 1;
  Selection selection{};
  ASSERT_EQ(RunCatalogueEntry(*s, 901, selection), 1);
  EXPECT_EQ(s->TableOverflow, 1);
}

TEST(PlaceNewPrimitive, IgnoresNoneAndSystemObjects) {
  auto s = StartupScene();
  const TableSnapshot before(*s);
  // 0 is no object, 1 and 11 are system objects, and 12 does not exist yet in the startup scene of
  // 11 objects. None of these calls may change anything.
  PlaceNewPrimitive(*s, 0);
  PlaceNewPrimitive(*s, 1);
  PlaceNewPrimitive(*s, 11);
  PlaceNewPrimitive(*s, 12);
  EXPECT_TRUE(before.Matches(*s));
}

// A build the tables refuse must leave every older object exactly as it was.
struct Fullness {
  // A named way to fill one table before a build that must be refused.
  const char* name;
  void (*fill)(Scene&);
};

// One fill paired with one command id.
struct RefusedCase {
  Fullness fullness;
  int32_t id;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.fullness.name << " " << c.id; }

class RefusedEntry : public ::testing::TestWithParam<RefusedCase> {};

// The fill runs before the snapshot, so only the refused build itself is compared.
TEST_P(RefusedEntry, ChangesNoOlderObject) {
  auto s = StartupScene();
  GetParam().fullness.fill(*s);
  const TableSnapshot before(*s);
  Selection selection{7, 7, 7, 7};
  EXPECT_EQ(RunCatalogueEntry(*s, GetParam().id, selection), 0);
  EXPECT_TRUE(before.Matches(*s));
  EXPECT_EQ(selection, (Selection{7, 7, 7, 7}));
  EXPECT_EQ(s->OpenGroup, 0);
  // Each refusal sets the overflow flag.
  EXPECT_EQ(s->TableOverflow, 1);
}

// The Objects fill leaves only the reserved final slot; the Polygons and Vertices fills leave no
// record free.
const Fullness Full[] = {
    {"Objects", [](Scene& s) { FillObjects(s, ObjectCapacity - 1); }},  // the last slot is kept for AllObjects
    {"Polygons", [](Scene& s) { FillPolygons(s, 0); }},
    {"Vertices", [](Scene& s) { FillVertices(s, 0); }},
};

std::vector<RefusedCase> RefusedCases() {
  std::vector<RefusedCase> cases;
  for (const Fullness& f : Full)
    for (int32_t id : {700, 1003, 1200, 1500, 1600, 900, 901}) cases.push_back({f, id});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, RefusedEntry, ::testing::ValuesIn(RefusedCases()),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return std::string(info.param.fullness.name) + "_" + std::to_string(info.param.id);
                         });

// Room for the group and its first member only: the second member is refused.
TEST(JointRefused, MemberRefusedTakesTheWholeJointBack) {
  auto s = StartupScene();
  // An object count of capacity-3 leaves two usable slots before the reserved last one. That is
  // enough for the group and the base, but not for the middle member.
  FillObjects(*s, ObjectCapacity - 3);
  const TableSnapshot before(*s);
  Selection selection{};
  EXPECT_EQ(RunCatalogueEntry(*s, 900, selection), 0);
  EXPECT_TRUE(before.Matches(*s));
  EXPECT_EQ(s->OpenGroup, 0);
  EXPECT_EQ(s->TableOverflow, 1);

  // With room for all four records the same joint is built whole.
  DeleteSceneObject(*s, s->ObjectCount);
  DeleteSceneObject(*s, s->ObjectCount);
  ASSERT_EQ(RunCatalogueEntry(*s, 900, selection), 1);
  // The joint's four records end exactly at the last usable slot, capacity-1.
  EXPECT_EQ(s->ObjectCount, ObjectCapacity - 1);
  EXPECT_EQ(s->ObjectTable[s->ObjectCount].Kind, KindJointLink);
  EXPECT_EQ(s->TableOverflow, 0);  // cleared by the deletions, not set again
}

// Room for the base and part of the pin: a member cut short is not kept as half a joint.
TEST(JointRefused, MemberCutShortTakesTheWholeJointBack) {
  auto s = StartupScene();
  // 20 free vertices hold the 8-vertex base but not the 34-vertex middle member.
  FillVertices(*s, 20);
  const TableSnapshot before(*s);
  Selection selection{};
  EXPECT_EQ(RunCatalogueEntry(*s, 900, selection), 0);
  EXPECT_TRUE(before.Matches(*s));
  EXPECT_EQ(s->OpenGroup, 0);
  EXPECT_EQ(s->TableOverflow, 1);
  // A plain entry that fits still builds afterwards.
  ASSERT_EQ(RunCatalogueEntry(*s, 1300, selection), 1);
  EXPECT_EQ(selection[2], s->ObjectCount);
}

// A plain primitive that begins but runs out of room part way: the builder itself keeps what
// fitted, but the entry takes that remnant back, so no older object and no count changes.
TEST(Catalogue, PrimitiveCutShortIsTakenBackWhole) {
  auto s = StartupScene();
  // 10 free vertices, against the 49 the cone needs.
  FillVertices(*s, 10);
  const TableSnapshot before(*s);
  Selection selection{7, 7, 7, 7};
  EXPECT_EQ(RunCatalogueEntry(*s, 1200, selection), 0);
  EXPECT_TRUE(before.Matches(*s));
  EXPECT_EQ(selection, (Selection{7, 7, 7, 7}));
  EXPECT_EQ(s->TableOverflow, 1);

  // The builder on its own still ends its object with the ten vertices that fitted.
  ASSERT_EQ(BuildCone(*s, 24), 1);
  const SceneObject& o = s->ObjectTable[s->ObjectCount];
  EXPECT_EQ(o.LastVertex - o.FirstVertex + 1, 10);
}

}  // namespace
