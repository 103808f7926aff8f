// The library's Boolean operations give byte for byte what the reference copy of the operations
// as they stood before their work memory was kept between operations gives: on a random corpus
// (random catalogue pairs, turned, scaled and moved to overlap or to coincide, all three
// operations, results combined again, refused operands, tight work-memory limits and nearly full
// tables) and on fixtures. The library keeps one workspace over the whole corpus, so anything an
// earlier operation left in it would show. Every result code and every table record must match.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editing/boolean.h"
#include "editing/boolean_fixtures.h"
#include "editing/boolean_workspace.h"
#include "primitives/builders.h"
#include "reference/editing/boolean.h"
#include "scene/scene.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOOLEAN_REFERENCE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(BOOLEAN_REFERENCE_SANITIZED)
constexpr int32_t CorpusSize = 60;  // the sanitizers slow the operations some twentyfold
constexpr size_t FixtureStride = 6;  // every sixth catalogue entry of the fixtures
#else
constexpr int32_t CorpusSize = 1200;
constexpr size_t FixtureStride = 1;
#endif

std::vector<int32_t> MeshEntries() {
  std::vector<int32_t> ids;
  for (const CatalogueEntry& e : CatalogueEntries())
    if (e.CommandId != 900 && e.CommandId != 901) ids.push_back(e.CommandId);
  return ids;
}

// Both paths on twin scenes; the library with the workspace it keeps.
struct Twins {
  std::unique_ptr<Scene> Library = StartupScene(), Reference = StartupScene();
};

void ExpectSameResult(const BooleanResult& r, const reference::BooleanResult& old, const std::string& what) {
  EXPECT_EQ(r.Ok, old.Ok) << what;
  EXPECT_EQ(static_cast<int32_t>(r.Status), static_cast<int32_t>(old.Status)) << what;
  EXPECT_EQ(r.Object, old.Object) << what;
}

// How often each status came out, so that the corpus is seen to reach every one.
int32_t StatusSeen[5] = {0, 0, 0, 0, 0};

// Runs one operation on both scenes and compares the outcome and every table.
void CombineBoth(Twins& t, BooleanWorkspace* workspace, int32_t op, int32_t a, int32_t b, size_t limit,
                 const std::string& what) {
  BooleanOptions options;
  options.WorkMemoryLimit = limit;
  options.Workspace = workspace;
  reference::BooleanOptions old;
  old.WorkMemoryLimit = limit;
  const BooleanResult r = BooleanCombine(*t.Library, op, a, b, options);
  const reference::BooleanResult o = reference::BooleanCombine(*t.Reference, op, a, b, old);
  ExpectSameResult(r, o, what);
  StatusSeen[r.Status] += 1;
  EXPECT_TRUE(SameTables(*t.Library, *t.Reference)) << what;
}

// A random pose: any turn, a scale, a move of up to `reach` along each axis; a quarter of the
// poses are axis-aligned quarter turns at scale 1, so faces lie in one plane more often.
Pose RandomPose(std::mt19937& random, float reach) {
  std::uniform_real_distribution<float> unit(0, 1), move(-reach, reach);
  Pose p{360 * unit(random), unit(random) + 0.1f, unit(random), unit(random), 0.5f + unit(random), move(random),
         move(random), move(random)};
  if (random() % 4 == 0) {
    p = {90.0f * static_cast<float>(random() % 4), 0, 1, 0, 1, 0, 0, 0};
    if (random() % 2) p.MoveX = p.MoveY = p.MoveZ = static_cast<float>(static_cast<int32_t>(random() % 41) - 20);
  }
  return p;
}

void AddToBoth(Twins& t, int32_t id, const Pose& pose) {
  AddPrimitive(*t.Library, id, pose);
  AddPrimitive(*t.Reference, id, pose);
}

// Fills the polygon table of both scenes to `room` free records.
void FillPolygonTables(Twins& t, int32_t room) {
  for (Scene* s : {t.Library.get(), t.Reference.get()}) {
    BeginObject(*s, KindMesh, 1);
    AddVertex(*s, 100, 0, 0);
    AddVertex(*s, 101, 0, 0);
    AddVertex(*s, 100, 1, 0);
    while (s->PolygonCount < PolygonCapacity - room) AddPolygon(*s, 1, 2, 3, 0, 1, 1);
    EndObject(*s, KindMesh, 1);
  }
}

// The object filling the table, or 0.
int32_t Filler(const Scene& s) {
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o)
    if (s.ObjectTable[o].LastPolygon - s.ObjectTable[o].FirstPolygon > PolygonCapacity / 2) return o;
  return 0;
}

// One random case: two to four primitives, one to three operations on them and their results.
void RunCase(std::mt19937& random, BooleanWorkspace* workspace, int32_t index) {
  static const std::vector<int32_t> ids = MeshEntries();
  Twins t;
  const int32_t primitives = 2 + static_cast<int32_t>(random() % 3);
  Pose first{};
  for (int32_t i = 0; i < primitives; ++i) {
    const bool coincide = i > 0 && random() % 8 == 0;  // the same pose as the first
    const Pose pose = coincide ? first : RandomPose(random, 35);
    if (i == 0) first = pose;
    AddToBoth(t, ids[random() % ids.size()], pose);
  }
  // A nearly full polygon table, filled by an object after the operands that takes no part.
  if (index % 6 == 5) FillPolygonTables(t, static_cast<int32_t>(random() % 600));
  const int32_t operations = 1 + static_cast<int32_t>(random() % 3);
  for (int32_t k = 0; k < operations; ++k) {
    const int32_t op = BooleanDifference + static_cast<int32_t>(random() % 3);
    const int32_t lowest = t.Library->SystemObjectCount + 1, filler = Filler(*t.Library);
    const int32_t users = t.Library->ObjectCount - lowest + 1;
    if (users <= (filler != 0 ? 1 : 0)) return;  // differences took every operand away
    int32_t a = lowest + static_cast<int32_t>(random() % users);
    int32_t b = lowest + static_cast<int32_t>(random() % users);
    if (random() % 2) a = t.Library->ObjectCount;  // the newest: a result, once there is one
    while (a == filler) a = lowest + static_cast<int32_t>(random() % users);
    while (b == filler) b = lowest + static_cast<int32_t>(random() % users);
    switch (random() % 16) {
      case 0: b = a; break;                                  // the same operand
      case 1: b = 1 + static_cast<int32_t>(random() % 11); break;  // a system object
      case 2: a = t.Library->ObjectCount != filler ? 0 : a; break;  // 0 is the last object
      default: break;
    }
    // A tight limit now and then: the operation is refused somewhere along the way or just fits.
    const size_t limit = random() % 4 == 0 ? 2000 + random() % 300000 : SIZE_MAX;
    CombineBoth(t, workspace, op, a, b, limit,
                "case " + std::to_string(index) + " operation " + std::to_string(k) + ": " + std::to_string(op) +
                    " of " + std::to_string(a) + " and " + std::to_string(b) + ", limit " + std::to_string(limit));
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(BooleanAgainstReference, RandomCorpusWithAKeptWorkspace) {
  std::mt19937 random(20261215);
  BooleanWorkspace workspace;
  for (int32_t i = 0; i < CorpusSize && !::testing::Test::HasFailure(); ++i)
    RunCase(random, i % 5 == 4 ? nullptr : &workspace, i);
  for (int32_t status = BooleanDone; status <= BooleanTableFull; ++status)
    EXPECT_GT(StatusSeen[status], 0) << "no operation of the corpus ended in status " << status;
}

// The fixtures of the path test: every entry with a sphere and a torus in three poses, and a
// chain through a result, with the paths it names.
TEST(BooleanAgainstReference, Fixtures) {
  const Pose a = {10, 0, 1, 0, 1.0f, 0, 0, 0};
  const Pose poses[] = {{30, 1, 1, 0, 0.8f, 20, 10, 5}, {70, 0, 1, 1, 1.1f, 45, -20, 10}, {15, 1, 0, 0, 0.6f, -10, 30, -25}};
  BooleanWorkspace workspace;
  const std::vector<int32_t> ids = MeshEntries();
  for (size_t i = 0; i < ids.size(); i += FixtureStride)
    for (int32_t partner : {1500, 1602})
      for (int32_t pose = 0; pose < 3; ++pose) {
        Twins t;
        const int32_t id = ids[i];
        AddToBoth(t, id, a);
        AddToBoth(t, partner, poses[pose]);
        const int32_t op = BooleanDifference + (id + pose) % 3;
        CombineBoth(t, &workspace, op, t.Library->ObjectCount - 1, t.Library->ObjectCount, SIZE_MAX,
                    std::to_string(id) + " with " + std::to_string(partner) + " pose " + std::to_string(pose));
        AddToBoth(t, 1300, poses[(pose + 1) % 3]);
        CombineBoth(t, &workspace, BooleanUnion, t.Library->ObjectCount - 1, t.Library->ObjectCount, SIZE_MAX,
                    "then with a cube");
      }
}

// Two finely divided spheres, larger than the catalogue's, so the box index is used on both sides.
TEST(BooleanAgainstReference, FineSpheres) {
  BooleanWorkspace workspace;
  for (int32_t op = BooleanDifference; op <= BooleanUnion; ++op) {
    Twins t;
    for (Scene* s : {t.Library.get(), t.Reference.get()}) {
      for (int32_t k = 0; k < 2; ++k) {
        BuildSuperellipsoid(*s, 17 + 4 * k, 32, 1, 1);
        const Pose pose = k == 0 ? Pose{0, 0, 1, 0, 1, 0, 0, 0} : Pose{25, 1, 1, 0, 1, 30, 20, 10};
        PlaceNewPrimitive(*s, s->ObjectCount);
        RotateObject(*s, 0, pose.Degrees, 0, pose.AxisX, pose.AxisY, pose.AxisZ);
        TranslateObject(*s, 0, pose.MoveX, pose.MoveY, pose.MoveZ);
      }
    }
    CombineBoth(t, &workspace, op, 0, t.Library->ObjectCount - 1, SIZE_MAX, "spheres " + std::to_string(op));
  }
}

// Two finely divided spheres in one place: every triangle's box meets a dozen of the other's.
TEST(BooleanAgainstReference, CoincidentFineSpheres) {
  BooleanWorkspace workspace;
  for (int32_t op = BooleanDifference; op <= BooleanUnion; ++op) {
    Twins t;
    for (Scene* s : {t.Library.get(), t.Reference.get()})
      for (int32_t k = 0; k < 2; ++k) {
        BuildSuperellipsoid(*s, 17, 32, 1, 1);
        PlaceNewPrimitive(*s, s->ObjectCount);
        RotateObject(*s, 0, 25, 0, 1, 1, 0);
      }
    CombineBoth(t, &workspace, op, 0, t.Library->ObjectCount - 1, SIZE_MAX, "coincident " + std::to_string(op));
  }
}

// A bounded operation is charged for the lists it was always charged for, so that a bound refuses
// exactly what it refused before.
TEST(BooleanAgainstReference, BoundedOperationsWorkAlone) {
  BooleanWorkspace workspace;
  for (size_t limit : {size_t{200000}, size_t{4000000}}) {
    Twins t;
    AddToBoth(t, 1500, {10, 0, 1, 0, 1.0f, 0, 0, 0});
    AddToBoth(t, 1602, {30, 1, 1, 0, 0.8f, 20, 10, 5});
    CombineBoth(t, &workspace, BooleanUnion, 12, 13, limit, "limit " + std::to_string(limit));
  }
}

// One pass of the clip, kept workspace against fresh reference memory.
TEST(BooleanAgainstReference, ClipAgainstSolid) {
  std::mt19937 random(7);
  BooleanWorkspace workspace;
  const std::vector<int32_t> ids = MeshEntries();
  for (int32_t i = 0; i < CorpusSize / 10; ++i) {
    Twins t;
    AddToBoth(t, ids[random() % ids.size()], RandomPose(random, 30));
    AddToBoth(t, ids[random() % ids.size()], RandomPose(random, 30));
    const int32_t keepOutside = random() % 2, keepOrientation = random() % 2, keepShared = random() % 3;
    for (Scene* s : {t.Library.get(), t.Reference.get()}) BeginObject(*s, KindMesh, 1);
    BooleanOptions options;
    options.Workspace = &workspace;
    const int32_t r = ClipAgainstSolid(*t.Library, 12, 13, keepOutside, keepOrientation, keepShared, options);
    const int32_t o = reference::ClipAgainstSolid(*t.Reference, 12, 13, keepOutside, keepOrientation, keepShared);
    EXPECT_EQ(r, o) << i;
    EXPECT_TRUE(SameTables(*t.Library, *t.Reference)) << i;
  }
}

}  // namespace
