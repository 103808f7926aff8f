// The user guide's places: found beside the program or in its installation, opened by Help > User
// Guide, and a message when it cannot be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/user_guide.h"
#include "app_fixtures.h"
#include "support/file_fixtures.h"

namespace fs = std::filesystem;

namespace {

// A program folder bin/ inside a scratch folder that stands for an installation prefix.
class GuideFolders : public EditorTest {
 protected:
  // Calls the base SetUp before making root/bin, the folder each test treats as where the program
  // lives.
  void SetUp() override {
    EditorTest::SetUp();
    fs::create_directories(root / "bin");
  }

  static void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The temporary stream writes and closes at the end of the statement, so the file is on disk
    // when the next line looks for it.
    std::ofstream(file) << "<html></html>";
  }

  ScratchFolder scratch;
  // Declared after scratch, so it is initialised from an already constructed ScratchFolder;
  // members are built in declaration order.
  fs::path root = scratch.Path();
};

}  // namespace

TEST_F(GuideFolders, FindsTheCopyBesideTheProgramFirstThenTheInstalledOne) {
  const std::string bin = (root / "bin").string();
  // A bare program folder and an empty folder string both give the empty string.
  EXPECT_EQ(FindUserGuide(bin), "");
  EXPECT_EQ(FindUserGuide(""), "");
  fs::create_directories(root / "bin" / "guide");  // a folder without its index is no guide
  EXPECT_EQ(FindUserGuide(bin), "");

  // The installed copy sits under share/doc/kelvane/guide of the folder above bin, and is found
  // once it exists.
  Touch(root / "share" / "doc" / "kelvane" / "guide" / "index.html");
  EXPECT_EQ(fs::path(FindUserGuide(bin)),
            (root / "share" / "doc" / "kelvane" / "guide" / "index.html").lexically_normal());
  Touch(root / "bin" / "guide" / "index.html");
  // Once both copies exist, the one beside the program wins.
  EXPECT_EQ(fs::path(FindUserGuide(bin)), root / "bin" / "guide" / "index.html");
}

TEST_F(GuideFolders, UserGuideCommandOpensTheGuideAndChangesNothingElse) {
  Touch(root / "bin" / "guide" / "index.html");
  platform.Folder = (root / "bin").string();
  const Image window = ClientPicture(E());
  E().Command(CmdUserGuide);
  // Expects exactly one open request, for the copy beside the program, with no message, no change
  // to the window and Modified still 0.
  ASSERT_EQ(platform.OpenedDocuments.size(), 1u);
  EXPECT_EQ(fs::path(platform.OpenedDocuments[0]), root / "bin" / "guide" / "index.html");
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(ClientPicture(E()).Bytes, window.Bytes);
  EXPECT_EQ(E().Modified, 0);
}

TEST_F(GuideFolders, UserGuideCommandSaysWhenTheGuideIsMissingOrCannotBeShown) {
  platform.Folder = (root / "bin").string();
  E().Command(CmdUserGuide);
  EXPECT_TRUE(platform.OpenedDocuments.empty());
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Text, UserGuideMissingMessage);
  EXPECT_EQ(platform.Messages[0].Caption, "Kelvane");
  EXPECT_EQ(platform.Messages[0].Icon, IconWarning);

  Touch(root / "bin" / "guide" / "index.html");
  // With DocumentsOpen false the open request is still recorded, and the test expects a message
  // naming that path with an OK button.
  platform.DocumentsOpen = false;
  platform.Messages.clear();
  E().Command(CmdUserGuide);
  EXPECT_EQ(platform.OpenedDocuments.size(), 1u);
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_NE(platform.Messages[0].Text.find(platform.OpenedDocuments[0]), std::string::npos);
  EXPECT_EQ(platform.Messages[0].Buttons, MessageOk);
}

TEST_F(EditorTest, HelpTopicsKeepsItsMessage) {
  E().Command(CmdHelpTopics);
  ASSERT_EQ(platform.Messages.size(), 1u);
  // Help Topics only shows this fixed message and opens no document.
  EXPECT_EQ(platform.Messages[0].Text, "Please see the HTML-based documentation for help topics.");
  EXPECT_TRUE(platform.OpenedDocuments.empty());
}
