// File flows of the editor: open (menu or drop), Save As, Save Image, Wavefront and STL export, each
// with its dialogs and messages through the Platform.
#pragma once

#include <cstdint>
#include <string>

struct Editor;

// Open a project: fromDrop 0 asks for a path, 1 opens `droppedPath`.
void OpenProjectFlow(Editor& e, int32_t fromDrop, const std::string& droppedPath);
// Save As with the save dialog; 1 when the file was written, 0 on cancel or failure.
int32_t SaveAsFlow(Editor& e);
// Save the viewport as a BMP; 0 only on a write failure (1 also when the user cancels).
int32_t SaveImageFlow(Editor& e);
// Export the user objects as a Wavefront file; reports its own failures.
void ExportWavefrontFlow(Editor& e);
// Export the user objects as a binary STL file; reports its own failures as the Wavefront export.
void ExportStlFlow(Editor& e);
