// Box index of one Boolean operand: the acceleration of the operation.
//
// Every triangle of an operand gets an axis-aligned box around its corners (exact: corners are
// floats, boxes are doubles). A bounding-volume hierarchy over these boxes hands the exact tests
// only the triangles whose boxes a query box or segment meets, in increasing index order. The plain
// path applies the very same box test to every triangle in index order, so both paths run the same
// exact tests in the same order and give byte-identical results. Rays alone take their triangles
// in the order of the tree, as what a ray finds does not depend on the order unless it touches.
// Beside its items a leaf keeps their boxes rounded outward to single precision: a first test that
// can only pass more boxes than the exact one, which still decides. Node bounds only prune, so
// they too may be rounded outward.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "editing/boolean_work.h"

struct Box {
  double lo[3], hi[3];
};

// A box holding nothing; growing it by a point makes it that point.
inline Box EmptyBox() {
  const double inf = std::numeric_limits<double>::infinity();
  return {{inf, inf, inf}, {-inf, -inf, -inf}};
}

inline void GrowBox(Box& b, const double p[3]) {
  for (int k = 0; k < 3; ++k) {
    b.lo[k] = std::min(b.lo[k], p[k]);
    b.hi[k] = std::max(b.hi[k], p[k]);
  }
}

// True when the closed boxes share a point. Inline, as it runs for every node and leaf visited.
inline bool BoxesMeet(const Box& a, const Box& b) {
  return !(a.lo[0] > b.hi[0]) & !(b.lo[0] > a.hi[0]) & !(a.lo[1] > b.hi[1]) & !(b.lo[1] > a.hi[1]) &
         !(a.lo[2] > b.hi[2]) & !(b.lo[2] > a.hi[2]);
}

// A segment prepared for many box tests.
struct SegmentQuery {
  double From[3], Inverse[3];
  bool Flat[3];  // no extent along this axis
  double Pad;    // widening of every box against the rounding of the slab test
};

SegmentQuery MakeSegmentQuery(const double a[3], const double b[3]);

// True when the closed segment meets the closed box (slab test, padded by rounding). Inline, as it
// runs for every node and leaf a ray visits; the three slabs are met first and judged once, as an
// empty meeting of some slabs stays empty when more are met.
inline bool SegmentMeetsBox(const SegmentQuery& q, const Box& box) {
  double t0 = 0.0, t1 = 1.0;
  bool apart = false;
  const double pad = q.Pad;
  for (int k = 0; k < 3; ++k) {
    if (q.Flat[k]) {
      apart = apart || q.From[k] < box.lo[k] - pad || q.From[k] > box.hi[k] + pad;
      continue;
    }
    double ta = (box.lo[k] - pad - q.From[k]) * q.Inverse[k];
    double tb = (box.hi[k] + pad - q.From[k]) * q.Inverse[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  return !apart && !(t0 > t1);
}

struct BvhNode {
  Box Bounds;
  int32_t First, Count;  // a leaf holds Items[First .. First + Count - 1]
  int32_t Left;          // an inner node (Count 0) has children Left and Left + 1
};

// A box in single precision, rounded outward so that it holds the box it stands for: a cheap
// first test that rejects most boxes (a query that misses it misses the box).
struct ItemBox {
  float lo[3], hi[3];
};

// Twice the centre of an item box along `axis` (exact: a sum of two floats in double).
inline double CentreOf(const ItemBox& b, int axis) {
  const double c = static_cast<double>(b.lo[axis]) + static_cast<double>(b.hi[axis]);
  return std::isfinite(c) ? c : 0.0;
}

// The box of b rounded outward to single precision.
ItemBox ItemBoxOf(const Box& b);

// The double box an item box spans.
inline Box WidenedBox(const ItemBox& b) {
  return {{b.lo[0], b.lo[1], b.lo[2]}, {b.hi[0], b.hi[1], b.hi[2]}};
}

// True when the closed boxes share a point.
inline bool ItemBoxesMeet(const ItemBox& a, const ItemBox& b) {
  return !(a.lo[0] > b.hi[0]) & !(b.lo[0] > a.hi[0]) & !(a.lo[1] > b.hi[1]) & !(b.lo[1] > a.hi[1]) &
         !(a.lo[2] > b.hi[2]) & !(b.lo[2] > a.hi[2]);
}

// Bounding-volume hierarchy over the boxes first..first+count-1 of an array.
struct BoxIndex {
  WorkList<BvhNode> Nodes;
  WorkList<int32_t> Items;
  WorkList<ItemBox> ItemBoxes;  // the rounded box of Items[i] at i: a leaf's boxes side by side
  const Box* Boxes = nullptr;
  int32_t First = 0;
};

// Builds the index over boxes[first .. first + count - 1]; false when memory was refused.
bool BuildBoxIndex(BoxIndex& index, WorkBudget& budget, const Box* boxes, int32_t first, int32_t count);

// Sorts a list of indices increasingly.
void SortIndices(WorkList<int32_t>& list);

// Calls `visit(i)` for the index i of every box that `meets` accepts and, before it, `maybe`
// accepts rounded, in the order of the tree, until a visit returns false; false when one did.
template <class Maybe, class Meets, class Visit>
bool VisitBoxes(const BoxIndex& index, Maybe maybe, Meets meets, Visit visit) {
  if (index.Nodes.Size() == 0 || !meets(index.Nodes[0].Bounds)) return true;
  // Both children of a node are tested together, and only those met are gone into, so the stack
  // holds met nodes only.
  int32_t stack[64];
  int32_t top = 0;
  int32_t node = 0;
  for (;;) {
    const BvhNode& n = index.Nodes[node];
    if (n.Count == 0) {
      const bool left = meets(index.Nodes[n.Left].Bounds), right = meets(index.Nodes[n.Left + 1].Bounds);
      if (left && right) {
        stack[top++] = n.Left;
        node = n.Left + 1;
        continue;
      }
      if (left || right) {
        node = left ? n.Left : n.Left + 1;
        continue;
      }
    } else {
      for (int32_t i = n.First; i < n.First + n.Count; ++i)
        if (maybe(index.ItemBoxes[i]) && meets(index.Boxes[index.Items[i]]) && !visit(index.Items[i])) return false;
    }
    if (top == 0) return true;
    node = stack[--top];
  }
}

// Appends to `out` (cleared first) the indices of the boxes that `meets` accepts (`maybe` first
// rounded), in increasing order; false when memory was refused.
template <class Maybe, class Meets>
bool CollectBoxes(const BoxIndex& index, Maybe maybe, Meets meets, WorkList<int32_t>& out) {
  out.Clear();
  if (!VisitBoxes(index, maybe, meets, [&](int32_t i) { return out.Push(i); })) return false;
  SortIndices(out);
  return true;
}
