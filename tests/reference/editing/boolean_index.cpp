// Box index of one Boolean operand.

#include "reference/editing/boolean_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reference {

// Infinite lo and negative infinite hi make the first GrowBox set both corners to that point, and
// BoxesMeet with this box is false against any finite box.
Box EmptyBox() {
  const double inf = std::numeric_limits<double>::infinity();
  return {{inf, inf, inf}, {-inf, -inf, -inf}};
}

void GrowBox(Box& b, const double p[3]) {
  for (int k = 0; k < 3; ++k) {
    b.lo[k] = std::min(b.lo[k], p[k]);
    b.hi[k] = std::max(b.hi[k], p[k]);
  }
}

namespace {

void GrowBox(Box& b, const Box& c) {
  for (int k = 0; k < 3; ++k) {
    b.lo[k] = std::min(b.lo[k], c.lo[k]);
    b.hi[k] = std::max(b.hi[k], c.hi[k]);
  }
}

// An empty or unbounded box has a NaN or infinite centre; it becomes 0 so the comparisons in
// BuildNode stay well ordered.
double CentreOf(const Box& b, int axis) {
  const double c = (b.lo[axis] + b.hi[axis]) / 2.0;
  return std::isfinite(c) ? c : 0.0;
}

// Items hold absolute indices first + i, while Centres starts at zero, hence the offset by First.
const BoxCentre& CentreOfItem(const BoxIndex& t, int32_t item) { return t.Centres[item - t.First]; }

// A subtree of at most this many items becomes a leaf.
constexpr int32_t LeafSize = 12;

// Builds the subtree of items first..first+count-1 into `node`, split at the median centre of the
// longest axis; median splits keep the depth near log2(n), far below the traversal stack.
void BuildNode(BoxIndex& t, int32_t node, int32_t first, int32_t count) {
  if (count <= LeafSize) {
    BvhNode& n = t.Nodes[node];
    n.Bounds = EmptyBox();
    for (int32_t i = first; i < first + count; ++i) GrowBox(n.Bounds, t.Boxes[t.Items[i]]);
    n.First = first, n.Count = count, n.Left = 0;
    return;
  }
  Box centres = EmptyBox();
  for (int32_t i = first; i < first + count; ++i) GrowBox(centres, CentreOfItem(t, t.Items[i]).c);
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (centres.hi[k] - centres.lo[k] > centres.hi[axis] - centres.lo[axis]) axis = k;
  // The ties broken by item index make the split the same on every run. For example, 25 items
  // split into 12 (a leaf) and 13, and the 13 split again into 6 and 7.
  const int32_t half = count / 2;
  int32_t* items = t.Items.begin();
  std::nth_element(items + first, items + first + half, items + first + count, [&](int32_t x, int32_t y) {
    const double cx = CentreOfItem(t, x).c[axis], cy = CentreOfItem(t, y).c[axis];
    return cx < cy || (cx == cy && x < y);
  });
  // The children are appended as a pair, so an inner node needs only Left. Reserving 2 * count + 1
  // nodes covers any tree of this shape.
  const int32_t left = static_cast<int32_t>(t.Nodes.Size());
  t.Nodes.Resize(t.Nodes.Size() + 2);
  BuildNode(t, left, first, half);
  BuildNode(t, left + 1, first + half, count - half);
  // n is fetched only after the recursive calls, which grow Nodes.
  BvhNode& n = t.Nodes[node];
  n.First = first, n.Count = 0, n.Left = left;
  n.Bounds = t.Nodes[left].Bounds;
  GrowBox(n.Bounds, t.Nodes[left + 1].Bounds);
}

}  // namespace

// The boxes are closed, so boxes that only touch at a face, edge or corner still meet.
bool BoxesMeet(const Box& a, const Box& b) {
  for (int k = 0; k < 3; ++k)
    if (a.lo[k] > b.hi[k] || b.lo[k] > a.hi[k]) return false;
  return true;
}

SegmentQuery MakeSegmentQuery(const double a[3], const double b[3]) {
  SegmentQuery q;
  // Starting at 1.0 keeps the pad at no less than 1e-9, even near the origin.
  double largest = 1.0;
  for (int k = 0; k < 3; ++k) largest = std::max({largest, std::fabs(a[k]), std::fabs(b[k])});
  // The same widening for every box keeps the test monotone: a box inside another never passes
  // where the outer one fails, so the hierarchy drops nothing the plain scan would test.
  q.Pad = 1e-9 * largest;
  for (int k = 0; k < 3; ++k) {
    const double d = b[k] - a[k];
    q.From[k] = a[k];
    q.Flat[k] = d == 0.0;
    q.Inverse[k] = q.Flat[k] ? 0.0 : 1.0 / d;
  }
  return q;
}

// t is clipped to [0, 1] for the closed segment. For example, From 0 and Inverse 1 against a box
// [2, 3] give t0 = 2 > t1 = 1, which is false.
bool SegmentMeetsBox(const SegmentQuery& q, const Box& box) {
  double t0 = 0.0, t1 = 1.0;
  const double pad = q.Pad;
  for (int k = 0; k < 3; ++k) {
    if (q.Flat[k]) {
      if (q.From[k] < box.lo[k] - pad || q.From[k] > box.hi[k] + pad) return false;
      continue;
    }
    double ta = (box.lo[k] - pad - q.From[k]) * q.Inverse[k];
    double tb = (box.hi[k] + pad - q.From[k]) * q.Inverse[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

bool BuildBoxIndex(BoxIndex& t, WorkBudget& budget, const Box* boxes, int32_t first, int32_t count) {
  t.Boxes = boxes;
  t.First = first;
  t.Nodes.Clear();
  t.Items.Clear();
  t.Centres.Clear();
  if (!t.Nodes.Reserve(budget, 2 * static_cast<size_t>(count) + 1) ||
      !t.Items.Reserve(budget, static_cast<size_t>(count) + 1) ||
      !t.Centres.Reserve(budget, static_cast<size_t>(count) + 1))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    t.Items.Push(first + i);
    const Box& b = boxes[first + i];
    t.Centres.Push({{CentreOf(b, 0), CentreOf(b, 1), CentreOf(b, 2)}});
  }
  // With no items, Nodes stays empty and CollectBoxes returns an empty list.
  if (count == 0) return true;
  t.Nodes.Resize(1);
  BuildNode(t, 0, 0, count);
  return true;
}

// The leaf order follows the splits rather than the index, so CollectBoxes sorts its results to
// match the plain scan.
void SortIndices(WorkList<int32_t>& list) { std::sort(list.begin(), list.end()); }

}  // namespace reference
