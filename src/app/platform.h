// Platform: the desktop services the Editor asks for — dialogs, message boxes, popup menus, timers,
// menu item states, mouse capture, cursor position, showing parts of the window and closing it.
//
// The Editor draws everything itself into Images (see editor.h: ShownPanel, PanelImage,
// ViewportBitmap); a Platform only shows them. Coordinates are window client pixels (x right, y down,
// the tool panel at x 0..99, the viewport at x 100..610). Every call is made on the one user-interface
// thread and may run a nested modal loop (message boxes, dialogs, popup menus, the About box).
// Two implementations: QtPlatform (src/qt) and ScriptedPlatform (scripted_platform.h, for tests and
// `kelvane-cli run`). A popup menu only returns the chosen id; the Editor delivers it as a command
// after the handler that opened it has returned.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/image.h"

// Buttons of a message box.
enum MessageButtons : int32_t {
  MessageOk = 0,           // OK only
  MessageYesNo = 4,        // Yes, No
  MessageYesNoCancel = 3,  // Yes, No, Cancel
};

// Icon of a message box.
enum MessageIcon : int32_t {
  IconNone = 0,
  IconWarning = 0x30,
  IconQuestion = 0x20,
  IconInformation = 0x40,
};

// The button the user chose. Closing a box without choosing gives the box's negative answer:
// AnswerOk for MessageOk, AnswerNo for MessageYesNo, AnswerCancel for MessageYesNoCancel.
enum MessageAnswer : int32_t {
  AnswerOk = 1,
  AnswerCancel = 2,
  AnswerYes = 6,
  AnswerNo = 7,
};

// Behaviour flags of the file dialogs, bit values as stored in FileDialogRequest::Flags.
enum FileDialogFlag : uint32_t {
  FileOverwritePrompt = 0x2,     // ask before replacing an existing file (save dialogs)
  FileHideReadOnly = 0x4,        // no read-only check box
  FilePathMustExist = 0x800,     // the folder must exist
  FileMustExist = 0x1000,        // the file must exist (open dialog)
  FileNoReadOnlyReturn = 0x8000, // refuse read-only files
};

// What a file dialog shows: one filter (e.g. "Kelvane Project (.kvx)" / "*.kvx"), the extension
// appended when the user types none ("kvx"; empty = none) and the FileDialogFlag bits.
struct FileDialogRequest {
  std::string FilterName;
  std::string FilterPattern;
  std::string DefaultExtension;
  uint32_t Flags = 0;
};

// One entry of a popup menu: a plain string item with its command id, or a separator (Id 0).
struct PopupItem {
  int32_t Id = 0;
  std::string Text;
  bool Separator = false;
};

// An inclusive-exclusive rectangle of the window client area: Left <= x < Right, Top <= y < Bottom.
struct ClientRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// A position in window client coordinates.
struct ClientPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// What the Object Properties dialog shows and returns: the pivot, the sizes along the object's own
// axes A, B, C (largest minus smallest coordinate) and the turn from the rest frame as three angles
// in degrees, about x, then y, then z. KeepProportions is the dialog's check box.
struct PropertiesValues {
  float Position[3] = {0, 0, 0};
  float Size[3] = {0, 0, 0};
  float Angles[3] = {0, 0, 0};
  bool KeepProportions = false;
};

// The dialog's request: the present values and the check OK runs before the dialog closes (an
// empty answer accepts; otherwise the text says why the values are refused and the dialog stays).
struct PropertiesRequest {
  PropertiesValues Current;
  std::function<std::string(const PropertiesValues&)> Refusal;
};

// The number of custom colour slots the colour dialog keeps for the run.
constexpr int32_t CustomColourCount = 16;
using CustomColours = std::array<ColourRef, CustomColourCount>;

class Platform {
 public:
  virtual ~Platform() = default;

  // Modal message box; returns the button chosen (see MessageAnswer for a box closed otherwise).
  virtual MessageAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                       MessageButtons buttons, MessageIcon icon) = 0;

  // Modal open-file dialog; the chosen path, or nothing when the user cancels.
  virtual std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) = 0;

  // Modal save-file dialog; the chosen path (default extension applied), or nothing on cancel.
  virtual std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) = 0;

  // Modal colour dialog opened fully with any colour allowed; `custom` holds the 16 custom slots
  // and keeps the user's edits. Returns the chosen colour, or nothing on cancel.
  virtual std::optional<ColourRef> ShowColourDialog(CustomColours& custom) = 0;

  // Modal Object Properties dialog; the accepted values (request.Refusal gave no text for them),
  // or nothing when the user cancels.
  virtual std::optional<PropertiesValues> ShowPropertiesDialog(const PropertiesRequest& request) = 0;

  // Shows the readout line under the client area (an empty text clears it); never drawn into
  // the window's images.
  virtual void ShowReadout(const std::string& text) = 0;

  // Shows a popup menu with its top-left corner at a client point and waits for the choice;
  // returns the chosen item's id, or 0 when the menu was dismissed.
  virtual int32_t TrackPopupMenu(const std::vector<PopupItem>& items, ClientPoint at) = 0;

  // Starts (or restarts) the repeating window timer `id` with a period in milliseconds; each
  // expiry must reach Editor::Timer(id).
  virtual void SetTimer(int32_t id, int32_t periodMs) = 0;
  // Stops window timer `id`; stopping a timer that does not run is harmless.
  virtual void KillTimer(int32_t id) = 0;

  // Enables or greys a main-menu item (and its accelerator) by command id.
  virtual void EnableMenuItem(int32_t commandId, bool enabled) = 0;
  // Checks or unchecks a main-menu item by command id.
  virtual void CheckMenuItem(int32_t commandId, bool checked) = 0;

  // Keeps sending mouse events to the window while a button is held outside it.
  virtual void SetCapture() = 0;
  // Ends SetCapture.
  virtual void ReleaseCapture() = 0;

  // The mouse position in client coordinates (may lie outside the window).
  virtual ClientPoint CursorPosition() = 0;
  // The size of the client area: Left = Top = 0, Right = width, Bottom = height.
  virtual ClientRect ClientArea() = 0;
  // Colour depth of the display in bits per pixel (a warning is shown below 16).
  virtual int32_t ScreenBitsPerPixel() = 0;

  // The client area changed inside `rect`: show that part on the screen, x below 100 from the
  // Editor's ShownPanel and x from 100 from its View.ViewportBitmap, as they stand when shown.
  virtual void PresentRect(const ClientRect& rect) = 0;

  // Modal About box showing `picture` (350 x 210) unscaled. splash = true: centred on the screen,
  // closes itself after 3 seconds, clicks do nothing. splash = false: centred on the main window
  // and kept on the screen (AboutBoxPosition in about_box.h), closes on a left click, never by
  // keyboard.
  virtual void ShowAboutBox(const Image& picture, bool splash) = 0;

  // The folder of the running program's executable; empty when it is not known. The user guide
  // is looked up from it (user_guide.h).
  virtual std::string ProgramFolder() = 0;
  // Opens a local document (the user guide) in the desktop's viewer for its type, without
  // waiting for it to close; false when the desktop could not open it.
  virtual bool OpenDocument(const std::string& path) = 0;

  // Closes and destroys the main window; the program ends after the current event.
  virtual void DestroyWindow() = 0;
};
