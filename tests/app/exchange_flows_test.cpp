// The exchange formats on the desktop: Export 3MF... and Export glTF... write what the command
// line writes, Import Mesh... adds the file's objects and selects the last (or names the refused
// file and changes nothing), and Save Image... writes PNG for a ".png" name.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "app/file_formats.h"
#include "app_fixtures.h"
#include "files/stl_file.h"
#include "files/threemf_file.h"
#include "scene/lifecycle.h"
#include "support/file_fixtures.h"
#include "support/mesh_fixtures.h"

namespace {

class ExchangeFlows : public EditorTest {};

// One export: its menu command, its command-line name, and what its save dialog must offer. The
// extension is given without the dot.
struct ExportCase {
  int32_t Command;
  const char* CliName;
  const char* FilterName;
  const char* Pattern;
  const char* Extension;
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.CliName; }

class ExportFlow : public EditorTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportFlow, AsksForItsKindOfNameAndWritesWhatTheCommandLineWrites) {
  const ExportCase& c = GetParam();
  ScratchFolder folder;
  // The scene is built and exported by the command line first, so the editor's file can be
  // compared byte for byte with cli.<extension>.
  ASSERT_EQ(0, RunCli(folder, {"build", "c.kvx", "1300#ff8000", "1103@-60,0,0"}).status);
  const std::string cli = std::string("cli.") + c.Extension;
  ASSERT_EQ(0, RunCli(folder, {c.CliName, "c.kvx", cli}).status);
  // The editor loads the same scene file by a drop, so both exports start from one scene.
  E().DropFiles({folder.File("c.kvx")});
  const std::string mine = folder.File(std::string("editor.") + c.Extension);
  // The queued answer is what the next save dialog returns.
  platform.SaveAnswers.push_back(mine);
  E().Command(c.Command);
  ASSERT_EQ(1u, platform.SaveDialogs.size());
  EXPECT_EQ(c.FilterName, platform.SaveDialogs[0].FilterName);
  EXPECT_EQ(c.Pattern, platform.SaveDialogs[0].FilterPattern);
  EXPECT_EQ(c.Extension, platform.SaveDialogs[0].DefaultExtension);
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_FALSE(ReadBytes(mine).empty());
  EXPECT_TRUE(ReadBytes(mine) == ReadBytes(folder.File(cli)));
  // A failed save shows the save message.
  platform.SaveAnswers.push_back(std::string("/nonexistent-folder/x.") + c.Extension);
  E().Command(c.Command);
  ASSERT_EQ(1u, platform.Messages.size());
  EXPECT_EQ(LoadString(StrSaveFailed), platform.Messages[0].Text);
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, ExportFlow,
    ::testing::Values(
        ExportCase{CmdExport3mf, "export-3mf", "3MF File (.3mf)", "*.3mf", "3mf"},
        ExportCase{CmdExportGltf, "export-glb", "glTF Binary File (.glb)", "*.glb", "glb"},
        ExportCase{CmdExportStl, "export-stl", "STL File (.stl)", "*.stl", "stl"},
        ExportCase{CmdExportWavefront, "export-obj", "Wavefront File (.obj)", "*.obj", "obj"}),
    [](const auto& info) { return std::string(info.param.Extension); });

// With no objects, neither export opens a save dialog.
TEST_F(ExchangeFlows, ExportsOfAnEmptySceneAskNothing) {
  for (int32_t command : {CmdExport3mf, CmdExportGltf}) E().Command(command);
  EXPECT_TRUE(platform.SaveDialogs.empty());
}

TEST_F(ExchangeFlows, ImportMeshAddsTheFilesObjectsSelectsTheLastAndMarksTheSceneModified) {
  Insert(1500);
  // Modified is cleared so that the check below shows it was the import that set it.
  E().Modified = 0;
  const int32_t before = E().Model.ObjectCount;
  // A 3MF file of two objects, written from another scene.
  Scene other;
  AddTestBox(other, {0, 0, 0}, {10, 20, 30});
  // The second box starts at x = 50. Its first vertex is read below to show the import moved
  // nothing.
  AddTestBox(other, {50, 0, 0}, {60, 20, 30});
  ScratchFolder folder;
  ASSERT_EQ(1, WriteThreeMfFile(other, folder.File("two.3mf")));
  platform.OpenAnswers.push_back(folder.File("two.3mf"));
  E().Command(CmdImportMesh);
  ASSERT_EQ(1u, platform.OpenDialogs.size());
  EXPECT_EQ("*.stl *.obj *.3mf", platform.OpenDialogs[0].FilterPattern);
  EXPECT_NE(0u, platform.OpenDialogs[0].Flags & FileMustExist);
  EXPECT_TRUE(platform.Messages.empty());
  ASSERT_EQ(before + 2, E().Model.ObjectCount);
  // The imported objects are numbered on from `before`, so the last one is before + 2.
  const SceneObject& last = E().Model.ObjectTable[before + 2];
  EXPECT_EQ(KindMesh, last.Kind);
  EXPECT_EQ(1, last.Closed);
  EXPECT_FLOAT_EQ(50.0f, E().Model.VertexTable[last.FirstVertex].Position[0])
      << "left where the file put it";
  EXPECT_EQ(before + 2, E().Selection.object);
  EXPECT_EQ(before + 2, E().Selection.group);
  EXPECT_EQ(1, E().Modified);
  // Undo stays disabled after the import.
  EXPECT_FALSE(platform.MenuEnabled[CmdUndo]);
}

TEST_F(ExchangeFlows, ARefusedImportNamesTheFileAndChangesNothing) {
  Insert(1300);
  E().Modified = 0;
  const int32_t counts[3] = {E().Model.ObjectCount, E().Model.PolygonCount, E().Model.VertexCount};
  const SelectionRecord selection = E().Selection;
  ScratchFolder folder;
  WriteBytes(folder.File("bad.obj"), {'v', ' ', '1', '\n', 'f', ' ', '1', '\n'});
  platform.OpenAnswers.push_back(folder.File("bad.obj"));
  E().Command(CmdImportMesh);
  ASSERT_EQ(1u, platform.Messages.size());
  EXPECT_EQ(
      "Cannot import '" + folder.File("bad.obj") + "': line 1 is not a vertex of three numbers.",
      platform.Messages[0].Text);
  EXPECT_EQ(IconWarning, platform.Messages[0].Icon);
  EXPECT_EQ(counts[0], E().Model.ObjectCount);
  EXPECT_EQ(counts[1], E().Model.PolygonCount);
  EXPECT_EQ(counts[2], E().Model.VertexCount);
  EXPECT_EQ(selection.object, E().Selection.object);
  EXPECT_EQ(0, E().Modified);
  // A cancelled dialog does nothing at all.
  E().Command(CmdImportMesh);
  EXPECT_EQ(1u, platform.Messages.size());
  EXPECT_EQ(counts[0], E().Model.ObjectCount);
}

TEST_F(ExchangeFlows, SaveImageWritesPngForAPngNameAndBmpOtherwise) {
  Insert(1300);
  ScratchFolder folder;
  // Answers are used in order: the ".PNG" name, in upper case, first, then the ".bmp" name.
  platform.SaveAnswers.push_back(folder.File("view.PNG"));
  platform.SaveAnswers.push_back(folder.File("view.bmp"));
  E().Command(CmdSaveImage);
  E().Command(CmdSaveImage);
  EXPECT_TRUE(platform.Messages.empty());
  const std::vector<uint8_t> png = ReadBytes(folder.File("view.PNG"));
  const std::vector<uint8_t> bmp = ReadBytes(folder.File("view.bmp"));
  ASSERT_GE(png.size(), 8u);
  // PNG files start with an 8-byte signature and BMP files with "BM".
  EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
  ASSERT_GE(bmp.size(), 2u);
  EXPECT_EQ(0, std::memcmp(bmp.data(), "BM", 2));
}

// Every row of the table is reachable: each export's command is on the File menu and each CLI
// name is unique; the import rows share the one command.
TEST(FileFormatTable, ExportsHaveOwnCommandsAndImportsShareImportMesh) {
  std::set<int32_t> menu;
  for (const MenuEntry& m : MainMenu()) menu.insert(m.Id);
  std::set<std::string> cliNames;
  for (const FileFormat& f : FileFormats()) {
    EXPECT_TRUE(menu.count(f.Command)) << f.MenuText;
    if (f.Kind == FormatExport) {
      EXPECT_NE(nullptr, f.Write);
      // insert reports false for a name already in the set, which catches a duplicate command-line
      // name.
      EXPECT_TRUE(cliNames.insert(f.CliName).second) << f.CliName;
      // The lookup must return the table's own entry, not a copy.
      EXPECT_EQ(&f, FindExportFormat(f.Command));
    } else {
      EXPECT_EQ(CmdImportMesh, f.Command);
      EXPECT_NE(nullptr, f.Read);
      EXPECT_EQ(&f, FindImportFormat(std::string("x.") + f.Extension));
    }
  }
  // The extension match ignores case ("PART.STL" is found) but must be exact ("STLX" is not).
  EXPECT_EQ(nullptr, FindImportFormat("x.STLX"));
  EXPECT_NE(nullptr, FindImportFormat("PART.STL"));
}

}  // namespace
