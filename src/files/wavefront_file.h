// Wavefront OBJ export: the user geometry as text for other programs.
//
// All user vertices come first as "v" lines; then every mesh object (groups and the all-objects
// container are skipped, their members stand for themselves) as a "g" group of "f" lines. Vertex
// numbers are positions among the user vertices (1-based), group numbers positions among the
// user objects. Corners are written in reverse so faces wind counterclockwise seen from outside.
// Lines end in CR LF; numbers are written in the C locale whatever the process locale is.
#pragma once

#include <cstdint>
#include <string>

#include "scene/scene.h"

// Saves the export text, replacing path only once it is complete; 1 on success, 0 on failure.
int32_t WriteWavefrontFile(const Scene& s, const std::string& path);
