// What the exchange formats (STL, 3MF, glTF and the mesh import) share: which objects a file
// carries, the print axes, and the colour of a polygon as red, green, blue.
//
// Print axes are those of slicers and printers: z up. x stays, Kelvane's y (up) becomes z and its
// z (towards the viewer) becomes -y. That is a rotation, so windings and normals keep their sense,
// and both ways are exact in single precision: an export read back is the same place.
#pragma once

#include <array>
#include <cstdint>

#include "scene/scene.h"

// Exports carry every user object except groups and the all-objects container, whose members
// stand for themselves.
inline bool IsExportedObject(const Scene& s, int32_t object) {
  const int32_t kind = s.ObjectTable[object].Kind;
  return object > s.SystemObjectCount && kind != KindGroup && kind != KindAllObjects;
}

inline std::array<float, 3> ToPrintAxes(const float p[3]) { return {p[0], -p[2], p[1]}; }

inline std::array<float, 3> FromPrintAxes(const float p[3]) { return {p[0], p[2], -p[1]}; }

// A polygon's colour packed as 0xRRGGBB.
inline uint32_t PolygonRgb(const MeshPolygon& p) {
  return static_cast<uint32_t>(p.Red) << 16 | static_cast<uint32_t>(p.Green) << 8 | p.Blue;
}
