// kelvane-cli against the editor: what `build` places and what `boolean` combines must equal what
// the editor's own commands, transforms and Boolean pick give for the same input; the desktop's
// Export STL item writes what `export-stl` writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/file_flows.h"
#include "editing_fixtures.h"
#include "files/project_file.h"
#include "primitives/system_objects.h"
#include "scene/lifecycle.h"
#include "support/file_fixtures.h"

namespace {

// What the user part of a scene is made of: positions, polygon corners and colours, object ranges,
// kinds, pivots and frames. View data (screen positions, light, draw order) is left out.
struct SceneGeometry {
  std::vector<float> floats;
  std::vector<int32_t> ints;
  bool operator==(const SceneGeometry&) const = default;
};

SceneGeometry GeometryOf(const Scene& s) {
  SceneGeometry g;
  g.ints = {s.VertexCount, s.PolygonCount, s.ObjectCount};
  for (int32_t v = s.SystemVertexCount + 1; v <= s.VertexCount; ++v)
    g.floats.insert(g.floats.end(), s.VertexTable[v].Position, s.VertexTable[v].Position + 3);
  for (int32_t p = s.SystemPolygonCount + 1; p <= s.PolygonCount; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    g.ints.insert(g.ints.end(), {q.V1, q.V2, q.V3, q.V4, q.Red, q.Green, q.Blue, q.Owner});
  }
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    const SceneObject& r = s.ObjectTable[o];
    g.ints.insert(g.ints.end(), {r.Kind, r.GroupLink, r.Closed, r.FirstVertex, r.LastVertex,
                                 r.FirstPolygon, r.LastPolygon, r.FirstObject, r.LastObject});
    g.floats.insert(g.floats.end(), r.Centre, r.Centre + 3);
    g.floats.insert(g.floats.end(), r.AxisB, r.AxisB + 3);
    g.floats.insert(g.floats.end(), r.AxisC, r.AxisC + 3);
  }
  return g;
}

SceneGeometry GeometryOfFile(const std::string& path) {
  auto s = std::make_unique<Scene>();
  BuildStartupScene(*s);
  float light[3];
  EXPECT_EQ(1, ReadProjectFile(*s, path, light)) << path;
  return GeometryOf(*s);
}

// [SECTION] build placement

struct PlacementCase {
  const char* name;
  const char* placement;
  int32_t id;
  float move[3], turn[3], scale;
  int32_t colour[3];  // red, green, blue; -1 keeps the build colour
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class BuildPlacement : public EditingTest, public ::testing::WithParamInterface<PlacementCase> {};

// The editor inserts the primitive through its command, then scales, turns (world x, y, z about
// the pivot), moves and paints the selection with its scene operations.
TEST_P(BuildPlacement, EqualsTheEditorsCommandFollowedByItsTransforms) {
  const PlacementCase& c = GetParam();
  ScratchFolder folder;
  const CliResult r = RunCli(folder, {"build", "p.kvx", "1500", c.placement});
  ASSERT_EQ(0, r.status) << r.err;

  Insert(1500);
  Insert(c.id);
  const int32_t g = E().Selection.group;
  const Vec4 pivotBefore = Centre(g);
  ScaleObject(E().Model, g, c.scale, c.scale, c.scale);
  RotateObject(E().Model, g, c.turn[0], 0, 1, 0, 0);
  RotateObject(E().Model, g, c.turn[1], 0, 0, 1, 0);
  RotateObject(E().Model, g, c.turn[2], 0, 0, 0, 1);
  TranslateObject(E().Model, g, c.move[0], c.move[1], c.move[2]);
  if (c.colour[0] >= 0) SetObjectColour(E().Model, g, c.colour[0], c.colour[1], c.colour[2]);
  AllObjects(E().Model);
  EXPECT_TRUE(GeometryOf(E().Model) == GeometryOfFile(folder.File("p.kvx")));

  // Independently of the operations: the pivot moved by exactly the given offset.
  const Vec4 pivot = Centre(g);
  EXPECT_NEAR(pivot.x - pivotBefore.x, c.move[0], 1e-4);
  EXPECT_NEAR(pivot.y - pivotBefore.y, c.move[1], 1e-4);
  EXPECT_NEAR(pivot.z - pivotBefore.z, c.move[2], 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildPlacement,
    ::testing::Values(
        PlacementCase{"Plain", "1300", 1300, {0, 0, 0}, {0, 0, 0}, 1, {-1, -1, -1}},
        PlacementCase{"Moved", "1300@50,-20.5,10", 1300, {50, -20.5f, 10}, {0, 0, 0}, 1, {-1, -1, -1}},
        PlacementCase{"TurnedAboutEachAxis", "1200~30,45,60", 1200, {0, 0, 0}, {30, 45, 60}, 1, {-1, -1, -1}},
        PlacementCase{"Scaled", "1600*1.5", 1600, {0, 0, 0}, {0, 0, 0}, 1.5f, {-1, -1, -1}},
        PlacementCase{"Coloured", "1101#ff8001", 1101, {0, 0, 0}, {0, 0, 0}, 1, {255, 128, 1}},
        PlacementCase{"Everything", "1300@50,0,-30~10,20,30*0.5#00ff00", 1300, {50, 0, -30}, {10, 20, 30}, 0.5f, {0, 255, 0}},
        PlacementCase{"PartsInAnyOrder", "1300#00ff00*0.5~10,20,30@50,0,-30", 1300, {50, 0, -30}, {10, 20, 30}, 0.5f, {0, 255, 0}},
        PlacementCase{"JointGroupAsAWhole", "900@-100,40,0~0,0,-90*0.8#102030", 900, {-100, 40, 0}, {0, 0, -90}, 0.8f, {16, 32, 48}}),
    [](const auto& info) { return std::string(info.param.name); });

// A quarter turn about z takes the cube's right face (+x) to the top, about its own pivot.
TEST_F(EditingTest, BuildTurnIsAboutTheWorldAxisThroughThePivot) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "t.kvx", "1300@100,0,0~0,0,90"}).status);
  auto s = std::make_unique<Scene>();
  BuildStartupScene(*s);
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(*s, folder.File("t.kvx"), light));
  const int32_t cube = s->SystemObjectCount + 1;
  const ObjectBox box = ObjectBounds(*s, cube);
  EXPECT_NEAR(box.xMin, 125, 1e-3);
  EXPECT_NEAR(box.xMax, 225, 1e-3);
  EXPECT_NEAR(box.yMin, 156.5, 1e-3);
  EXPECT_NEAR(box.yMax, 256.5, 1e-3);
  const Vec4 b = ObjectAxis(*s, cube, 2);
  EXPECT_NEAR(b.x, -1, 1e-6);  // axis B (was up) now points to -x
  EXPECT_NEAR(b.y, 0, 1e-6);
}

// [SECTION] boolean

struct BooleanCase {
  const char* name;
  const char* op;
  int32_t command;
  int32_t a, b;  // object numbers
};
void PrintTo(const BooleanCase& c, std::ostream* os) { *os << c.name; }

class BooleanLikeTheEditor : public EditingTest, public ::testing::WithParamInterface<BooleanCase> {};

// The editor opens the same project, takes operand A from the context menu command and picks
// operand B in the view.
TEST_P(BooleanLikeTheEditor, SavesTheEditorsResultForTheSameOperands) {
  const BooleanCase& c = GetParam();
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "two.kvx", "1300~0,30,0", "1500@40,30,20*0.8"}).status);
  const CliResult r =
      RunCli(folder, {"boolean", "two.kvx", c.op, std::to_string(c.a), std::to_string(c.b), "out.kvx"});
  ASSERT_EQ(0, r.status) << r.err;

  E().DropFiles({folder.File("two.kvx")});
  const int32_t a = E().Model.SystemObjectCount + c.a;
  const int32_t b = E().Model.SystemObjectCount + c.b;
  const ClientPoint onB = PointOn(b);
  E().Selection = SelectionRecord{a, 0, a, KindMesh};
  E().Command(c.command);
  Click(onB.X, onB.Y);
  ASSERT_TRUE(platform.Messages.empty());
  AllObjects(E().Model);
  const SceneGeometry editor = GeometryOf(E().Model);
  EXPECT_GT(editor.ints[1], E().Model.SystemPolygonCount) << "the result has polygons";
  EXPECT_TRUE(editor == GeometryOfFile(folder.File("out.kvx")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BooleanLikeTheEditor,
    ::testing::Values(BooleanCase{"Difference", "difference", CmdBooleanDifference, 1, 2},
                      BooleanCase{"DifferenceTheOtherWay", "difference", CmdBooleanDifference, 2, 1},
                      BooleanCase{"Intersection", "intersection", CmdBooleanIntersection, 1, 2},
                      BooleanCase{"Union", "union", CmdBooleanUnion, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Export STL in the desktop

TEST_F(EditingTest, ExportStlAsksForAnStlNameAndWritesWhatTheCommandLineWrites) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "c.kvx", "1300", "1103@-60,0,0"}).status);
  ASSERT_EQ(0, RunCli(folder, {"export-stl", "c.kvx", "cli.stl"}).status);
  E().DropFiles({folder.File("c.kvx")});
  platform.SaveAnswers.push_back(folder.File("editor.stl"));
  E().Command(CmdExportStl);
  ASSERT_EQ(1u, platform.SaveDialogs.size());
  EXPECT_EQ("STL File (.stl)", platform.SaveDialogs[0].FilterName);
  EXPECT_EQ("*.stl", platform.SaveDialogs[0].FilterPattern);
  EXPECT_EQ("stl", platform.SaveDialogs[0].DefaultExtension);
  EXPECT_TRUE(platform.Messages.empty());
  const std::vector<uint8_t> written = ReadBytes(folder.File("editor.stl"));
  EXPECT_EQ(84u + 50u * (12u + 4u), written.size());
  EXPECT_TRUE(written == ReadBytes(folder.File("cli.stl")));
}

TEST_F(EditingTest, ExportStlOnAnEmptySceneAsksNothingAndAFailedSaveShowsTheSaveMessage) {
  E().Command(CmdExportStl);
  EXPECT_TRUE(platform.SaveDialogs.empty());
  InsertCube();
  platform.SaveAnswers.push_back(std::string("/nonexistent-folder/x.stl"));
  E().Command(CmdExportStl);
  ASSERT_EQ(1u, platform.Messages.size());
  EXPECT_EQ(LoadString(StrSaveFailed), platform.Messages[0].Text);
  EXPECT_EQ(IconWarning, platform.Messages[0].Icon);
}

}  // namespace
