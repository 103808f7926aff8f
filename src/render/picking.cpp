#include "render/picking.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "render/camera.h"
#include "render/shading.h"
#include "support/work_pool.h"

namespace {

// One pass of the quicksort over positions lo..hi of an order that gives the key at a position
// and exchanges two positions: the pivot is the mean of the end keys, the scans stop at a key
// equal to it. The pass leaves i and j where the scans crossed: lo..j and i..hi are the parts
// still to sort (those of them that hold more than one position).
template <class Order>
void PartitionPass(Order& a, int32_t lo, int32_t hi, int32_t& i, int32_t& j) {
  i = lo, j = hi;
  const float pivot = (a.Key(lo) + a.Key(hi)) / 2;
  do {
    while (i < hi && a.Key(i) > pivot) ++i;
    while (j > lo && a.Key(j) < pivot) --j;
    if (i <= j) {
      a.Swap(i, j);
      ++i;
      --j;
    }
  } while (j >= i);
}

// The quicksort of positions lo..hi by descending key. The two parts of each pass are disjoint,
// so sorting the smaller one first (recursively) and the larger one in this loop keeps the
// stack shallow, and parts may be sorted in any order, or at once.
template <class Order>
void Quicksort(Order& a, int32_t lo, int32_t hi) {
  while (hi > lo) {
    int32_t i, j;
    PartitionPass(a, lo, hi, i, j);
    const bool leftPart = lo < j, rightPart = i < hi;
    if (leftPart && rightPart) {
      if (j - lo < hi - i) {
        Quicksort(a, lo, j);
        lo = i;
      } else {
        Quicksort(a, i, hi);
        hi = j;
      }
    } else if (leftPart) {
      hi = j;
    } else if (rightPart) {
      lo = i;
    } else {
      return;
    }
  }
}

// The draw order in the table: a position's key is its polygon's eye distance.
struct TableOrder {
  Scene& s;
  float Key(int32_t k) const { return s.PolygonTable[s.PolygonTable[k].DrawOrder].EyeDistance; }
  void Swap(int32_t i, int32_t j) { std::swap(s.PolygonTable[i].DrawOrder, s.PolygonTable[j].DrawOrder); }
};

// The same order on entries that carry their keys, so that every comparison reads one array.
struct EntryOrder {
  DrawOrderEntry* e;
  float Key(int32_t k) const { return e[k].Key; }
  void Swap(int32_t i, int32_t j) { std::swap(e[i], e[j]); }
};

// Does the projected outline of polygon q contain (x, y)? The edge values must not differ in
// sign and must not all be zero; either winding is accepted, and edges and corners count.
bool OutlineContains(const Scene& s, const MeshPolygon& q, float x, float y) {
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  const int32_t n = q.V4 != 0 ? 4 : 3;
  float sumOfMagnitudes = 0, sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const MeshVertex& a = s.VertexTable[corners[i]];
    const MeshVertex& b = s.VertexTable[corners[(i + 1) % n]];
    const double ax = a.ScreenX, ay = a.ScreenY;
    const float e = static_cast<float>((y - ay) * (b.ScreenX - ax) - (x - ax) * (b.ScreenY - ay));
    sumOfMagnitudes += std::fabs(e);
    sum += e;
  }
  return sumOfMagnitudes == std::fabs(sum) && sum != 0;
}

// Positions First..Last, both included.
struct Part {
  int32_t First, Last;
};

// Most parts the user sort is cut into before threads share them.
constexpr int32_t MostParts = 4 * WorkPool::MostThreads;
// Fewest positions a part must hold to be cut again: below this, sharing costs more than it saves.
constexpr int32_t LeastCutPart = 2048;

// Cuts whole by passes of the sort, the largest piece first, until no piece holds more than
// share positions or room pieces are made; the pieces still to sort go to parts[], and how many.
int32_t CutIntoParts(EntryOrder& order, Part whole, int32_t share, int32_t room, Part parts[]) {
  int32_t count = 0;
  parts[count++] = whole;
  while (count < room) {
    Part* largest = std::max_element(parts, parts + count, [](Part a, Part b) {
      return a.Last - a.First < b.Last - b.First;
    });
    const Part p = *largest;
    if (p.Last - p.First + 1 <= share) break;
    int32_t i, j;
    PartitionPass(order, p.First, p.Last, i, j);
    *largest = parts[--count];
    if (p.First < j) parts[count++] = Part{p.First, j};
    if (i < p.Last) parts[count++] = Part{i, p.Last};
  }
  return count;
}

// The quicksort of positions lo..hi, its work shared by the pool's threads: the first passes cut
// the positions into a piece per thread, the threads cut those pieces at once until no part
// holds more than a share of the positions, then take the parts, the largest first, and sort
// them. The parts are those the one sort would have gone on to sort, and share no position, so
// who cuts or sorts which changes no entry.
void SharedQuicksort(EntryOrder& order, int32_t lo, int32_t hi, WorkPool* pool) {
  const int32_t threads = pool != nullptr ? std::min(pool->Threads(), WorkPool::MostThreads) : 1;
  if (threads == 1) {
    Quicksort(order, lo, hi);
    return;
  }
  const int32_t share = std::max(LeastCutPart, (hi - lo + 1) / (2 * threads));
  Part pieces[WorkPool::MostThreads];
  const int32_t pieceCount = CutIntoParts(order, Part{lo, hi}, share, threads, pieces);
  const int32_t room = MostParts / WorkPool::MostThreads;
  Part cut[WorkPool::MostThreads][MostParts / WorkPool::MostThreads];
  int32_t cutCount[WorkPool::MostThreads] = {};
  auto cutPiece = [&](int32_t k) { cutCount[k] = CutIntoParts(order, pieces[k], share, room, cut[k]); };
  pool->Run(pieceCount, cutPiece);
  Part parts[MostParts];
  int32_t count = 0;
  for (int32_t k = 0; k < pieceCount; ++k)
    for (int32_t c = 0; c < cutCount[k]; ++c) parts[count++] = cut[k][c];
  std::sort(parts, parts + count, [](Part a, Part b) { return a.Last - a.First > b.Last - b.First; });
  auto sort = [&](int32_t k) { Quicksort(order, parts[k].First, parts[k].Last); };
  pool->Run(count, sort);
}

// Wireframe keeps no order or visibility: rebuild both for the user polygons.
void OrderForWireframePick(Renderer& r, Scene& s) {
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    const SceneObject& obj = s.ObjectTable[o];
    if (obj.Kind == KindGroup || obj.Kind == KindAllObjects) continue;
    ClassifyAndMeasure(r, s, obj.FirstPolygon, obj.LastPolygon);
  }
  OrderUserPolygons(r, s);
}

}  // namespace

void SortDrawOrder(Scene& s, int32_t lo, int32_t hi) {
  if (hi <= lo || lo < 0 || hi > PolygonCapacity) return;
  TableOrder order{s};
  Quicksort(order, lo, hi);
}

void OrderUserPolygons(Renderer& r, Scene& s) {
  const int32_t lo = s.SystemPolygonCount + 1, hi = s.PolygonCount;
  DrawOrderEntry* entries = r.SortEntries.data();
  float* keys = r.SortedKeys.data();
  // The sorted order depends on nothing but the keys in polygon order: when they are bit for bit
  // those of the last ordering of the same positions, so is its result, which the entries hold.
  // The threads read parts of the table at once, each noting whether its keys changed.
  uint32_t changedIn[MostParts] = {};
  const int32_t parts = RunInParts(r.Pool.get(), lo, hi, MostParts, [&](int32_t part, int32_t first, int32_t last) {
    uint32_t changed = 0;
    for (int32_t k = first; k <= last; ++k) {
      const float key = s.PolygonTable[k].EyeDistance;
      changed |= std::bit_cast<uint32_t>(key) ^ std::bit_cast<uint32_t>(keys[k]);
      keys[k] = key;
    }
    changedIn[part] = changed;
  });
  uint32_t changed = lo == r.SortedFirst && hi == r.SortedLast ? 0 : 1;
  for (int32_t part = 0; part < parts; ++part) changed |= changedIn[part];
  if (changed != 0) {
    for (int32_t k = lo; k <= hi; ++k) entries[k] = DrawOrderEntry{keys[k], k};
    EntryOrder order{entries};
    SharedQuicksort(order, lo, hi, r.Pool.get());
    r.SortedFirst = lo, r.SortedLast = hi;
  }
  // Only the entries that change are written, so that the records left alone stay clean in
  // every core's cache.
  RunInParts(r.Pool.get(), lo, hi, MostParts, [&](int32_t, int32_t first, int32_t last) {
    for (int32_t k = first; k <= last; ++k)
      if (s.PolygonTable[k].DrawOrder != entries[k].Polygon) s.PolygonTable[k].DrawOrder = entries[k].Polygon;
  });
}

PickResult PickPolygon(Renderer& r, Scene& s, float x, float y, int32_t systemOnly) {
  PickResult result{0, 0, 0, 0};
  if (s.PolygonCount == 0) return result;
  const bool wireframe = r.RenderMode == RenderModeWireframe;
  if (wireframe && systemOnly == 0) OrderForWireframePick(r, s);

  const int32_t first = systemOnly == 1 ? 1 : s.SystemPolygonCount + 1;
  const int32_t last = systemOnly == 1 ? s.SystemPolygonCount : s.PolygonCount;
  for (int32_t k = last; k >= first; --k) {
    const int32_t p = s.PolygonTable[k].DrawOrder;
    if (p < 1 || p > s.PolygonCount) continue;  // an order not rebuilt since the table changed
    const MeshPolygon& q = s.PolygonTable[p];
    if (q.Visible != 1 && !wireframe) continue;
    if (!OutlineContains(s, q, x, y)) continue;
    const SceneObject& owner = s.ObjectTable[q.Owner];
    return PickResult{owner.GroupLink, p, q.Owner, owner.Kind};
  }
  return result;
}
