// The user guide keeps up with the program: every menu item, context-menu item, primitive, mode
// and command-line command is named in it, read from the program's own tables at test time; every
// picture it shows is there and every picture there is shown; its event-script example runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "app/context_menu.h"
#include "app/editor.h"
#include "app/panel.h"
#include "app/resources.h"
#include "primitives/catalogue.h"
#include "support/file_fixtures.h"

namespace fs = std::filesystem;

namespace {

const fs::path GuideFolder = KELVANE_GUIDE;

// Runs of white space as one space, so that a name split over two lines of HTML still counts.
std::string CollapseSpaces(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// The text a reader sees: tags removed, the entities the guide uses decoded, spaces collapsed.
std::string VisibleText(const std::string& html) {
  std::string text = std::regex_replace(html, std::regex("<!--[\\s\\S]*?-->|<[^>]*>"), " ");
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&minus;", "-"},
      {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities)
    text = std::regex_replace(text, std::regex(entity), plain);
  return CollapseSpaces(text);
}

// A menu text as the user reads it: without the mnemonic marks and the shortcut after the tab.
std::string ShownName(const char* menuText) {
  std::string name = menuText;
  name = name.substr(0, name.find('\t'));
  std::erase(name, '&');
  return name;
}

class GuideContents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    html = ReadText(GuideFolder / "index.html");
    text = VisibleText(html);
  }
  static bool Names(const std::string& name) {
    return text.find(CollapseSpaces(name)) != std::string::npos;
  }
  static std::string html, text;
};
std::string GuideContents::html, GuideContents::text;

}  // namespace

TEST_F(GuideContents, NamesEveryMainMenuItemAndTitle) {
  ASSERT_GT(text.size(), 10000u);
  int32_t items = 0;
  for (const MenuEntry& entry : MainMenu()) {
    if (entry.Text == nullptr) continue;
    EXPECT_TRUE(Names(ShownName(entry.Text))) << ShownName(entry.Text);
    items += entry.Popup ? 0 : 1;
  }
  EXPECT_GE(items, 24);
}

TEST_F(GuideContents, NamesEveryContextMenuItemOfBothForms) {
  for (const int32_t allSelected : {0, 1})
    for (const PopupItem& item : ContextMenuItems(allSelected))
      if (!item.Separator) {
        EXPECT_TRUE(Names(item.Text)) << item.Text;
      }
}

TEST_F(GuideContents, NamesEveryPrimitiveOfTheCatalogue) {
  for (const CatalogueEntry& entry : CatalogueEntries())
    EXPECT_TRUE(Names(entry.MenuText)) << entry.MenuText;
}

TEST_F(GuideContents, NamesEveryModeByItsStatusLabel) {
  for (int32_t mode = ModeBooleanDifference; mode <= ModeTranslate; ++mode)
    if (const char* label = ModeLabel(mode)) {
      EXPECT_TRUE(Names(label)) << label;
    }
}

TEST_F(GuideContents, NamesEveryCommandLineCommand) {
  ScratchFolder folder;
  const CliResult help = RunCli(folder, {"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  // The help lists each command on a line of its own, indented by two spaces, after "commands:".
  std::istringstream lines(help.out.substr(help.out.find("commands:")));
  std::set<std::string> commands;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
    commands.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_GE(commands.size(), 9u);
  for (const std::string& command : commands)
    EXPECT_TRUE(Names("kelvane-cli " + command)) << command;
}

TEST_F(GuideContents, ShowsEveryPictureOfItsFolderAndOnlyThose) {
  std::set<std::string> shown;
  const std::regex image("<img [^>]*src=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), image); it != std::sregex_iterator();
       ++it)
    shown.insert((*it)[1]);
  std::set<std::string> present;
  for (const auto& file : fs::directory_iterator(GuideFolder / "pictures"))
    present.insert("pictures/" + file.path().filename().string());
  EXPECT_EQ(shown, present);
  for (const std::string& picture : present) {
    const std::vector<uint8_t> bytes = ReadBytes(GuideFolder / picture);
    ASSERT_GT(bytes.size(), 8u) << picture;
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG") << picture;
  }
}

TEST_F(GuideContents, LinksOnlyToItsOwnSections) {
  std::set<std::string> ids;
  const std::regex id(" id=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
    ids.insert((*it)[1]);
  const std::regex link("<a href=\"#([^\"]+)\"");
  int32_t links = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator();
       ++it, ++links)
    EXPECT_TRUE(ids.count((*it)[1])) << (*it)[1];
  EXPECT_GT(links, 20);
}

// The example of the event-script section does what the guide says it does.
TEST_F(GuideContents, EventScriptExampleRunsAndSavesTheMovedCube) {
  const std::smatch example = [] {
    std::smatch m;
    std::regex_search(html, m, std::regex("<pre id=\"script-example\">([^<]*)</pre>"));
    return m;
  }();
  ASSERT_FALSE(example.empty());
  ScratchFolder folder;
  std::ofstream(folder.File("example.kvs")) << example[1].str();
  const CliResult run = RunCli(folder, {"run", "--strict", "example.kvs"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"centre\":[125,206.5,0]"), std::string::npos) << run.out;
  const CliResult info = RunCli(folder, {"info", "cube.kvx"});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("\"centre\":[125,206.5,0]"), std::string::npos) << info.out;
}

// The build copies the guide again whenever one of its files changes: every file is listed.
TEST_F(GuideContents, BuildListsEveryFileOfTheGuide) {
  const std::string build = ReadText(GuideFolder / ".." / ".." / "src" / "qt" / "CMakeLists.txt");
  ASSERT_FALSE(build.empty());
  EXPECT_NE(build.find(" index.html"), std::string::npos);
  for (const auto& file : fs::directory_iterator(GuideFolder / "pictures")) {
    const std::string listed = "pictures/" + file.path().filename().string();
    EXPECT_NE(build.find(" " + listed), std::string::npos) << listed;
  }
}
