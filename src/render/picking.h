// Depth sort and picking.
//
// The polygon table doubles as the draw-order permutation: DrawOrder of the record at position k
// is the index of the k-th polygon in draw order. The user positions (after the system prefix)
// hold one permutation of the user polygons, positions 1..SystemPolygonCount one of the system
// polygons. After sorting, eye distances descend with the position: the first position holds
// the farthest polygon, the last the nearest. Picking walks from the nearest.
#pragma once

#include <atomic>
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

// Sorts draw-order positions lo..hi (both included) by descending eye distance.
void SortDrawOrder(Scene& s, int32_t lo, int32_t hi);

// Puts the user positions in polygon order and sorts them: the order of every frame and of a
// wireframe pick. Keys unchanged since the last call give the last call's order unsorted.
void OrderUserPolygons(Scene& s);
// Parts of the user polygons' quicksort that a second thread may sort while the sorting thread
// sorts the rest: the sorting thread posts them once, and each part is then sorted by whichever
// thread claims it first, the other thread through TakeSortShare, the sorting thread once done
// with its own parts. The parts of a quicksort share no position, so who sorts which changes no
// entry. Each share serves one sort.
struct SortShare {
  static constexpr int32_t Capacity = 16;
  enum : int32_t { Open, Posted, Closed };
  struct Part {
    int32_t First, Last;  // positions
  };
  std::atomic<int32_t> State{Open};
  int32_t Count = 0;
  Part Parts[Capacity];
  std::atomic<int32_t> Next{0};         // the next part to claim
  std::atomic<int32_t> Sorted{0};       // parts sorted, by either thread
  std::atomic<int32_t> OtherSorted{0};  // of those, the ones the other thread sorted
};

// OrderUserPolygons in two steps, so that threads can share the second: the order of the user
// positions into OrderedPolygons, then positions first..last of it into the DrawOrder fields.
// With a share, parts of the sort may be left to the thread that calls TakeSortShare; the share
// is closed when SortUserPolygons returns.
void SortUserPolygons(Scene& s, SortShare* share = nullptr);
void WriteUserOrder(Scene& s, int32_t first, int32_t last);
// On the other thread, during SortUserPolygons(s, &share): waits for parts to be posted or the
// share closed, and sorts the parts it claims.
void TakeSortShare(Scene& s, SortShare& share);

// The nearest drawn polygon whose projected outline contains (x, y): a user polygon of the
// viewport, or a system polygon of the dial when systemOnly is 1. In wireframe the user
// polygons are classified, measured and sorted first, since that mode keeps no order.
PickResult PickPolygon(const Renderer& r, Scene& s, float x, float y, int32_t systemOnly);
