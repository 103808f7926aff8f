// The system objects: the orientation gizmo that the dial shows, and the start-up scene.
//
// The gizmo is always the first 11 objects, 132 polygons and 182 vertices of the tables: object 1 is
// its group; 2..4 the rings about axes A, B and C; 5 the centre cube; 6..11 the arrow heads +A, -A,
// +B, -B, +C, -C. Project files carry absolute indices that assume exactly this prefix, so the build
// order below is fixed. The gizmo is scaled to an outer ring radius of 24 and centred on the point
// of world space that the view centres on.
#pragma once

#include "scene/scene.h"

// Builds the gizmo on empty tables; called once, before any user object exists.
void BuildSystemObjects(Scene& s);
// A fresh scene as at start-up: the gizmo marked as the fixed prefix and white build colour.
void BuildStartupScene(Scene& s);
