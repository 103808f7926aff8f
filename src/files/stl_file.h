// STL export: the user geometry as a binary STL file for slicers and mesh tools.
//
// An 80-byte header, the facet count, then one 50-byte record per triangle: the facet normal, the
// three corners and a zero attribute word, all little-endian. Objects are taken as the Wavefront
// export takes them (every user object except groups and the all-objects container, in table
// order), turned to print axes (files/exchange.h: z up, as slicers stand a part on the bed): x
// stays, y becomes z, z becomes -y. A quadrilateral V1..V4 is split along V1-V3 into
// (V1, V2, V3) and (V1, V3, V4); corners are written last to first, so each facet winds
// counterclockwise seen from outside, and its normal is the polygon's own outward normal, turned
// likewise.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/scene.h"

static_assert(std::endian::native == std::endian::little, "the records are written as they lie in memory");

#pragma pack(push, 2)
struct StlFacet {
  float Normal[3];
  float Corner[3][3];
  uint16_t Attribute;  // 0
};
#pragma pack(pop)
static_assert(sizeof(StlFacet) == 50);
static_assert(offsetof(StlFacet, Corner) == 12);
static_assert(offsetof(StlFacet, Attribute) == 48);

// Bytes before the first facet: the 80-byte header and the 32-bit facet count.
constexpr size_t StlHeaderSize = 84;

// Saves the STL file, replacing path only once it is complete; 1 on success, 0 on failure.
int32_t WriteStlFile(const Scene& s, const std::string& path);
