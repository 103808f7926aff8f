// Shared helpers of the file tests: small scenes with their own stand-in system prefix (the
// scratch folder and whole-file reads come from support/file_fixtures.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/lifecycle.h"
#include "scene/scene.h"
#include "support/file_fixtures.h"
#include "support/mesh_fixtures.h"

// An axis-aligned cube of the given edge centred on (cx, cy, cz), corners clockwise from outside.
inline void AddTestCube(Scene& s, float cx, float cy, float cz, float edge = 1.0f) {
  const float h = edge / 2;
  AddTestBox(s, {cx - h, cy - h, cz - h}, {cx + h, cy + h, cz + h});
}

// A smooth tetrahedron (four triangles) centred near (cx, cy, cz).
inline void AddTestTetrahedron(Scene& s, float cx, float cy, float cz) {
  BeginObject(s, KindMesh, 1);
  AddVertex(s, cx + 1, cy + 1, cz + 1);
  AddVertex(s, cx - 1, cy - 1, cz + 1);
  AddVertex(s, cx - 1, cy + 1, cz - 1);
  AddVertex(s, cx + 1, cy - 1, cz - 1);
  AddPolygon(s, 1, 2, 3, 0, 1, 0);
  AddPolygon(s, 1, 4, 2, 0, 1, 0);
  AddPolygon(s, 1, 3, 4, 0, 1, 0);
  AddPolygon(s, 2, 4, 3, 0, 1, 0);
  EndObject(s, KindMesh, 1);
}

// Stand-in for the gizmo: a group holding one cube (2 objects, 6 polygons, 8 vertices), marked
// as the fixed prefix.
inline void AddTestPrefix(Scene& s) {
  BeginObject(s, KindGroup, 1);
  AddTestCube(s, 0, 0, 0);
  EndObject(s, KindGroup, 0);
  MarkSystemPrefix(s);
}

// The sample user scene, after the prefix:
//   object k=0: a cube; k=1: a group of k=2 (a tetrahedron) and k=3 (a cube); k=4: an empty
//   object (as a Boolean result with no geometry); k=5: the all-objects container.
//   Polygons: cube 0..5, tetrahedron 6..9, second cube 10..15. Vertices: 8 + 4 + 8.
inline void AddSampleUserScene(Scene& s) {
  SetBuildColour(s, 200, 100, 50);
  AddTestCube(s, 10, 20, 30, 40);
  BeginObject(s, KindGroup, 1);
  SetBuildColour(s, 1, 2, 3);
  AddTestTetrahedron(s, -50, 5, 0);
  AddTestCube(s, 60, -70, 80, 10);
  EndObject(s, KindGroup, 0);
  BeginObject(s, KindMesh, 0);
  EndObject(s, KindMesh, 1);
  AllObjects(s);
  // Some view data, as a render pass would leave it: a reversed draw order and screen positions.
  const int32_t first = s.SystemPolygonCount + 1;
  for (int32_t p = first; p <= s.PolygonCount; ++p) {
    s.PolygonTable[p].DrawOrder = s.PolygonCount + first - p;
    s.PolygonTable[p].EyeDistance = 1000.0f + static_cast<float>(p);
  }
  for (int32_t v = s.SystemVertexCount + 1; v <= s.VertexCount; ++v) {
    s.VertexTable[v].ScreenX = v * 3;
    s.VertexTable[v].ScreenY = -v;
  }
}
