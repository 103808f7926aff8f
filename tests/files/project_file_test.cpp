#include "files/project_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

#include "files_fixtures.h"
#include "render/camera.h"

namespace {

constexpr float kLight[3] = {255.0f, 206.5f, 1000.0f};

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
void SetIntAt(std::vector<uint8_t>& bytes, size_t offset, int32_t v) {
  std::memcpy(bytes.data() + offset, &v, 4);
}

// The user parts of two scenes' tables hold the same bytes and the counts agree.
void ExpectSameUserTables(const Scene& a, const Scene& b) {
  ASSERT_EQ(a.PolygonCount, b.PolygonCount);
  ASSERT_EQ(a.ObjectCount, b.ObjectCount);
  ASSERT_EQ(a.VertexCount, b.VertexCount);
  const int32_t p = a.SystemPolygonCount + 1, o = a.SystemObjectCount + 1, v = a.SystemVertexCount + 1;
  EXPECT_EQ(0, std::memcmp(&a.PolygonTable[p], &b.PolygonTable[p],
                           sizeof(MeshPolygon) * (a.PolygonCount - p + 1)));
  EXPECT_EQ(0, std::memcmp(&a.ObjectTable[o], &b.ObjectTable[o],
                           sizeof(SceneObject) * (a.ObjectCount - o + 1)));
  EXPECT_EQ(0, std::memcmp(&a.VertexTable[v], &b.VertexTable[v],
                           sizeof(MeshVertex) * (a.VertexCount - v + 1)));
}

class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTestPrefix(*saved);
    AddSampleUserScene(*saved);
    AddTestPrefix(*loaded);
  }
  std::unique_ptr<Scene> saved = NewScene();
  std::unique_ptr<Scene> loaded = NewScene();
  ScratchFolder folder;
};

TEST_F(ProjectFileTest, WriteThenRead_RestoresUserTablesByteForByte) {
  const std::string path = folder.File("scene.kvx");
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  for (int32_t i = 1; i <= loaded->SystemObjectCount; ++i) loaded->ObjectTable[i].RenderStage = 0;

  float light[3] = {0, 0, 0};
  ASSERT_EQ(1, ReadProjectFile(*loaded, path, light));
  ExpectSameUserTables(*saved, *loaded);
  EXPECT_EQ(0, std::memcmp(light, kLight, sizeof light));
  // The gizmo is brought up to the loaded light.
  for (int32_t i = 1; i <= loaded->SystemObjectCount; ++i)
    EXPECT_EQ(StageProject, loaded->ObjectTable[i].RenderStage) << "system object " << i;
  EXPECT_EQ(std::vector<std::string>{"scene.kvx"}, folder.Entries());
}

TEST_F(ProjectFileTest, Write_LaysOutHeaderAndRecordsAsStored) {
  const std::string path = folder.File("scene.kvx");
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const int32_t P = 16, O = 6, V = 20;
  ASSERT_EQ(saved->PolygonCount - saved->SystemPolygonCount, P);
  ASSERT_EQ(static_cast<size_t>(32 + 72 * P + 76 * O + 40 * V), bytes.size());
  EXPECT_EQ(255.0f, FloatAt(bytes, 0));
  EXPECT_EQ(206.5f, FloatAt(bytes, 4));
  EXPECT_EQ(1000.0f, FloatAt(bytes, 8));
  EXPECT_EQ(P, IntAt(bytes, 12));
  EXPECT_EQ(O, IntAt(bytes, 16));
  EXPECT_EQ(V, IntAt(bytes, 20));
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), IntAt(bytes, 24));
  EXPECT_EQ(0x37E6, IntAt(bytes, 28));
  // First polygon record: owner is the first user object (absolute index), colour bytes B, G, R.
  EXPECT_EQ(saved->SystemObjectCount + 1, IntAt(bytes, 32 + 40));
  EXPECT_EQ(50, bytes[32 + 48]);
  EXPECT_EQ(100, bytes[32 + 49]);
  EXPECT_EQ(200, bytes[32 + 50]);
  EXPECT_EQ(saved->SystemVertexCount + 5, IntAt(bytes, 32 + 52));
  // Last object record is the all-objects container; last vertex record holds its position.
  const size_t lastObject = 32 + 72 * P + 76 * (O - 1);
  EXPECT_EQ(KindAllObjects, IntAt(bytes, lastObject + 48));
  const size_t lastVertex = bytes.size() - 40;
  EXPECT_EQ(saved->VertexTable[saved->VertexCount].Position[2], FloatAt(bytes, lastVertex + 36));
}

TEST_F(ProjectFileTest, Write_RefreshesStaleVertexNormalsUnlessTheyAreKeptCurrent) {
  const int32_t v = saved->SystemVertexCount + 9;  // a corner of the tetrahedron
  const MeshVertex current = saved->VertexTable[v];
  ASSERT_EQ(3, current.SmoothCount);
  const size_t offset = 32 + 72 * 16 + 76 * 6 + 40 * 8;
  for (bool keep : {false, true}) {
    saved->KeepVertexNormals = keep;
    saved->VertexTable[v].SmoothCount = 77;
    saved->VertexTable[v].VertexNormal[0] = 9.0f;
    const std::string path = folder.File(keep ? "kept.kvx" : "refreshed.kvx");
    ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Smooth modes keep the normals current themselves, so the writer takes them as they are.
    EXPECT_EQ(keep ? 77 : 3, IntAt(bytes, offset)) << "keep " << keep;
    EXPECT_EQ(keep ? 9.0f : current.VertexNormal[0], FloatAt(bytes, offset + 8)) << "keep " << keep;
  }
}

TEST_F(ProjectFileTest, Write_ReplacesAnExistingFile) {
  const std::string path = folder.File("scene.kvx");
  WriteBytes(path, std::vector<uint8_t>(100000, 0xAB));
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  EXPECT_EQ(static_cast<size_t>(IntAt(ReadBytes(path), 24)), ReadBytes(path).size());
  EXPECT_EQ(std::vector<std::string>{"scene.kvx"}, folder.Entries());
}

TEST_F(ProjectFileTest, Write_IntoAMissingFolderFailsAndCreatesNothing) {
  EXPECT_EQ(0, WriteProjectFile(*saved, folder.File("missing/scene.kvx"), kLight));
  EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(ProjectFileTest, Write_ThatCannotReplaceTheTargetLeavesItIntact) {
  // A folder in the target's place cannot be replaced by a file: the rename fails.
  const std::string path = folder.File("scene.kvx");
  std::filesystem::create_directory(path);
  WriteBytes(path + "/inside", {1, 2, 3});
  EXPECT_EQ(0, WriteProjectFile(*saved, path, kLight));
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), ReadBytes(path + "/inside"));
  EXPECT_EQ(std::vector<std::string>{"scene.kvx"}, folder.Entries());
}

// Scenes whose user part lacks polygons, objects or vertices make no file.
struct EmptyPartCase {
  const char* name;
  std::function<void(Scene&)> build;
};
void PrintTo(const EmptyPartCase& c, std::ostream* os) { *os << c.name; }

class ProjectFileEmptyPartTest : public ::testing::TestWithParam<EmptyPartCase> {};

TEST_P(ProjectFileEmptyPartTest, Write_FailsAndLeavesAnExistingFileIntact) {
  auto s = NewScene();
  AddTestPrefix(*s);
  GetParam().build(*s);
  ScratchFolder folder;
  const std::string path = folder.File("old.kvx");
  WriteBytes(path, {7, 7, 7});
  EXPECT_EQ(0, WriteProjectFile(*s, path, kLight));
  EXPECT_EQ((std::vector<uint8_t>{7, 7, 7}), ReadBytes(path));
  EXPECT_EQ(0, WriteProjectFile(*s, folder.File("new.kvx"), kLight));
  EXPECT_EQ(std::vector<std::string>{"old.kvx"}, folder.Entries());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileEmptyPartTest,
    ::testing::Values(
        EmptyPartCase{"NoUserObject", [](Scene&) {}},
        EmptyPartCase{"NoPolygon",
                      [](Scene& s) {
                        BeginObject(s, KindMesh, 0);
                        AddVertex(s, 1, 2, 3);
                        EndObject(s, KindMesh, 1);
                      }},
        EmptyPartCase{"NoPolygonNoVertex",
                      [](Scene& s) {
                        BeginObject(s, KindMesh, 0);
                        EndObject(s, KindMesh, 1);
                        AllObjects(s);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectFileTest, Read_MissingFileFails) {
  float light[3] = {1, 2, 3};
  EXPECT_EQ(0, ReadProjectFile(*loaded, folder.File("absent.kvx"), light));
  EXPECT_EQ(1.0f, light[0]);
}

// A scene whose object table is full (the 2-object test prefix, 297 user triangles and the
// all-objects container in the slot kept for it) and its file.
class FullObjectTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTestPrefix(*s);
    while (BeginObject(*s, KindMesh, 0)) {
      AddVertex(*s, 0, 0, 0);
      AddVertex(*s, 1, 0, 0);
      AddVertex(*s, 0, 1, 0);
      AddPolygon(*s, 1, 2, 3, 0, 1, 0);
      EndObject(*s, KindMesh, 1);
    }
    ASSERT_EQ(ObjectCapacity - 1, s->ObjectCount);
    ASSERT_NE(0, AllObjects(*s));
    ASSERT_EQ(ObjectCapacity, s->ObjectCount);
    ASSERT_EQ(1, WriteProjectFile(*s, path, kLight));
    AddTestPrefix(*loaded);
  }
  std::unique_ptr<Scene> s = NewScene();
  std::unique_ptr<Scene> loaded = NewScene();
  ScratchFolder folder;
  std::string path = folder.File("full.kvx");
};

TEST_F(FullObjectTableTest, Read_TakesAFullTableThatHoldsTheAllObjectsContainer) {
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(*loaded, path, light));
  ExpectSameUserTables(*s, *loaded);
}

TEST_F(FullObjectTableTest, Read_RefusesAFullTableWithoutRoomForTheAllObjectsContainer) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  const int32_t P = IntAt(bytes, 12), O = IntAt(bytes, 16);
  SetIntAt(bytes, 32 + 72 * P + 76 * (O - 1) + 48, KindMesh);
  WriteBytes(path, bytes);
  float light[3];
  EXPECT_EQ(0, ReadProjectFile(*loaded, path, light));
  EXPECT_EQ(loaded->SystemObjectCount, loaded->ObjectCount);
}

// A deletion in a view that does not sort leaves draw-order entries pointing past the compacted
// polygons; the file still opens, each such entry pointing at its own polygon instead.
class ProjectFileDrawOrderTest : public ProjectFileTest,
                                 public ::testing::WithParamInterface<int32_t> {};

TEST_P(ProjectFileDrawOrderTest, Read_TakesAnOutOfRangeEntryAsTheSlotItself) {
  const int32_t k = 7, slot = saved->SystemPolygonCount + 1 + k;
  const int32_t entries[] = {-1, saved->SystemPolygonCount, saved->PolygonCount + 1, 0x7FFFFFFF};
  saved->PolygonTable[slot].DrawOrder = entries[GetParam()];
  const std::string path = folder.File("stale.kvx");
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(*loaded, path, light));
  EXPECT_EQ(slot, loaded->PolygonTable[slot].DrawOrder);
  saved->PolygonTable[slot].DrawOrder = slot;
  ExpectSameUserTables(*saved, *loaded);
}

INSTANTIATE_TEST_SUITE_P(Entries, ProjectFileDrawOrderTest, ::testing::Range(0, 4));

TEST_F(ProjectFileTest, Read_KeepsDrawOrderEntriesThatNoSortHasSetYet) {
  const int32_t slot = saved->SystemPolygonCount + 3;
  saved->PolygonTable[slot].DrawOrder = 0;  // appended in a view that does not sort
  const std::string path = folder.File("unsorted.kvx");
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(*loaded, path, light));
  ExpectSameUserTables(*saved, *loaded);
}

TEST_F(ProjectFileTest, Read_TakesScreenPositionsUpToTheProjectionBound) {
  const int32_t bound = TruncatePixel(3e38f);
  saved->VertexTable[saved->SystemVertexCount + 1].ScreenX = bound;
  saved->VertexTable[saved->SystemVertexCount + 2].ScreenY = -bound;
  const std::string path = folder.File("far.kvx");
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(*loaded, path, light));
  ExpectSameUserTables(*saved, *loaded);
}

// [SECTION] Refused files

// Where the records of the sample file lie, and the absolute index bounds it declares.
struct SampleFile {
  std::vector<uint8_t> bytes;
  int32_t P, O, V;                 // user record counts
  int32_t sysP, sysO, sysV;        // prefix sizes
  int32_t countP, countO, countV;  // loaded counts
  size_t Polygon(int32_t k, size_t field) const { return 32 + 72 * k + field; }
  size_t Object(int32_t k, size_t field) const { return 32 + 72 * P + 76 * k + field; }
  size_t Vertex(int32_t k, size_t field) const { return 32 + 72 * P + 76 * O + 40 * k + field; }
  void Set(size_t offset, int32_t v) { SetIntAt(bytes, offset, v); }
  void SetFloat(size_t offset, float v) { std::memcpy(bytes.data() + offset, &v, 4); }
  // Absolute table indices of the k-th user record.
  int32_t P_(int32_t k) const { return sysP + 1 + k; }
  int32_t O_(int32_t k) const { return sysO + 1 + k; }
  int32_t V_(int32_t k) const { return sysV + 1 + k; }
  // Gives object k the polygon range a..b and vertex range c..d (user record numbers).
  void SetRanges(int32_t k, int32_t a, int32_t b, int32_t c, int32_t d) {
    Set(Object(k, 4), P_(a)), Set(Object(k, 28), P_(b));
    Set(Object(k, 12), V_(c)), Set(Object(k, 36), V_(d));
  }
  void SetCounts(int32_t p, int32_t o, int32_t v) {
    Set(12, p), Set(16, o), Set(20, v);
  }
};

struct RefusalCase {
  const char* name;
  std::function<void(SampleFile&)> damage;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ProjectFileRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ProjectFileRefusalTest, Read_RefusesTheFileAndChangesNothing) {
  auto saved = NewScene();
  AddTestPrefix(*saved);
  AddSampleUserScene(*saved);
  ScratchFolder folder;
  const std::string path = folder.File("damaged.kvx");
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  SampleFile f{ReadBytes(path), 16, 6, 20, saved->SystemPolygonCount, saved->SystemObjectCount,
               saved->SystemVertexCount, saved->PolygonCount, saved->ObjectCount, saved->VertexCount};
  GetParam().damage(f);
  WriteBytes(path, f.bytes);

  // The scene being loaded into already holds a user cube: it must survive untouched.
  auto s = NewScene();
  AddTestPrefix(*s);
  AddTestCube(*s, 5, 5, 5);
  const auto before = std::make_unique<Scene>(*s);
  float light[3] = {1, 2, 3};
  EXPECT_EQ(0, ReadProjectFile(*s, path, light));
  EXPECT_EQ(before->PolygonCount, s->PolygonCount);
  EXPECT_EQ(before->ObjectCount, s->ObjectCount);
  EXPECT_EQ(before->VertexCount, s->VertexCount);
  EXPECT_TRUE(before->PolygonTable.size() == s->PolygonTable.size() &&
              0 == std::memcmp(before->PolygonTable.data(), s->PolygonTable.data(),
                               sizeof(MeshPolygon) * s->PolygonTable.size()));
  EXPECT_EQ(0, std::memcmp(before->ObjectTable.data(), s->ObjectTable.data(),
                           sizeof(SceneObject) * s->ObjectTable.size()));
  EXPECT_EQ(0, std::memcmp(before->VertexTable.data(), s->VertexTable.data(),
                           sizeof(MeshVertex) * s->VertexTable.size()));
  EXPECT_EQ(1.0f, light[0]);
  EXPECT_EQ(3.0f, light[2]);
}

// Pads the file with n more records of the given size and declares them in the size field.
void Grow(SampleFile& f, size_t n, size_t recordSize) {
  f.bytes.resize(f.bytes.size() + n * recordSize, 0);
  f.Set(24, static_cast<int32_t>(f.bytes.size()));
}

const RefusalCase kRefusals[] = {
    // Header and size.
    {"EmptyFile", [](SampleFile& f) { f.bytes.clear(); }},
    {"ShorterThanHeader", [](SampleFile& f) { f.bytes.resize(31); }},
    {"HeaderOnly", [](SampleFile& f) { f.bytes.resize(32); }},
    {"OneByteShorter", [](SampleFile& f) { f.bytes.pop_back(); }},
    {"OneByteLonger", [](SampleFile& f) { f.bytes.push_back(0); }},
    {"SizeFieldOneMore", [](SampleFile& f) { f.Set(24, IntAt(f.bytes, 24) + 1); }},
    {"WrongMagic", [](SampleFile& f) { f.Set(28, 14311); }},
    {"MagicAtTheStart", [](SampleFile& f) { f.Set(0, 14310), f.Set(28, 0); }},
    // Counts that disagree with the records, yet add up to the same size.
    {"NegativePolygonCount", [](SampleFile& f) { f.SetCounts(f.P - 20, f.O, f.V + 36); }},
    {"NegativeObjectCount", [](SampleFile& f) { f.SetCounts(f.P, f.O - 10, f.V + 19); }},
    {"NegativeVertexCount", [](SampleFile& f) { f.SetCounts(f.P + 15, f.O, f.V - 27); }},
    {"HugeCounts", [](SampleFile& f) { f.SetCounts(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF); }},
    {"CountsSwapped", [](SampleFile& f) { f.SetCounts(f.V, f.O, f.P); }},
    // Counts past the capacities, with the file grown to match (vertices carry no index).
    {"VerticesPastCapacity",
     [](SampleFile& f) {
       const int32_t extra = VertexCapacity - f.countV + 1;
       Grow(f, extra, 40);
       f.SetCounts(f.P, f.O, f.V + extra);
     }},
    {"PolygonsPastCapacity",
     [](SampleFile& f) {
       const int32_t extra = PolygonCapacity - f.countP + 1;
       // Copies of a valid polygon record, so that only the count is at fault.
       std::vector<uint8_t> copies;
       for (int32_t k = 0; k < extra; ++k)
         copies.insert(copies.end(), f.bytes.begin() + 32, f.bytes.begin() + 32 + 72);
       f.bytes.insert(f.bytes.begin() + 32 + 72 * f.P, copies.begin(), copies.end());
       f.Set(24, static_cast<int32_t>(f.bytes.size()));
       f.SetCounts(f.P + extra, f.O, f.V);
     }},
    {"ObjectsPastCapacity",
     [](SampleFile& f) {
       const int32_t extra = ObjectCapacity - f.countO + 1;
       Grow(f, extra, 76);
       f.SetCounts(f.P, f.O + extra, f.V);
     }},
    // Indices inside polygon records.
    {"OwnerZero", [](SampleFile& f) { f.Set(f.Polygon(3, 40), 0); }},
    {"OwnerInPrefix", [](SampleFile& f) { f.Set(f.Polygon(3, 40), f.sysO); }},
    {"OwnerPastObjects", [](SampleFile& f) { f.Set(f.Polygon(15, 40), f.countO + 1); }},
    {"FirstCornerZero", [](SampleFile& f) { f.Set(f.Polygon(2, 52), 0); }},
    {"SecondCornerInPrefix", [](SampleFile& f) { f.Set(f.Polygon(2, 56), f.sysV); }},
    {"ThirdCornerPastVertices", [](SampleFile& f) { f.Set(f.Polygon(15, 60), f.countV + 1); }},
    {"FourthCornerNegative", [](SampleFile& f) { f.Set(f.Polygon(7, 64), -1); }},
    {"FourthCornerPastVertices", [](SampleFile& f) { f.Set(f.Polygon(7, 64), f.countV + 1); }},
    {"FourthCornerInPrefix", [](SampleFile& f) { f.Set(f.Polygon(1, 64), f.sysV); }},
    // Indices inside object records (k=1 is the group, k=4 the empty object).
    {"FirstPolygonInPrefix", [](SampleFile& f) { f.Set(f.Object(0, 4), f.sysP); }},
    {"LastPolygonPastPolygons", [](SampleFile& f) { f.Set(f.Object(1, 28), f.countP + 1); }},
    {"FirstVertexInPrefix", [](SampleFile& f) { f.Set(f.Object(3, 12), f.sysV); }},
    {"LastVertexPastVertices", [](SampleFile& f) { f.Set(f.Object(3, 36), f.countV + 1); }},
    {"EmptyRangePastTheEnd",
     [](SampleFile& f) { f.Set(f.Object(4, 4), f.countP + 5), f.Set(f.Object(4, 28), f.countP + 4); }},
    {"RangeRunningBackwards",
     [](SampleFile& f) { f.Set(f.Object(0, 4), f.sysP + 6), f.Set(f.Object(0, 28), f.sysP + 2); }},
    {"HugeEmptyRange",
     [](SampleFile& f) { f.Set(f.Object(4, 12), 0x7FFFFFFF), f.Set(f.Object(4, 36), 0); }},
    {"ObjectRangeMissesItself", [](SampleFile& f) { f.Set(f.Object(2, 8), f.sysO + 4); }},
    {"FirstObjectInPrefix", [](SampleFile& f) { f.Set(f.Object(5, 8), f.sysO); }},
    {"LastObjectPastObjects", [](SampleFile& f) { f.Set(f.Object(5, 32), f.countO + 1); }},
    {"GroupLinkInPrefix", [](SampleFile& f) { f.Set(f.Object(2, 40), 1); }},
    {"GroupLinkNegative", [](SampleFile& f) { f.Set(f.Object(2, 40), -2); }},
    {"GroupLinkPastObjects", [](SampleFile& f) { f.Set(f.Object(3, 40), f.countO + 1); }},
    // Screen positions beyond any the projection gives (the rasteriser's arithmetic would overflow).
    {"ScreenXPastTheProjectionBound",
     [](SampleFile& f) { f.Set(f.Vertex(3, 20), TruncatePixel(3e38f) + 1); }},
    {"ScreenYBelowTheProjectionBound",
     [](SampleFile& f) { f.Set(f.Vertex(19, 24), -TruncatePixel(3e38f) - 1); }},
    {"ScreenXLowest", [](SampleFile& f) { f.Set(f.Vertex(0, 20), INT32_MIN); }},
    // Values outside their codes, and a second all-objects container.
    {"UnknownKind", [](SampleFile& f) { f.Set(f.Object(0, 48), 199); }},
    {"KindPastTheCodes", [](SampleFile& f) { f.Set(f.Object(0, 48), 204); }},
    {"UnknownRenderStage", [](SampleFile& f) { f.bytes[f.Object(0, 44)] = 4; }},
    {"TwoAllObjectsContainers", [](SampleFile& f) { f.Set(f.Object(4, 48), KindAllObjects); }},
    // Ranges that overlap, run out of order or leave records to no one (sample: cube k=0 owns
    // polygons 0..5 and vertices 0..7; the group k=1 spans the tetrahedron k=2, polygons 6..9 and
    // vertices 8..11, and the cube k=3, polygons 10..15 and vertices 12..19).
    {"MeshPolygonRangesOverlap", [](SampleFile& f) { f.Set(f.Object(3, 4), f.P_(9)); }},
    {"MeshVertexRangesOverlap", [](SampleFile& f) { f.Set(f.Object(3, 12), f.V_(11)); }},
    {"RangesPointIntoAnEarlierObject", [](SampleFile& f) { f.SetRanges(3, 0, 5, 0, 7); }},
    {"MeshRangesOutOfOrder",
     [](SampleFile& f) {
       // The two members swap their records' places, owners and corners consistently.
       f.SetRanges(2, 10, 15, 12, 19);
       f.SetRanges(3, 6, 9, 8, 11);
       for (int32_t k = 6; k <= 15; ++k) f.Set(f.Polygon(k, 40), f.O_(k <= 9 ? 3 : 2));
     }},
    {"RangeStopsOneVertexShortOfItsCorners", [](SampleFile& f) { f.Set(f.Object(3, 36), f.V_(18)); }},
    {"PolygonOwnedByNoObject",
     [](SampleFile& f) { f.Set(f.Object(3, 28), f.P_(14)), f.Set(f.Object(1, 28), f.P_(14)); }},
    // Group records that disagree with their members.
    {"GroupClaimsFewerMembers", [](SampleFile& f) { f.Set(f.Object(1, 32), f.O_(2)); }},
    {"GroupClaimsMoreMembers", [](SampleFile& f) { f.Set(f.Object(1, 32), f.O_(4)); }},
    {"GroupSpansFewerPolygons", [](SampleFile& f) { f.Set(f.Object(1, 28), f.P_(14)); }},
    {"GroupSpansAnEarlierObjectsVertices", [](SampleFile& f) { f.Set(f.Object(1, 12), f.V_(0)); }},
    {"MemberNotLinkedToItsGroup", [](SampleFile& f) { f.Set(f.Object(3, 40), 0); }},
    {"MemberLinkedToAMesh", [](SampleFile& f) { f.Set(f.Object(2, 40), f.O_(0)); }},
    {"LoneMeshLinkedToAGroup", [](SampleFile& f) { f.Set(f.Object(0, 40), f.O_(1)); }},
    {"GroupInsideAGroup", [](SampleFile& f) { f.Set(f.Object(3, 48), KindGroup); }},
    {"AllObjectsSpansTooFewPolygons", [](SampleFile& f) { f.Set(f.Object(5, 28), f.P_(14)); }},
    {"AllObjectsStartsAtALaterObject", [](SampleFile& f) { f.Set(f.Object(5, 8), f.O_(1)); }},
    // Polygons whose owner or corners disagree with the ranges.
    {"OwnerIsAnotherMesh", [](SampleFile& f) { f.Set(f.Polygon(3, 40), f.O_(3)); }},
    {"OwnerIsTheGroup", [](SampleFile& f) { f.Set(f.Polygon(7, 40), f.O_(1)); }},
    {"CornerInAnotherObject", [](SampleFile& f) { f.Set(f.Polygon(2, 52), f.V_(10)); }},
    {"FourthCornerInAnotherObject", [](SampleFile& f) { f.Set(f.Polygon(12, 64), f.V_(3)); }},
    // Floats that are not finite, in every record and in the header.
    {"LightAtInfinity", [](SampleFile& f) { f.SetFloat(8, INFINITY); }},
    {"LightNaN", [](SampleFile& f) { f.SetFloat(0, NAN); }},
    {"PositionNaN", [](SampleFile& f) { f.SetFloat(f.Vertex(5, 28), NAN); }},
    {"PositionInfinite", [](SampleFile& f) { f.SetFloat(f.Vertex(19, 36), -INFINITY); }},
    {"VertexNormalInfinite", [](SampleFile& f) { f.SetFloat(f.Vertex(5, 8), INFINITY); }},
    {"VertexLightNaN", [](SampleFile& f) { f.SetFloat(f.Vertex(5, 4), NAN); }},
    {"CentroidInfinite", [](SampleFile& f) { f.SetFloat(f.Polygon(4, 4), INFINITY); }},
    {"EyeDistanceNaN", [](SampleFile& f) { f.SetFloat(f.Polygon(4, 16), NAN); }},
    {"FlatLightInfinite", [](SampleFile& f) { f.SetFloat(f.Polygon(4, 24), INFINITY); }},
    {"NormalNaN", [](SampleFile& f) { f.SetFloat(f.Polygon(15, 36), NAN); }},
    {"CentreInfinite", [](SampleFile& f) { f.SetFloat(f.Object(0, 16), INFINITY); }},
    {"GroupCentreNaN", [](SampleFile& f) { f.SetFloat(f.Object(1, 24), NAN); }},
    {"AxisBNaN", [](SampleFile& f) { f.SetFloat(f.Object(3, 52), NAN); }},
    {"AxisCInfinite", [](SampleFile& f) { f.SetFloat(f.Object(5, 72), -INFINITY); }},
    // Places so far out that squares of distances would overflow while drawing or editing.
    {"PositionBeyondTheCoordinateLimit", [](SampleFile& f) { f.SetFloat(f.Vertex(7, 32), 1e30f); }},
    {"CentroidBeyondTheCoordinateLimit", [](SampleFile& f) { f.SetFloat(f.Polygon(9, 4), -2e9f); }},
    {"CentreBeyondTheCoordinateLimit", [](SampleFile& f) { f.SetFloat(f.Object(3, 20), 3e38f); }},
    {"LightBeyondTheCoordinateLimit", [](SampleFile& f) { f.SetFloat(4, -1e10f); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProjectFileRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Axes and the scene's range

struct AxisCase {
  const char* name;
  std::array<float, 3> stored, loaded;
};
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class ProjectFileAxisTest : public ProjectFileTest, public ::testing::WithParamInterface<AxisCase> {};

// An axis far from unit length (only an edited file holds one) is made unit, keeping its
// direction, for axis B and axis C alike; a unit axis keeps its bytes and a zero axis stays.
TEST_P(ProjectFileAxisTest, Read_MakesAnAxisFarFromUnitLengthUnit) {
  const AxisCase& c = GetParam();
  const int32_t o = saved->SystemObjectCount + 1;
  for (float* axis : {saved->ObjectTable[o].AxisB, saved->ObjectTable[o + 2].AxisC})
    std::copy(c.stored.begin(), c.stored.end(), axis);
  const std::string path = folder.File("axes.kvx");
  ASSERT_EQ(1, WriteProjectFile(*saved, path, kLight));
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(*loaded, path, light));
  for (const float* axis : {loaded->ObjectTable[o].AxisB, loaded->ObjectTable[o + 2].AxisC})
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(c.loaded[k], axis[k]) << k;
  // Everything else comes back as it was saved.
  for (float* axis : {saved->ObjectTable[o].AxisB, saved->ObjectTable[o + 2].AxisC})
    std::copy(c.loaded.begin(), c.loaded.end(), axis);
  for (float* axis : {loaded->ObjectTable[o].AxisB, loaded->ObjectTable[o + 2].AxisC})
    std::copy(c.loaded.begin(), c.loaded.end(), axis);
  ExpectSameUserTables(*saved, *loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileAxisTest,
    ::testing::Values(AxisCase{"Huge", {1e30f, 0, 0}, {1, 0, 0}},
                      AxisCase{"HugeSlanted", {-3e37f, 4e37f, 0}, {-0.6f, 0.8f, 0}},
                      AxisCase{"Tiny", {0, 3e-30f, 4e-30f}, {0, 0.6f, 0.8f}},
                      AxisCase{"Subnormal", {0, 0, 1e-44f}, {0, 0, 1}},
                      AxisCase{"Long", {0, 2, 0}, {0, 1, 0}},
                      AxisCase{"NearUnitKeptAsStored", {0, 1.0005f, 0}, {0, 1.0005f, 0}},
                      AxisCase{"ZeroKept", {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the reader would refuse is never written: the save fails with ERANGE, makes no file and
// leaves an existing one as it was.
TEST_F(ProjectFileTest, Write_RefusesWhatTheReaderWouldRefuse) {
  const int32_t v = saved->SystemVertexCount + 1, p = saved->SystemPolygonCount + 1;
  const int32_t o = saved->SystemObjectCount + 1;
  const std::function<void(Scene&, float*)> damages[] = {
      [&](Scene& s, float*) { s.VertexTable[v].Position[1] = 2e9f; },
      [&](Scene& s, float*) { s.PolygonTable[p].Centroid[2] = -1.5e9f; },
      [&](Scene& s, float*) { s.ObjectTable[o].Centre[0] = std::numeric_limits<float>::infinity(); },
      [&](Scene& s, float*) { s.ObjectTable[o].AxisB[0] = std::nanf(""); },
      [&](Scene&, float* light) { light[2] = 1.01e9f; },
  };
  WriteBytes(folder.File("kept.kvx"), {'o', 'l', 'd'});
  for (size_t k = 0; k < std::size(damages); ++k) {
    Scene s = *saved;
    float light[3] = {kLight[0], kLight[1], kLight[2]};
    damages[k](s, light);
    errno = 0;
    EXPECT_EQ(0, WriteProjectFile(s, folder.File("new.kvx"), light)) << k;
    EXPECT_EQ(ERANGE, errno) << k;
    EXPECT_EQ(0, WriteProjectFile(s, folder.File("kept.kvx"), light)) << k;
  }
  EXPECT_EQ(std::vector<uint8_t>({'o', 'l', 'd'}), ReadBytes(folder.File("kept.kvx")));
  EXPECT_EQ(std::vector<std::string>{"kept.kvx"}, folder.Entries());
  // The bound itself is inside: such a file is written and read back.
  saved->VertexTable[v].Position[0] = -CoordinateLimit;
  ASSERT_EQ(1, WriteProjectFile(*saved, folder.File("edge.kvx"), kLight));
  float light[3];
  EXPECT_EQ(1, ReadProjectFile(*loaded, folder.File("edge.kvx"), light));
}

}  // namespace
