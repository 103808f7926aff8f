/*
 * Holds the one table of export and import rows and the lookups over it: menu commands and
 * kelvane-cli names find export rows, a path's extension finds an import row, and the import
 * dialog's filter and the refusal wording are built from the same rows. ImportMeshFiles reads,
 * parses and prepares every file through its row's reader before anything is added, so a refusal
 * of any file leaves the scene unchanged.
 */
#include "app/file_formats.h"

#include <cctype>
#include <cstring>

#include "app/resources.h"
#include "files/gltf_file.h"
#include "files/stl_file.h"
#include "files/threemf_file.h"
#include "files/wavefront_file.h"

namespace {

// Exports come before imports, in menu order, as FileFormats promises. The import rows share
// CmdImportMesh and the CliName "import", so only Extension tells them apart, and FindImportFormat
// takes the first row that matches.
constexpr FileFormat kFormats[] = {
    {FormatExport, CmdExportWavefront, "&Export as Wavefront file...", "Wavefront File (.obj)",
     "*.obj", "obj", "export-obj", WriteWavefrontFile, nullptr},
    {FormatExport, CmdExportStl, "Export STL...", "STL File (.stl)", "*.stl", "stl", "export-stl",
     WriteStlFile, nullptr},
    {FormatExport, CmdExport3mf, "Export 3MF...", "3MF File (.3mf)", "*.3mf", "3mf", "export-3mf",
     WriteThreeMfFile, nullptr},
    {FormatExport, CmdExportGltf, "Export glTF...", "glTF Binary File (.glb)", "*.glb", "glb",
     "export-glb", WriteGltfFile, nullptr},
    {FormatImport, CmdImportMesh, "Import Mesh...", "STL File (.stl)", "*.stl", "stl", "import",
     nullptr, ReadStlMeshes},
    {FormatImport, CmdImportMesh, "Import Mesh...", "Wavefront File (.obj)", "*.obj", "obj",
     "import", nullptr, ReadObjMeshes},
    {FormatImport, CmdImportMesh, "Import Mesh...", "3MF File (.3mf)", "*.3mf", "3mf", "import",
     nullptr, ReadThreeMfMeshes},
};

// True when the path ends in a point followed by the extension, with the path's letters lowered:
// "Part.STL" matches "stl", but "stl" without a point does not. Only the path is lowered, so the
// extension is compared as written in the table.
bool EndsWithExtension(const std::string& path, const char* extension) {
  const size_t n = std::strlen(extension);
  if (path.size() < n + 1 || path[path.size() - n - 1] != '.') return false;
  for (size_t k = 0; k < n; ++k)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + k])) != extension[k])
      return false;
  return true;
}

std::string Refusal(const std::string& path, const std::string& cause) {
  return "cannot import '" + path + "': " + cause;
}

// The import extensions as ".stl, .obj or .3mf".
std::string ImportExtensions() {
  std::vector<std::string> names;
  for (const FileFormat& f : kFormats)
    if (f.Kind == FormatImport) names.push_back(std::string(".") + f.Extension);
  std::string text;
  // Joins with ", " between names and " or " before the last: with three rows, k=0 adds nothing,
  // k=1 adds ", " and k=2 adds " or ".
  for (size_t k = 0; k < names.size(); ++k)
    text += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + names[k];
  return text;
}

}  // namespace

std::span<const FileFormat> FileFormats() { return kFormats; }

const FileFormat* FindExportFormat(int32_t command) {
  for (const FileFormat& f : kFormats)
    if (f.Kind == FormatExport && f.Command == command) return &f;
  return nullptr;
}

const FileFormat* FindExportFormatByCliName(const std::string& name) {
  for (const FileFormat& f : kFormats)
    if (f.Kind == FormatExport && name == f.CliName) return &f;
  return nullptr;
}

const FileFormat* FindImportFormat(const std::string& path) {
  for (const FileFormat& f : kFormats)
    if (f.Kind == FormatImport && EndsWithExtension(path, f.Extension)) return &f;
  return nullptr;
}

FileDialogRequest ImportDialogRequest(uint32_t flags) {
  // Patterns are joined by single spaces, which gives "*.stl *.obj *.3mf" for the current rows.
  std::string patterns;
  for (const FileFormat& f : kFormats)
    if (f.Kind == FormatImport)
      patterns += (patterns.empty() ? "" : " ") + std::string(f.FilterPattern);
  return FileDialogRequest{"Mesh Files (" + ImportExtensions() + ")", patterns, "", flags};
}

int32_t ImportMeshFiles(Scene& s, const std::vector<std::string>& paths, std::string& error) {
  std::vector<PreparedMesh> prepared;
  for (const std::string& path : paths) {
    const FileFormat* format = FindImportFormat(path);
    if (format == nullptr) {
      error = Refusal(path, "its name does not end in " + ImportExtensions());
      return 0;
    }
    std::string bytes, cause;
    std::vector<ImportedMesh> meshes;
    // A read failure and a parse failure both leave their reason in cause, so one refusal covers
    // both.
    if (!ReadMeshFileBytes(path, bytes, cause) || !format->Read(path, bytes, meshes, cause)) {
      error = Refusal(path, cause);
      return 0;
    }
    for (const ImportedMesh& mesh : meshes) {
      // The slot is added first so the preparation fills it in place. A refusal returns at once,
      // and the partly filled list is dropped with the function.
      prepared.emplace_back();
      if (!PrepareImportedMesh(mesh, prepared.back(), cause)) {
        error = Refusal(path, cause);
        return 0;
      }
    }
    // Checked file by file, so that the message names the file that no longer fits.
    if (!ImportedMeshesFit(s, prepared, cause)) {
      error = Refusal(path,
                      cause + (path != paths.front() ? ", together with the files before it" : ""));
      return 0;
    }
  }
  std::string cause;
  if (AddImportedMeshes(s, prepared, cause) == 1) return 1;
  // Every file was found to fit, so only the tables' own check could still refuse here.
  error = "cannot import the files: " + cause;
  return 0;
}
