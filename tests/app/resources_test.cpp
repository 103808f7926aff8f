/*
 * Checks the application's resource tables against fixed expectations: the string table looked up
 * by id, the main menu walked in order and split into popup titles, separators and command items,
 * the starting greyed and checked flags, exact menu texts, and the Ctrl accelerators. The tables
 * are read only through LoadString, MainMenu and Accelerators, so no editor or platform is
 * created.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/resources.h"

TEST(Resources, StringTableHoldsTheSevenMessages) {
  EXPECT_STREQ(LoadString(StrConfirmDeleteAll),
               "Are you sure you want to delete all object(s) in your scene?");
  EXPECT_STREQ(LoadString(StrSaveChanges), "Save changes to untitled?");
  EXPECT_STREQ(LoadString(StrDropSingleFile), "Please drag and drop a single file.");
  // Ids 1 to 7 must each give a text of more than 20 characters; 0 and 8 lie just outside and must
  // give an empty string.
  for (int32_t id = 1; id <= 7; ++id) EXPECT_GT(std::string(LoadString(id)).size(), 20u) << id;
  EXPECT_STREQ(LoadString(0), "");
  EXPECT_STREQ(LoadString(8), "");
}

TEST(Resources, MainMenuHasEveryCommandOnceInMenuOrder) {
  const std::vector<int32_t> expected = {
      CmdNew, CmdOpen, CmdSaveAs, CmdSaveImage, CmdExportWavefront, CmdExportStl, CmdExport3mf,
      CmdExportGltf, CmdImportMesh, CmdExit,
      CmdUndo, CmdSelectAll, CmdDeselectAll, CmdChooseCustomColor, CmdHighlightSelection,
      CmdPaintPolygonFace, CmdPickColor, CmdPositionLight, CmdSnapToGrid,
      CmdWireframeOrthogonal, CmdWireframePerspective, CmdFlatShading, CmdGouraudShading,
      CmdPhongShading, CmdResetView, CmdHelpTopics, CmdUserGuide, CmdAbout};
  std::vector<int32_t> items;
  std::vector<std::string> titles;
  int32_t separators = 0;
  // An entry with Popup set is a title; otherwise a null Text marks a separator and anything else
  // is a command, so items keep the menu's flattened order.
  for (const MenuEntry& m : MainMenu()) {
    if (m.Popup) titles.push_back(m.Text);
    else if (m.Text == nullptr) ++separators;
    else items.push_back(m.Id);
  }
  EXPECT_EQ(items, expected);
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Interactions", "&Render", "&Help"}));
  EXPECT_EQ(separators, 6);
}

TEST(Resources, OnlyUndoStartsGreyedAndOnlyHighlightStartsChecked) {
  for (const MenuEntry& m : MainMenu()) {
    // Every entry, titles and separators included, is checked, so a flag set anywhere else fails.
    EXPECT_EQ(m.Greyed, m.Id == CmdUndo) << m.Id;
    EXPECT_EQ(m.Checked, m.Id == CmdHighlightSelection) << m.Id;
  }
}

TEST(Resources, MenuTextsCarryMnemonicsAndShortcutTexts) {
  std::set<std::string> texts;
  for (const MenuEntry& m : MainMenu())
    if (m.Text != nullptr) texts.insert(m.Text);
  // The texts must match exactly, including the tab and the shortcut after it.
  for (const char* t : {"&Save As...\tCtrl+S", "&Undo\tCtrl+Z", "&Gourand Shading", "E&xit",
                        "&Export as Wavefront file...", "&About Kelvane"})
    EXPECT_TRUE(texts.count(t)) << t;
}

TEST(Resources, SixCtrlAcceleratorsAndNoPlainSave) {
  // Comparing sets ignores the order in which Accelerators lists the pairs.
  std::set<std::pair<char, int32_t>> keys;
  for (const Accelerator& a : Accelerators()) keys.insert({a.Key, a.Command});
  EXPECT_EQ(keys, (std::set<std::pair<char, int32_t>>{{'A', CmdSelectAll},
                                                      {'D', CmdDeselectAll},
                                                      {'N', CmdNew},
                                                      {'O', CmdOpen},
                                                      {'S', CmdSaveAs},
                                                      {'Z', CmdUndo}}));
}
