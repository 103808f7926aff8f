// Box index of one Boolean operand.

#include "editing/boolean_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

ItemBox ItemBoxOf(const Box& b) {
  ItemBox r;
  const float inf = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    r.lo[k] = static_cast<float>(b.lo[k]);
    r.hi[k] = static_cast<float>(b.hi[k]);
    if (static_cast<double>(r.lo[k]) > b.lo[k]) r.lo[k] = std::nextafter(r.lo[k], -inf);
    if (static_cast<double>(r.hi[k]) < b.hi[k]) r.hi[k] = std::nextafter(r.hi[k], inf);
  }
  return r;
}

namespace {

void GrowBox(Box& b, const Box& c) {
  for (int k = 0; k < 3; ++k) {
    b.lo[k] = std::min(b.lo[k], c.lo[k]);
    b.hi[k] = std::max(b.hi[k], c.hi[k]);
  }
}


constexpr int32_t LeafSize = 12;

// Orders items first..last (inclusive) by their centres along `axis`, ties by item, far enough
// that the one of rank `k` is in place with no greater one before it and no smaller one after it.
// The centres move with their items, so every comparison reads neighbouring memory, and the
// partition moves every item whichever side it falls on, so it has no branch to mispredict.
void SelectRank(BoxIndex& t, int32_t first, int32_t last, int32_t k, int axis) {
  int32_t* items = t.Items.begin();
  ItemBox* centres = t.ItemBoxes.begin();
  auto less = [&](int32_t i, int32_t j) {
    const double ci = CentreOf(centres[i], axis), cj = CentreOf(centres[j], axis);
    return ci < cj || (ci == cj && items[i] < items[j]);
  };
  auto swap = [&](int32_t i, int32_t j) {
    std::swap(items[i], items[j]);
    std::swap(centres[i], centres[j]);
  };
  while (last > first) {
    // The median of the first, middle and last item as the pivot, kept at `last`.
    const int32_t middle = first + (last - first) / 2;
    if (less(middle, first)) swap(middle, first);
    if (less(last, first)) swap(last, first);
    if (less(middle, last)) swap(middle, last);
    const double pivot = CentreOf(centres[last], axis);
    const int32_t pivotItem = items[last];
    int32_t store = first;
    for (int32_t i = first; i < last; ++i) {
      const int32_t item = items[i];
      const ItemBox centre = centres[i];
      const double c = CentreOf(centre, axis);
      const bool smaller = (c < pivot) | ((c == pivot) & (item < pivotItem));
      items[i] = items[store], centres[i] = centres[store];
      items[store] = item, centres[store] = centre;
      store += smaller ? 1 : 0;
    }
    swap(store, last);
    if (store == k) return;
    if (k < store)
      last = store - 1;
    else
      first = store + 1;
  }
}

// Splits items first..first+count-1 along `axis` near their median: one pass of partition around
// the median of a few evenly spaced items, the exact median when that split is too uneven. Returns
// how many items go to the left. The split only shapes the tree: every query finds the same boxes.
int32_t SplitNearMedian(BoxIndex& t, int32_t first, int32_t count, int axis) {
  constexpr int32_t Samples = 7;
  int32_t* items = t.Items.begin();
  ItemBox* centres = t.ItemBoxes.begin();
  double sample[Samples];
  for (int32_t k = 0; k < Samples; ++k) sample[k] = CentreOf(centres[first + (count - 1) * k / (Samples - 1)], axis);
  std::sort(sample, sample + Samples);
  const double pivot = sample[Samples / 2];
  int32_t store = first;
  for (int32_t i = first; i < first + count; ++i) {
    const int32_t item = items[i];
    const ItemBox centre = centres[i];
    items[i] = items[store], centres[i] = centres[store];
    items[store] = item, centres[store] = centre;
    store += CentreOf(centre, axis) < pivot ? 1 : 0;
  }
  const int32_t left = store - first;
  if (left >= count / 4 && left <= count - count / 4) return left;
  SelectRank(t, first, first + count - 1, first + count / 2, axis);
  return count / 2;
}

// Builds the subtree of items first..first+count-1 into `node`, split near the median centre of the
// longest axis; no side gets under a quarter, which keeps the depth under 2.5 log2(n), far below
// the traversal stack.
void BuildNode(BoxIndex& t, int32_t node, int32_t first, int32_t count) {
  if (count <= LeafSize) {
    BvhNode& n = t.Nodes[node];
    n.Bounds = EmptyBox();
    // The rounded boxes hold the exact ones, and a node's bounds only prune.
    for (int32_t i = first; i < first + count; ++i) GrowBox(n.Bounds, WidenedBox(t.ItemBoxes[i]));
    n.First = first, n.Count = count, n.Left = 0;
    return;
  }
  // The spread of the centres, from at most about 32 evenly spaced items: the axis only shapes
  // the tree. The six running extremes are locals so that they stay in registers.
  const ItemBox* c = t.ItemBoxes.begin();
  const int32_t step = std::max(1, count / 32);
  double lo0 = CentreOf(c[first], 0), lo1 = CentreOf(c[first], 1), lo2 = CentreOf(c[first], 2);
  double hi0 = lo0, hi1 = lo1, hi2 = lo2;
  for (int32_t i = first + step; i < first + count; i += step) {
    const double c0 = CentreOf(c[i], 0), c1 = CentreOf(c[i], 1), c2 = CentreOf(c[i], 2);
    lo0 = std::min(lo0, c0), hi0 = std::max(hi0, c0);
    lo1 = std::min(lo1, c1), hi1 = std::max(hi1, c1);
    lo2 = std::min(lo2, c2), hi2 = std::max(hi2, c2);
  }
  const double extent[3] = {hi0 - lo0, hi1 - lo1, hi2 - lo2};
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (extent[k] > extent[axis]) axis = k;
  const int32_t leftCount = SplitNearMedian(t, first, count, axis);
  const int32_t left = static_cast<int32_t>(t.Nodes.Size());
  t.Nodes.Resize(t.Nodes.Size() + 2);
  BuildNode(t, left, first, leftCount);
  BuildNode(t, left + 1, first + leftCount, count - leftCount);
  BvhNode& n = t.Nodes[node];
  n.First = first, n.Count = 0, n.Left = left;
  n.Bounds = t.Nodes[left].Bounds;
  GrowBox(n.Bounds, t.Nodes[left + 1].Bounds);
}

}  // namespace

SegmentQuery MakeSegmentQuery(const double a[3], const double b[3]) {
  SegmentQuery q;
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

bool BuildBoxIndex(BoxIndex& t, WorkBudget& budget, const Box* boxes, int32_t first, int32_t count) {
  t.Boxes = boxes;
  t.First = first;
  t.Nodes.Clear();
  t.Items.Clear();
  t.ItemBoxes.Clear();
  if (!Obtain(t.Nodes, budget, 2 * static_cast<size_t>(count) + 1) ||
      !Obtain(t.Items, budget, static_cast<size_t>(count) + 1) ||
      !Obtain(t.ItemBoxes, budget, static_cast<size_t>(count) + 1))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    t.Items.Push(first + i);
    t.ItemBoxes.Push(ItemBoxOf(boxes[first + i]));
  }
  if (count == 0) return true;
  t.Nodes.Resize(1);
  BuildNode(t, 0, 0, count);
  return true;
}

void SortIndices(WorkList<int32_t>& list) { std::sort(list.begin(), list.end()); }
