// File flows of the editor: open (menu or drop), Save As, Save Image, the exports and the mesh
// import of the format table (app/file_formats.h), each with its dialogs and messages through
// the Platform.
#pragma once

#include <cstdint>
#include <string>

struct Editor;
struct FileFormat;

// Open a project: fromDrop 0 asks for a path, 1 opens `droppedPath`.
void OpenProjectFlow(Editor& e, int32_t fromDrop, const std::string& droppedPath);
// Save As with the save dialog; 1 when the file was written, 0 on cancel or failure.
int32_t SaveAsFlow(Editor& e);
// Save the viewport as a BMP, or as a PNG when the chosen name ends in ".png"; 0 only on a write
// failure (1 also when the user cancels).
int32_t SaveImageFlow(Editor& e);
// Export the user objects in the row's format; reports its own failures.
void ExportFormatFlow(Editor& e, const FileFormat& format);
// Import the meshes of one chosen file as new objects, the last of them selected; a file that is
// refused is named in a message with the cause, and the scene stays as it was.
void ImportMeshFlow(Editor& e);
