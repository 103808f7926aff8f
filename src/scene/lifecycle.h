// Scene lifecycle: the system prefix, the all-objects container, deletion and duplication.
//
// The first SystemObjectCount objects (and their polygons and vertices) are the gizmo built at
// start-up; every scene-wide loop starts after that prefix and nothing deletes, duplicates or
// re-kinds it. Deletion is the only operation that removes records: it compacts all three tables
// and renumbers every index stored after the removed ranges. At most one user object of kind
// KindAllObjects exists; it spans every user object and owns no geometry of its own.
#pragma once

#include <array>

#include "scene/scene.h"

// Records the current counts as the fixed system prefix; called once, right after the gizmo build.
void MarkSystemPrefix(Scene& s);
// Refreshes or appends the all-objects container; its index, or 0 when there is no user object.
int32_t AllObjects(Scene& s);
// Selection of the newest object: {group link, 0, object, kind}; zeros when no user object exists.
std::array<int32_t, 4> NewestObjectSelection(const Scene& s);
// Removes the object's three ranges (a group with its members) and closes the gaps.
void DeleteSceneObject(Scene& s, int32_t object);
// Appends a copy of the object (or of a group with all members); 0 when it did not fit.
int32_t DuplicateObject(Scene& s, int32_t object);
