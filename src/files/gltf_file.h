// glTF 2.0 binary export (.glb): the user geometry with its colours for viewers and game engines.
//
// Kelvane's own axes are glTF's (y up, z towards the viewer, right-handed); one unit is one
// millimetre, so positions are scaled to metres. Every exported object (as STL takes them) with at
// least one polygon is one mesh of one triangle primitive and one node of the default scene,
// named "Object N" by its user number. Triangles are those of STL (quadrilaterals split along
// V1-V3, corners counterclockwise seen from outside). A corner carries its polygon's colour
// (COLOR_0, linear as glTF wants it, from the display colour's sRGB value) and the normal the
// shading shows there: a faceted polygon's own normal, or else the vertex's smooth normal (the
// mean of the normals of the object's smooth polygons at the vertex, as the renderer forms it).
// A scene vertex becomes as many glTF vertices as it has different colours and normals. All
// primitives share one matte material, so a viewer shows the vertex colours unlit by metal.
#pragma once

#include <cstdint>
#include <string>

#include "scene/scene.h"

// The whole .glb file of the scene: header, JSON chunk and binary chunk.
std::string GltfBinaryBytes(const Scene& s);

// Saves the .glb file, replacing path only once it is complete; 1 on success, 0 on failure.
int32_t WriteGltfFile(const Scene& s, const std::string& path);
