// Project files (.kvx): the user part of the three scene tables, record for record, plus the light.
//
// Layout, little-endian: a 32-byte ProjectFileHeader, then P polygon, O object and V vertex
// records exactly as they lie in the tables (72, 76 and 40 bytes). Indices inside the records are
// absolute table indices counted with the system prefix in front, so a file is read back into the
// same slots it was written from. The reader trusts nothing: a file is taken only when its header
// and size agree with the counts it declares, every float is finite, every place lies inside the
// scene's range (CoordinateLimit, scene.h), every screen position lies
// within the bound the projection keeps to, and the records share the tables as the editor leaves
// them: meshes own consecutive ranges that cover every polygon and vertex in order, each polygon
// names its mesh as owner and uses only that mesh's vertices, a group directly precedes its
// members and spans exactly their ranges, and the one all-objects container spans everything.
// Draw-order entries, view data rebuilt by the next sort, are the exception: one that points
// outside the loaded polygons is replaced by its own slot rather than refusing the file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scene/scene.h"

static_assert(std::endian::native == std::endian::little,
              "project files store the records exactly as they lie in memory, little-endian");

constexpr int32_t ProjectFileMagic = 14310;

struct ProjectFileHeader {
  float LightPosition[3];
  int32_t PolygonRecords;  // P: user polygons
  int32_t ObjectRecords;   // O: user objects
  int32_t VertexRecords;   // V: user vertices
  int32_t FileSize;        // 32 + 72P + 76O + 40V
  int32_t Magic;           // ProjectFileMagic
};
static_assert(sizeof(ProjectFileHeader) == 32);
static_assert(offsetof(ProjectFileHeader, LightPosition) == 0);
static_assert(offsetof(ProjectFileHeader, PolygonRecords) == 12);
static_assert(offsetof(ProjectFileHeader, ObjectRecords) == 16);
static_assert(offsetof(ProjectFileHeader, VertexRecords) == 20);
static_assert(offsetof(ProjectFileHeader, FileSize) == 24);
static_assert(offsetof(ProjectFileHeader, Magic) == 28);

// Saves the user tables and the light; 0 (and no file touched) when a table part is empty, when
// the reader would refuse what would be written (errno ERANGE), or when the write fails. Brings vertex normals up to date first when the render mode does not keep them.
int32_t WriteProjectFile(Scene& s, const std::string& path, const float light[3]);
// Loads a project into the user part of the tables and its light into light; 0 when the file is
// refused, in which case the counts, the tables and light are left untouched. An object axis far
// from unit length is brought to unit length.
int32_t ReadProjectFile(Scene& s, const std::string& path, float light[3]);
// Reads the whole of a project file into bytes; 0 when it is not a regular file, cannot be read
// or is larger than any project can be. Nothing in a scene changes.
int32_t ReadProjectBytes(const std::string& path, std::vector<uint8_t>& bytes);
// 1 when the bytes of a whole file would be loaded by LoadProjectBytes; looks at the scene's
// system prefix only, so it can be asked before the current scene is emptied.
int32_t CheckProjectBytes(const Scene& s, std::span<const uint8_t> bytes);
// Loads a project from the bytes of a whole file, with the same checks and effects as
// ReadProjectFile (the reader of a file, and the fuzzer of the checks).
int32_t LoadProjectBytes(Scene& s, std::span<const uint8_t> bytes, float light[3]);
