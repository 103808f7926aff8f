// The folders the file dialogs start in: each kind of file (projects, images, exports, imports)
// remembers the folder of the file last chosen for it during the run; a kind not used yet starts
// in the user's own folder (documents, or home), never in the folder the program was started
// from. Nothing is kept between runs.
//
// The kind follows from what a dialog asks for, so every dialog of the editor is sorted without
// knowing about this: project files (*.kvx) open and save alike, pictures (*.bmp, *.png) are
// images, any other save is an export and any other open an import.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/platform.h"

enum FileKind : int32_t { FileKindProjects = 0, FileKindImages, FileKindExports, FileKindImports };

// The kind of file a dialog asks for; `save` for a save dialog.
FileKind FileDialogKind(const FileDialogRequest& request, bool save);

struct DialogFolders {
  std::string FirstFolder;               // where a kind not used yet starts
  std::array<std::string, 4> Last = {};  // by FileKind; empty until a file of that kind is chosen
};

// The folder a dialog for files of `kind` starts in.
const std::string& DialogStartFolder(const DialogFolders& folders, FileKind kind);
// Notes the folder of a file chosen in a dialog for `kind`.
void RememberDialogFolder(DialogFolders& folders, FileKind kind, const std::string& chosenPath);
