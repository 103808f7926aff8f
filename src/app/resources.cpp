/*
 * Holds the editor's fixed resources as constant tables: the string table, the main menu and the
 * Ctrl accelerators, reached through LoadString, MainMenu and Accelerators. MainMenu builds its
 * list on the first call from kMainMenu, splicing one item per exchange-format command from
 * FileFormats() in after Save Image. It keeps that list in a function-local static, so the
 * returned span stays valid for the rest of the program.
 */
#include "app/resources.h"

#include <vector>

#include "app/file_formats.h"

namespace {

// The order must match StringId 1..7, because LoadString indexes this table with id - 1.
const char* const kStrings[] = {
    "Are you sure you want to delete all object(s) in your scene?",
    "Save changes to untitled?",
    "Unable to open the file you specified. The file may not be a valid Kelvane Project or the "
    "file may be corrupted.",
    "Unable to save file. There may not be enough free disk space or the destination drive may be "
    "write-protected.",
    "Please see the HTML-based documentation for help topics.",
    "Please select two independent objects on which to perform the Boolean operation.",
    "Please drag and drop a single file.",
};

// A title has Popup set and Id 0. An item starts enabled and unchecked. A separator has Id 0 and
// null text, which is how MenuEntry marks it.
constexpr MenuEntry Title(const char* text) { return {true, 0, text, false, false}; }
constexpr MenuEntry Item(int32_t id, const char* text) { return {false, id, text, false, false}; }
constexpr MenuEntry Separator() { return {false, 0, nullptr, false, false}; }

// Undo starts greyed and Highlight Selection starts checked; every other entry starts enabled and
// unchecked.
constexpr MenuEntry kMainMenu[] = {
    Title("&File"),
    Item(CmdNew, "&New\tCtrl+N"),
    Item(CmdOpen, "&Open...\tCtrl+O"),
    Item(CmdSaveAs, "&Save As...\tCtrl+S"),
    Item(CmdSaveImage, "Save &Image..."),
    Separator(),
    Item(CmdExit, "E&xit"),
    Title("&Edit"),
    {false, CmdUndo, "&Undo\tCtrl+Z", true, false},
    Separator(),
    Item(CmdSelectAll, "Select &All\tCtrl+A"),
    Item(CmdDeselectAll, "&Deselect All\tCtrl+D"),
    Separator(),
    Item(CmdChooseCustomColor, "&Choose Custom Color..."),
    {false, CmdHighlightSelection, "&Highlight Selection", false, true},
    Title("&Interactions"),
    Item(CmdPaintPolygonFace, "&Paint Polygon Face"),
    Item(CmdPickColor, "Pick &Color"),
    Item(CmdPositionLight, "Position &Light"),
    Item(CmdSnapToGrid, "&Snap to Grid"),
    Title("&Render"),
    Item(CmdWireframeOrthogonal, "&Wireframe (orthogonal)"),
    Item(CmdWireframePerspective, "W&ireframe (perspective)"),
    Item(CmdFlatShading, "&Flat Shading"),
    Item(CmdGouraudShading, "&Gourand Shading"),
    Separator(),
    Item(CmdPhongShading, "&Phong Shading"),
    Separator(),
    Item(CmdResetView, "&Reset View\tHome"),
    Title("&Help"),
    Item(CmdHelpTopics, "&Help Topics"),
    Item(CmdUserGuide, "&User Guide"),
    Separator(),
    Item(CmdAbout, "&About Kelvane"),
};

// Keys are upper-case letters, and each key is pressed together with Ctrl.
constexpr Accelerator kAccelerators[] = {
    {'A', CmdSelectAll}, {'D', CmdDeselectAll}, {'N', CmdNew},
    {'O', CmdOpen},      {'S', CmdSaveAs},      {'Z', CmdUndo},
};

// The fixed menu with one item per exchange command spliced in after Save Image.
std::vector<MenuEntry> BuildMainMenu() {
  std::vector<MenuEntry> menu;
  for (const MenuEntry& m : kMainMenu) {
    menu.push_back(m);
    // Formats are spliced in only after the entry whose Id is CmdSaveImage; every other entry is
    // copied as it stands.
    if (m.Id != CmdSaveImage) continue;
    for (const FileFormat& f : FileFormats()) {
      // A format whose command equals the entry just pushed is skipped. Consecutive rows sharing a
      // command therefore give a single menu item, but rows that are not adjacent would each add
      // one.
      const bool listed = menu.back().Id == f.Command;  // import rows share one item
      if (!listed) menu.push_back(Item(f.Command, f.MenuText));
    }
  }
  return menu;
}

}  // namespace

const char* LoadString(int32_t id) {
  // An id outside 1..7 gives an empty string rather than nullptr, so callers can use the result
  // directly.
  if (id < 1 || id > 7) return "";
  return kStrings[id - 1];
}

std::span<const MenuEntry> MainMenu() {
  // Built once, on the first call. C++ guarantees that a function-local static is initialised only
  // once, even with concurrent callers.
  static const std::vector<MenuEntry> menu = BuildMainMenu();
  return menu;
}

std::span<const Accelerator> Accelerators() { return kAccelerators; }

