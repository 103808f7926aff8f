// Box index of one Boolean operand: the acceleration of the operation.
//
// Every triangle of an operand gets an axis-aligned box around its corners (exact: corners are
// floats, boxes are doubles). A bounding-volume hierarchy over these boxes hands the exact tests
// only the triangles whose boxes a query box or segment meets, in increasing index order. The plain
// path applies the very same box test to every triangle in index order, so both paths run the same
// exact tests in the same order and give byte-identical results.
#pragma once

#include <cstdint>

#include "reference/editing/boolean_work.h"

namespace reference {

struct Box {
  double lo[3], hi[3];
};

// A box holding nothing; growing it by a point makes it that point.
Box EmptyBox();
void GrowBox(Box& b, const double p[3]);
// True when the closed boxes share a point.
bool BoxesMeet(const Box& a, const Box& b);

// A segment prepared for many box tests.
struct SegmentQuery {
  double From[3], Inverse[3];
  bool Flat[3];  // no extent along this axis
  double Pad;    // widening of every box against the rounding of the slab test
};

SegmentQuery MakeSegmentQuery(const double a[3], const double b[3]);
// True when the closed segment meets the closed box (slab test, padded by rounding).
bool SegmentMeetsBox(const SegmentQuery& q, const Box& box);

struct BvhNode {
  Box Bounds;
  int32_t First, Count;  // a leaf holds Items[First .. First + Count - 1]
  int32_t Left;          // an inner node (Count 0) has children Left and Left + 1
};

struct BoxCentre {
  double c[3];
};

// Bounding-volume hierarchy over the boxes first..first+count-1 of an array.
struct BoxIndex {
  WorkList<BvhNode> Nodes;
  WorkList<int32_t> Items;
  WorkList<BoxCentre> Centres;  // by item - First
  const Box* Boxes = nullptr;
  int32_t First = 0;
};

// Builds the index over boxes[first .. first + count - 1]; false when memory was refused.
bool BuildBoxIndex(BoxIndex& index, WorkBudget& budget, const Box* boxes, int32_t first, int32_t count);

// Sorts a list of indices increasingly.
void SortIndices(WorkList<int32_t>& list);

// Appends to `out` (cleared first) the indices of the boxes that `meets` accepts, in increasing
// order; false when memory was refused.
template <class Meets>
bool CollectBoxes(const BoxIndex& index, Meets meets, WorkList<int32_t>& out) {
  out.Clear();
  if (index.Nodes.Size() == 0) return true;
  int32_t stack[64];
  int32_t top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const BvhNode& n = index.Nodes[stack[--top]];
    if (!meets(n.Bounds)) continue;
    if (n.Count == 0) {
      stack[top++] = n.Left;
      stack[top++] = n.Left + 1;
      continue;
    }
    for (int32_t i = n.First; i < n.First + n.Count; ++i)
      if (meets(index.Boxes[index.Items[i]]) && !out.Push(index.Items[i])) return false;
  }
  SortIndices(out);
  return true;
}

}  // namespace reference
