// Small hand-built scenes for the scene-store tests.
#pragma once

#include "scene/scene.h"
#include "support/mesh_fixtures.h"

// Appends an axis-aligned unit cube centred on (cx, cy, cz) as one closed object.
inline int32_t AddCube(Scene& s, float cx = 0, float cy = 0, float cz = 0) {
  return AddTestBox(s, {cx - 0.5f, cy - 0.5f, cz - 0.5f}, {cx + 0.5f, cy + 0.5f, cz + 0.5f});
}

// A stand-in for the system prefix: one group of two cubes, marked as the fixed prefix.
inline void AddPrefixGroup(Scene& s) {
  BeginObject(s, KindGroup, 1);
  AddCube(s);
  AddCube(s, 2, 0, 0);
  EndObject(s, KindGroup, 0);
}
