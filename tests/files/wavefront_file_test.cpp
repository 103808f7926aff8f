/*
 * Checks the Wavefront text writer against one scene that the fixture builds fresh for each test.
 * It covers the exact output, the replacement of an existing file, and failure when the target
 * folder is missing. Objects are appended in the order of the calls in SetUp, so the object
 * indices, which become group names, and the vertex numbers follow from that order.
 */
#include "files/wavefront_file.h"

#include <gtest/gtest.h>

#include "files_fixtures.h"

namespace {

// Appends one mesh object holding the given corners and a single polygon. Corner numbers count
// from this object's first vertex, and d = 0 makes a triangle.
void AddVertexObject(Scene& s, std::initializer_list<std::array<float, 3>> corners, int32_t a,
                     int32_t b, int32_t c, int32_t d) {
  BeginObject(s, KindMesh, 0);
  for (const auto& p : corners) AddVertex(s, p[0], p[1], p[2]);
  AddPolygon(s, a, b, c, d, 1, 1);
  EndObject(s, KindMesh, 1);
}

// Behind the test prefix: a group (user object 1) of a triangle (2) and a quadrilateral (3), a
// joint link (4) and the all-objects container (5). The quadrilateral holds the widest place a
// scene can hold (the range's bound), which the writer must not shorten or round.
class WavefrontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTestPrefix(*s);
    BeginObject(*s, KindGroup, 1);
    AddVertexObject(*s, {{1, 2, 3}, {4.5f, -5.25f, 6}, {0, 0, 0}}, 1, 2, 3, 0);
    AddVertexObject(*s,
                    {{-0.5f, 0.125f, 1e7f}, {16777216.0f, -16777216.0f, 0.1f}, {-CoordinateLimit, 0, -1},
                     {2, 2, 2}},
                    1, 2, 3, 4);
    EndObject(*s, KindGroup, 0);
    AddVertexObject(*s, {{7, 8, 9}, {7, 9, 9}, {8, 8, 9}}, 1, 3, 2, 0);
    // Retypes the object just built; the expected text still lists its face under group 4.
    s->ObjectTable[s->ObjectCount].Kind = KindJointLink;
    AllObjects(*s);
  }
  std::unique_ptr<Scene> s = NewScene();
  ScratchFolder folder;
};

// Each user vertex prints with six decimals, and each object prints as "g" plus its index. Corners
// come out reversed: the quadrilateral's vertices 4..7 appear as "f  7 6 5 4".
TEST_F(WavefrontFileTest, Write_ListsUserVerticesThenOneGroupPerMeshWithReversedCorners) {
  const std::string path = folder.File("scene.obj");
  ASSERT_EQ(1, WriteWavefrontFile(*s, path));
  EXPECT_EQ(
      "v  1.000000 2.000000 3.000000\r\n"
      "v  4.500000 -5.250000 6.000000\r\n"
      "v  0.000000 0.000000 0.000000\r\n"
      "v  -0.500000 0.125000 10000000.000000\r\n"
      "v  16777216.000000 -16777216.000000 0.100000\r\n"
      "v  -1000000000.000000 0.000000 -1.000000\r\n"
      "v  2.000000 2.000000 2.000000\r\n"
      "v  7.000000 8.000000 9.000000\r\n"
      "v  7.000000 9.000000 9.000000\r\n"
      "v  8.000000 8.000000 9.000000\r\n"
      "\r\ng 2\r\n"
      "f  3 2 1\r\n"
      "\r\ng 3\r\n"
      "f  7 6 5 4\r\n"
      "\r\ng 4\r\n"
      "f  9 10 8\r\n",
      ReadText(path));
}

// The 5000-byte old file must be replaced from its first byte, and afterwards the folder must list
// only the target.
TEST_F(WavefrontFileTest, Write_ReplacesAnExistingFileWithoutLeavingTemporaries) {
  const std::string path = folder.File("scene.obj");
  WriteBytes(path, std::vector<uint8_t>(5000, 'x'));
  ASSERT_EQ(1, WriteWavefrontFile(*s, path));
  EXPECT_EQ(0u, ReadText(path).find("v  1.000000 2.000000 3.000000\r\n"));
  EXPECT_EQ(std::vector<std::string>{"scene.obj"}, folder.Entries());
}

// The writer returns 0 and creates nothing in the scratch folder.
TEST_F(WavefrontFileTest, Write_IntoAMissingFolderFails) {
  EXPECT_EQ(0, WriteWavefrontFile(*s, folder.File("missing/scene.obj")));
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
