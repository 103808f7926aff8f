// The table of exchange formats: every export and every mesh import is one row, read by the
// main menu, the dispatcher, the file flows, kelvane-cli and its command listing. A new format
// is a row here and its writer or reader in files/.
//
// Export rows each have a command of their own. Import rows share the one command "Import
// Mesh...": its dialog offers every import row's pattern, and a file is read by the row whose
// extension its name ends in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/platform.h"
#include "files/mesh_import.h"
#include "scene/scene.h"

enum FileFormatKind : int32_t {
  FormatExport = 0,
  FormatImport = 1,
};

struct FileFormat {
  FileFormatKind Kind;
  int32_t Command;                                     // menu command id
  const char* MenuText;                                // exact menu text
  const char* FilterName;                              // the file dialog's filter name
  const char* FilterPattern;                           // and its pattern
  const char* Extension;                               // default extension, without the point
  const char* CliName;                                 // kelvane-cli subcommand
  int32_t (*Write)(const Scene&, const std::string&);  // exports: 1 on success
  bool (*Read)(const std::string&, const std::string&, std::vector<ImportedMesh>&,
               std::string&);  // imports: path, bytes, meshes, cause
};

// Every row, exports first, in menu order.
std::span<const FileFormat> FileFormats();

// The export row of a menu command, or nullptr.
const FileFormat* FindExportFormat(int32_t command);
// The export row of a kelvane-cli subcommand, or nullptr.
const FileFormat* FindExportFormatByCliName(const std::string& name);
// The import row whose extension the path ends in (ignoring case), or nullptr.
const FileFormat* FindImportFormat(const std::string& path);

// The open dialog of the mesh import: one filter over every import row's pattern.
FileDialogRequest ImportDialogRequest(uint32_t flags);

// Reads and prepares every file, then adds all their meshes to the scene as new objects, or
// nothing at all; 1 when added, 0 with "cannot import 'FILE': CAUSE" in error.
int32_t ImportMeshFiles(Scene& s, const std::vector<std::string>& paths, std::string& error);
