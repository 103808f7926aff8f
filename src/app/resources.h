// Resources of the editor as data: command ids, the main menu, the accelerators, the string table,
// the popup menus of the primitive buttons, and the fixed window layout.
//
// The menu and accelerator tables are what a front end builds its menu bar and shortcuts from
// (QtPlatform) and what the dispatcher's tests walk. Texts are exact: "&" marks a mnemonic and
// "\t" separates the shortcut text. Command ids are the values every front end must deliver to
// Editor::Command.
#pragma once

#include <cstdint>
#include <span>

enum CommandId : int32_t {
  // Main menu and accelerators.
  CmdNew = 40001,
  CmdOpen = 40002,
  CmdSaveImage = 40004,
  CmdExportWavefront = 40005,
  CmdExit = 40006,
  CmdUndo = 40007,
  CmdSelectAll = 40008,
  CmdDeselectAll = 40009,
  CmdHighlightSelection = 40010,
  CmdPaintPolygonFace = 40011,
  CmdPickColor = 40012,
  CmdPositionLight = 40013,
  CmdWireframeOrthogonal = 40015,
  CmdWireframePerspective = 40016,
  CmdFlatShading = 40017,
  CmdGouraudShading = 40018,
  CmdPhongShading = 40019,
  CmdHelpTopics = 40021,
  CmdAbout = 40023,
  CmdSaveAs = 40025,
  CmdChooseCustomColor = 40026,
  CmdExportStl = 40027,  // File menu, under the Wavefront export
  CmdResetView = 40028,
  CmdSnapToGrid = 40029,  // Interactions menu, checkable, off at start
  CmdUserGuide = 40030,  // Help menu: the HTML user guide in the desktop's browser
  CmdExport3mf = 40031,   // File menu: the exchange formats (app/file_formats.h)
  CmdExportGltf = 40032,
  CmdImportMesh = 40033,
  // Viewport context menu.
  CmdBooleanDifference = 600,
  CmdBooleanIntersection = 601,
  CmdBooleanUnion = 602,
  CmdApplyCurrentColor = 603,
  CmdDelete = 604,
  CmdDuplicate = 605,
  CmdFrontView = 606,
  CmdResetOrientation = 607,
  CmdSetAsFront = 608,
  CmdSideView = 609,
  CmdTopView = 610,
  CmdProperties = 611,  // last item of both forms, after a separator
};

// Window layout in client pixels (inclusive bounds).
constexpr int32_t ClientWidth = 611;   // x 0..610: panel 0..99, viewport 100..610
constexpr int32_t ClientHeight = 414;  // y 0..413
constexpr int32_t PanelWidth = 100;
constexpr int32_t ViewportLeft = 100, ViewportTop = 0, ViewportRight = 610, ViewportBottom = 413;
constexpr int32_t DialLeft = 14, DialTop = 130, DialRight = 80, DialBottom = 196;
constexpr int32_t DialSize = 67;

// Timers of the main window (ids and periods in milliseconds).
constexpr int32_t DragTimer = 1, DragTimerPeriod = 1;
constexpr int32_t HoverTimer = 2, HoverTimerPeriod = 50;
// The About box's own timer that ends the start-up splash.
constexpr int32_t SplashTimerPeriod = 3000;

// Mouse key-state word bits and button codes of the window procedure.
constexpr uint32_t MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 0x10;
constexpr int32_t ButtonNone = 0, ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 3;
// The keys the editor reacts to: Delete deletes the selection, Home resets the view.
constexpr int32_t VirtualKeyDelete = 46;
constexpr int32_t VirtualKeyHome = 36;

// String table ids.
enum StringId : int32_t {
  StrConfirmDeleteAll = 1,
  StrSaveChanges = 2,
  StrOpenFailed = 3,
  StrSaveFailed = 4,
  StrHelpTopics = 5,
  StrBooleanOperands = 6,
  StrDropSingleFile = 7,
};

// The text of string `id` (1..7); empty for any other id.
const char* LoadString(int32_t id);

constexpr const char* AppCaption = "Kelvane";
constexpr const char* ConfirmDeletionCaption = "Confirm Deletion";
constexpr const char* InvalidColorModeCaption = "Invalid Color Mode";
// Told when a new primitive, joint or copy does not fit whole into the tables (nothing is added).
constexpr const char* SceneFullMessage =
    "The scene is full: there is no room for the new object. Delete some objects to make room.";
// Told when a Boolean operation is refused for its result; nothing was changed.
constexpr const char* BooleanEmptyMessage =
    "The result of the Boolean operation would be empty: the objects do not overlap, or one removes "
    "all of the other. Nothing was changed.";
constexpr const char* BooleanSceneFullMessage =
    "The scene is full: there is no room for the result of the Boolean operation. Delete some "
    "objects to make room.";
constexpr const char* BooleanNoMemoryMessage =
    "There is not enough memory for the Boolean operation. Nothing was changed.";
constexpr const char* ColorModeWarning =
    "Your video card should run in 16 bit or higher color mode in order to properly run this "
    "application.";

// One entry of the main menu: a top-level menu opens with Id 0 and Popup true; items follow it
// until the next top-level entry. Separator entries have Id 0 and no text.
struct MenuEntry {
  bool Popup;        // a top-level menu title
  int32_t Id;        // command id of an item; 0 for titles and separators
  const char* Text;  // exact text; nullptr for a separator
  bool Greyed;       // initial state: greyed
  bool Checked;      // initial state: checked
};

// The main menu, titles and items in order; the File menu lists the exchange formats' commands
// (app/file_formats.h) after "Save Image...".
std::span<const MenuEntry> MainMenu();

// One accelerator: Ctrl + the letter key sends the command.
struct Accelerator {
  char Key;  // upper-case letter
  int32_t Command;
};

// The six Ctrl shortcuts.
std::span<const Accelerator> Accelerators();
