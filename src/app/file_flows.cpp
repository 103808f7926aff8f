// The open, Save As, Save Image, export and import flows: dialogs, the save question and the
// messages.
#include "app/file_flows.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "app/editor.h"
#include "app/file_formats.h"
#include "app/panel.h"
#include "app/resources.h"
#include "files/bitmap_file.h"
#include "files/png_file.h"
#include "files/project_file.h"
#include "render/view.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

constexpr uint32_t SaveFlags = FileHideReadOnly | FileOverwritePrompt | FilePathMustExist |
                               FileNoReadOnlyReturn;
constexpr uint32_t OpenFlags = SaveFlags | FileMustExist;

bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

FileDialogRequest ProjectDialog(const char* defaultExtension, uint32_t flags) {
  return FileDialogRequest{"Kelvane Project (.kvx)", "*.kvx", defaultExtension, flags};
}

}  // namespace

void OpenProjectFlow(Editor& e, int32_t fromDrop, const std::string& droppedPath) {
  if (AllObjects(e.Model) != 0 && e.Modified == 1) {
    const MessageAnswer answer =
        ShowString(e, StrSaveChanges, AppCaption, MessageYesNoCancel, IconWarning);
    if (answer == AnswerYes) {
      if (SaveAsFlow(e) != 1) return;
    } else if (answer != AnswerNo) {
      return;
    }
  }
  std::string path = droppedPath;
  if (fromDrop == 0) {
    const std::optional<std::string> chosen = e.Host.ShowOpenDialog(ProjectDialog("", OpenFlags));
    if (!chosen) return;
    path = *chosen;
  }
  // The new file is read and checked whole before the old scene goes: a file that cannot be
  // opened leaves the scene, its selection, Modified, the light and the undo step as they were.
  std::vector<uint8_t> bytes;
  if (!ReadProjectBytes(path, bytes) || !CheckProjectBytes(e.Model, bytes)) {
    ShowString(e, StrOpenFailed, AppCaption, MessageOk, IconWarning);
    return;
  }
  ResetView(e.View, e.Model);
  const int32_t all = AllObjects(e.Model);
  if (all != 0) RemoveObjects(e, all);
  LoadProjectBytes(e.Model, bytes, e.View.LightPosition);
  for (int32_t i = 0; i < 3; ++i) e.LightSetting[i] = e.View.LightPosition[i];
  RedrawView(e);
  RedrawDial(e);
  e.Modified = 0;
  EnableUndo(e, false);
}

int32_t SaveAsFlow(Editor& e) {
  if (AllObjects(e.Model) == 0) return 0;
  const std::optional<std::string> path = e.Host.ShowSaveDialog(ProjectDialog("kvx", SaveFlags));
  if (!path) return 0;
  // The file holds no view: what a turned view projected must be projected again when it opens.
  if (!ViewAtHome(e.View)) MarkAllForProjection(e.Model);
  if (WriteProjectFile(e.Model, *path, e.View.LightPosition) == 1) {
    e.Modified = 0;
    return 1;
  }
  ShowString(e, StrSaveFailed, AppCaption, MessageOk, IconWarning);
  return 0;
}

int32_t SaveImageFlow(Editor& e) {
  const std::optional<std::string> path =
      e.Host.ShowSaveDialog(FileDialogRequest{"Bitmap (.bmp)", "*.bmp", "bmp", SaveFlags});
  if (!path) return 1;
  if (EndsWithPng(*path)) return WritePngFile(e.View.ViewportBitmap, *path);
  return WriteBitmapFile(e.View.ViewportBitmap, *path);
}

void ExportFormatFlow(Editor& e, const FileFormat& format) {
  const std::optional<std::string> path = e.Host.ShowSaveDialog(
      FileDialogRequest{format.FilterName, format.FilterPattern, format.Extension, SaveFlags});
  if (!path) return;
  if (format.Write(e.Model, *path) == 0)
    ShowString(e, StrSaveFailed, AppCaption, MessageOk, IconWarning);
}

void ImportMeshFlow(Editor& e) {
  const std::optional<std::string> path = e.Host.ShowOpenDialog(ImportDialogRequest(OpenFlags));
  if (!path) return;
  std::string error;
  if (ImportMeshFiles(e.Model, {*path}, error) == 0) {
    // The command line's "cannot import 'FILE': CAUSE" as a sentence.
    std::string message = error + ".";
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
    e.Host.ShowMessageBox(message, AppCaption, MessageOk, IconWarning);
    return;
  }
  // Selected as a new primitive is, but left where the file put it.
  SelectNewestObject(e, false);
}
