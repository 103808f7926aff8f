// Depth sort and picking.
//
// The polygon table doubles as the draw-order permutation: DrawOrder of the record at position k
// is the index of the k-th polygon in draw order. The user positions (after the system prefix)
// hold one permutation of the user polygons, positions 1..SystemPolygonCount one of the system
// polygons. After sorting, eye distances descend with the position: the first position holds
// the farthest polygon, the last the nearest. Picking walks from the nearest.
//
// Both sorts are one quicksort: the pivot is the mean of the range's end keys and the scans stop
// at a key equal to it, so equal keys end in the order this quicksort leaves them, which the
// pictures and picks depend on.
#pragma once

#include <cstdint>

#include "render/renderer.h"
#include "scene/scene.h"

// What lies under a point: the object's group link, the polygon, its owner and the owner's kind;
// all zero when nothing was hit.
struct PickResult {
  int32_t Group;
  int32_t Polygon;
  int32_t Object;
  int32_t Kind;
};
static_assert(sizeof(PickResult) == 16);

// Sorts draw-order positions lo..hi (both included) by descending eye distance, in the table.
void SortDrawOrder(Scene& s, int32_t lo, int32_t hi);

// Puts the user positions in polygon order and sorts them: the order of every frame and of a
// wireframe pick. The sort runs on the renderer's compact copy of the keys (Renderer::SortEntries),
// which then holds the order too; keys bit for bit those of the last ordering give its order
// again without a sort.
void OrderUserPolygons(Renderer& r, Scene& s);

// The nearest drawn polygon whose projected outline contains (x, y): a user polygon of the
// viewport, or a system polygon of the dial when systemOnly is 1. In wireframe the user
// polygons are classified, measured and sorted first, since that mode keeps no order.
PickResult PickPolygon(Renderer& r, Scene& s, float x, float y, int32_t systemOnly);
