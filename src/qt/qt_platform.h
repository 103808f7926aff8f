// QtPlatform: the desktop services of the Editor on Qt 6 Widgets — QMessageBox, QFileDialog,
// QColorDialog, the Object Properties dialog, the readout in the status bar, QMenu popups, QTimers
// for the window timers, the main window's menu states, mouse capture, cursor position, presenting
// the window's images, the About box and opening documents with QDesktopServices. The file dialogs
// start in the folder last used for their kind of file (dialog_folders.h).
//
// Call order: construct, construct the Editor on it and the MainWindow on that Editor, then
// Attach both before Editor::Create. Every call runs on the GUI thread; the dialogs, the popup
// menu and the About box run nested modal loops in which timers still tick.
#pragma once

#include <map>
#include <memory>

#include "app/dialog_folders.h"
#include "app/platform.h"

struct Editor;
class MainWindow;
class QTimer;

class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  // Connects the platform to the Editor its timers drive and the window it shows.
  void Attach(Editor& editor, MainWindow& window);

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

  // The folder a file dialog for `kind` starts in now.
  const std::string& DialogFolder(FileKind kind) const;
  // The user's documents folder when it exists, else the home folder: where every kind of file
  // dialog starts the first time.
  static std::string UserFolder();

 private:
  std::optional<std::string> RunFileDialog(const FileDialogRequest& request, bool save);

  Editor* editor_ = nullptr;
  MainWindow* window_ = nullptr;
  std::map<int32_t, std::unique_ptr<QTimer>> timers_;
  DialogFolders folders_{UserFolder()};
};
