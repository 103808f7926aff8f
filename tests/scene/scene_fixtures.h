// Small hand-built scenes for the scene-store tests.
#pragma once

#include <memory>

#include "scene/scene.h"

// Scenes are large (the full tables); tests keep them on the heap.
inline std::unique_ptr<Scene> NewScene() { return std::make_unique<Scene>(); }

// Appends an axis-aligned unit cube centred on (cx, cy, cz) as one closed object, corners listed
// clockwise when seen from outside so the normals face out.
inline int32_t AddCube(Scene& s, float cx = 0, float cy = 0, float cz = 0, int32_t kind = KindMesh) {
  if (!BeginObject(s, kind, 1)) return 0;
  for (int i = 0; i < 8; ++i) {
    const float x = (i & 1) ? 0.5f : -0.5f;
    const float y = (i & 2) ? 0.5f : -0.5f;
    const float z = (i & 4) ? 0.5f : -0.5f;
    AddVertex(s, cx + x, cy + y, cz + z);
  }
  // Vertex numbers: 1 + (x>0) + 2*(y>0) + 4*(z>0).
  AddPolygon(s, 5, 7, 8, 6, 1, 1);  // +z
  AddPolygon(s, 2, 4, 3, 1, 1, 1);  // -z
  AddPolygon(s, 2, 6, 8, 4, 1, 1);  // +x
  AddPolygon(s, 1, 3, 7, 5, 1, 1);  // -x
  AddPolygon(s, 3, 4, 8, 7, 1, 1);  // +y
  AddPolygon(s, 1, 5, 6, 2, 1, 1);  // -y
  EndObject(s, KindMesh, 1);
  return s.ObjectCount;
}

// A stand-in for the system prefix: one group of two cubes, marked as the fixed prefix.
inline void AddPrefixGroup(Scene& s) {
  BeginObject(s, KindGroup, 1);
  AddCube(s);
  AddCube(s, 2, 0, 0);
  EndObject(s, KindGroup, 0);
}
