// The folders file dialogs start in: sorted by kind of file, remembered per kind for the run.
#include <gtest/gtest.h>

#include "app/dialog_folders.h"
#include "app/file_flows.h"
#include "app_fixtures.h"

namespace {

struct KindCase {
  const char* pattern;
  bool save;
  FileKind kind;
};

}  // namespace

TEST(DialogFolders, KindFollowsWhatTheDialogAsksFor) {
  const KindCase cases[] = {
      {"*.kvx", false, FileKindProjects},     {"*.kvx", true, FileKindProjects},
      {"*.bmp", true, FileKindImages},        {"*.png", true, FileKindImages},
      {"*.obj", true, FileKindExports},       {"*.stl", true, FileKindExports},
      {"*.3mf", true, FileKindExports},       {"*.stl;*.obj", false, FileKindImports},
      {"*.obj;*.stl", false, FileKindImports}, {"*.kvxz", true, FileKindExports},
      {"*.bmpx", true, FileKindExports},      {"*.stl;*.kvx", false, FileKindProjects},
  };
  for (const KindCase& c : cases) {
    const FileDialogRequest request{"name", c.pattern, "", 0};
    EXPECT_EQ(FileDialogKind(request, c.save), c.kind) << c.pattern << " save " << c.save;
  }
}

TEST(DialogFolders, EachKindRemembersItsOwnLastFolder) {
  DialogFolders folders{"/home/u/Documents"};
  for (int32_t k = FileKindProjects; k <= FileKindImports; ++k)
    EXPECT_EQ(DialogStartFolder(folders, FileKind(k)), "/home/u/Documents");

  RememberDialogFolder(folders, FileKindImages, "/tmp/pictures/view.bmp");
  RememberDialogFolder(folders, FileKindExports, "/srv/print/part.stl");
  EXPECT_EQ(DialogStartFolder(folders, FileKindImages), "/tmp/pictures");
  EXPECT_EQ(DialogStartFolder(folders, FileKindExports), "/srv/print");
  EXPECT_EQ(DialogStartFolder(folders, FileKindProjects), "/home/u/Documents");
  EXPECT_EQ(DialogStartFolder(folders, FileKindImports), "/home/u/Documents");

  // The latest choice wins; a bare name names no folder and keeps the last one.
  RememberDialogFolder(folders, FileKindImages, "/tmp/other/view2.bmp");
  RememberDialogFolder(folders, FileKindImages, "view3.bmp");
  EXPECT_EQ(DialogStartFolder(folders, FileKindImages), "/tmp/other");
}

// Every file dialog the editor opens, by the command that opens it, sorts into its kind.
TEST_F(EditorTest, EditorFileDialogsSortIntoTheirKinds) {
  Insert(1300);  // the exports and Save As want something to write
  struct CommandCase {
    int32_t command;
    bool save;
    FileKind kind;
  };
  const CommandCase cases[] = {{CmdSaveAs, true, FileKindProjects},
                               {CmdSaveImage, true, FileKindImages},
                               {CmdExportWavefront, true, FileKindExports},
                               {CmdExportStl, true, FileKindExports}};
  for (const CommandCase& c : cases) {
    platform.SaveDialogs.clear();
    E().Command(c.command);
    ASSERT_EQ(platform.SaveDialogs.size(), 1u) << c.command;
    EXPECT_EQ(FileDialogKind(platform.SaveDialogs[0], true), c.kind) << c.command;
  }
  E().Modified = 0;
  E().Command(CmdOpen);
  ASSERT_EQ(platform.OpenDialogs.size(), 1u);
  EXPECT_EQ(FileDialogKind(platform.OpenDialogs[0], false), FileKindProjects);
}
