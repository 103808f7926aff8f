// ScriptedPlatform: a Platform without a screen, for tests and `kelvane-cli run`.
//
// Dialogs are answered from queues filled beforehand (one queue per kind of dialog); a dialog
// with no queued answer is cancelled, and a message box then gets its negative answer (OK, No or
// Cancel). Every message box, popup menu, About box, timer, menu-state and capture change is
// recorded so that a test can look at what the editor asked for. The cursor is wherever the
// script last put the mouse.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"

struct ShownMessage {
  std::string Caption;
  std::string Text;
  MessageButtons Buttons;
  MessageIcon Icon;
};

class ScriptedPlatform : public Platform {
 public:
  // [SECTION] Answers for the next dialogs, in order.
  std::deque<MessageAnswer> MessageAnswers;
  std::deque<std::optional<std::string>> OpenAnswers;   // nothing = cancel
  std::deque<std::optional<std::string>> SaveAnswers;   // nothing = cancel
  std::deque<int32_t> PopupAnswers;                     // 0 = cancel
  std::deque<std::optional<ColourRef>> ColourAnswers;   // nothing = cancel
  // Values typed into the Object Properties dialog (nothing = cancel); values the dialog refuses
  // are shown as a warning and the next answer is taken, as a user types again.
  std::deque<std::optional<PropertiesValues>> PropertiesAnswers;
  int32_t BitsPerPixel = 24;
  ClientPoint Cursor;
  std::string Folder;               // what ProgramFolder answers (empty: not known)
  bool DocumentsOpen = true;        // what OpenDocument answers

  // [SECTION] What the editor did.
  std::vector<ShownMessage> Messages;
  // Error boxes (warning icon, OK only: a failed open, save or export, a refused drop or Boolean)
  // shown since start-up, by text; unlike Messages this list is never cleared.
  std::vector<std::string> ErrorBoxes;
  std::vector<std::vector<int32_t>> Popups;  // item ids of each popup shown (separators left out)
  std::vector<ClientPoint> PopupPoints;
  std::vector<FileDialogRequest> OpenDialogs, SaveDialogs;
  int32_t ColourDialogs = 0;
  std::vector<PropertiesValues> PropertiesDialogs;  // the values each Properties dialog opened with
  std::string Readout;                               // the readout line as last shown
  std::vector<bool> AboutBoxes;         // splash flag of each About box shown
  std::map<int32_t, int32_t> Timers;    // running timers: id -> period
  std::map<int32_t, bool> MenuEnabled;  // last enable state sent per command id
  std::map<int32_t, bool> MenuChecked;  // last check state sent per command id
  bool Captured = false;
  bool Destroyed = false;
  int32_t PresentCount = 0;
  std::vector<std::string> OpenedDocuments;  // every path OpenDocument was asked to open

  bool TimerRunning(int32_t id) const { return Timers.count(id) != 0; }

  MessageAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                               MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
  std::optional<ColourRef> ShowColourDialog(CustomColours& custom) override;
  std::optional<PropertiesValues> ShowPropertiesDialog(const PropertiesRequest& request) override;
  void ShowReadout(const std::string& text) override;
  int32_t TrackPopupMenu(const std::vector<PopupItem>& items, ClientPoint at) override;
  void SetTimer(int32_t id, int32_t periodMs) override;
  void KillTimer(int32_t id) override;
  void EnableMenuItem(int32_t commandId, bool enabled) override;
  void CheckMenuItem(int32_t commandId, bool checked) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  ClientPoint CursorPosition() override;
  ClientRect ClientArea() override;
  int32_t ScreenBitsPerPixel() override;
  void PresentRect(const ClientRect& rect) override;
  void ShowAboutBox(const Image& picture, bool splash) override;
  std::string ProgramFolder() override;
  bool OpenDocument(const std::string& path) override;
  void DestroyWindow() override;
};
