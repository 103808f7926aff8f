// 3MF export: the user geometry as a 3D Manufacturing Format package for slicers.
//
// The package holds the content types, the root relationship and one model part
// (3D/3dmodel.model) in millimetres on print axes (files/exchange.h, z up). Every exported object
// (as STL takes them) with at least one polygon is one mesh object of the model and one build
// item; objects are named "Object N" by their user number. Each object lists the vertices its
// polygons use, in table order, and one triangle per triangle and two per quadrilateral (split
// along V1-V3, as in STL), corners counterclockwise seen from outside. Colours are one base
// materials group holding each polygon colour of the scene once, in order of first use; every
// triangle names its colour (pid, p1) and every object its first triangle's, which is what
// slicers read for multi-colour printing. Coordinates are written as the shortest decimal that
// reads back as the same single-precision value.
#pragma once

#include <cstdint>
#include <string>

#include "scene/scene.h"

// The model part's text (without the package around it).
std::string ThreeMfModelText(const Scene& s);

// Saves the 3MF package, replacing path only once it is complete; 1 on success, 0 on failure.
int32_t WriteThreeMfFile(const Scene& s, const std::string& path);
