/*
 * Chooses the folder a file dialog opens in and remembers where the user went: FileDialogKind
 * sorts a request by its pattern list and direction, DialogStartFolder reads that kind's last
 * folder, and RememberDialogFolder stores the chosen file's folder.
 */
#include "app/dialog_folders.h"

#include <filesystem>

namespace {

// Whether a dialog's pattern list ("*.bmp", "*.stl;*.obj") names the extension ".ext".
bool NamesExtension(const std::string& patterns, const std::string& ext) {
  const std::string wanted = "*." + ext;
  for (std::size_t at = patterns.find(wanted); at != std::string::npos;
       at = patterns.find(wanted, at + 1)) {
    const std::size_t end = at + wanted.size();
    // The match must end the pattern, so "*.bmpx" does not count as "*.bmp".
    if (end == patterns.size() || patterns[end] == ';' || patterns[end] == ' ') return true;
  }
  return false;
}

}  // namespace

FileKind FileDialogKind(const FileDialogRequest& request, bool save) {
  // Project files count as projects whether the dialog opens or saves.
  if (NamesExtension(request.FilterPattern, "kvx")) return FileKindProjects;
  if (save && (NamesExtension(request.FilterPattern, "bmp") ||
               NamesExtension(request.FilterPattern, "png")))
    return FileKindImages;
  return save ? FileKindExports : FileKindImports;
}

const std::string& DialogStartFolder(const DialogFolders& folders, FileKind kind) {
  const std::string& last = folders.Last[kind];
  return last.empty() ? folders.FirstFolder : last;
}

void RememberDialogFolder(DialogFolders& folders, FileKind kind, const std::string& chosenPath) {
  const std::string folder = std::filesystem::path(chosenPath).parent_path().string();
  // A bare file name has an empty parent path and leaves the previous folder.
  if (!folder.empty()) folders.Last[kind] = folder;
}
