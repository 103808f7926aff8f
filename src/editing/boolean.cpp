// Boolean operations.
//
// Guide: BooleanCombine checks the operands, obtains the cut work lists, begins the result object
// and runs two clipping passes (A against B, then B against A). A pass keeps the vertices of S on
// the wanted side of T, lists T's edges, and then, polygon by polygon of S, collects the points
// where T's edges cross the polygon and where the polygon's edges cross T's polygons; an uncut
// polygon is copied whole or dropped, a cut one is retriangulated through its crossing points and
// each piece is kept by where its centre lies. Pieces find or create their vertices among those
// made earlier in the same pass.
//
// The accelerated path indexes T's polygons and edges by padded bounding boxes (a bounding-volume
// hierarchy) and hands the exact segment test only the candidates a box cannot rule out, in the
// same table order the plain path uses; cut vertices are found through a grid hash instead of a
// backward scan. Both paths therefore append the same records in the same order.

#include "editing/boolean.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "render/shading.h"
#include "scene/lifecycle.h"

namespace {

// [SECTION] Work memory

// Bytes of work memory the running operation may still obtain.
struct WorkBudget {
  size_t Left;
};

// A zero-filled array obtained for one operation or one pass and released at its end.
template <class T>
class WorkArray {
 public:
  WorkArray() = default;
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;
  ~WorkArray() { Release(); }

  // Obtains count elements; false, holding nothing, when the budget or the allocator refuses.
  bool Obtain(WorkBudget& budget, size_t count) {
    Release();
    if (count == 0) count = 1;
    if (count > budget.Left / sizeof(T)) return false;
    data_ = new (std::nothrow) T[count]();
    if (data_ == nullptr) return false;
    budget_ = &budget;
    bytes_ = count * sizeof(T);
    budget.Left -= bytes_;
    return true;
  }

  void Release() {
    if (data_ == nullptr) return;
    delete[] data_;
    data_ = nullptr;
    budget_->Left += bytes_;
    bytes_ = 0;
  }

  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* Data() { return data_; }
  const T* Data() const { return data_; }

 private:
  T* data_ = nullptr;
  size_t bytes_ = 0;
  WorkBudget* budget_ = nullptr;
};

// [SECTION] Mesh access

const float* PositionOf(const Scene& s, int32_t v) { return s.VertexTable[v].Position; }

// Corners of a polygon in drawing order; returns 3 or 4.
int32_t CornersOf(const MeshPolygon& q, int32_t c[4]) {
  c[0] = q.V1, c[1] = q.V2, c[2] = q.V3, c[3] = q.V4;
  return q.V4 != 0 ? 4 : 3;
}

// Calls SegmentHitsPolygon for the segment between two float points.
int32_t SegmentHits(const Scene& s, int32_t p, const float a[3], const float b[3], Vec4& out) {
  return SegmentHitsPolygon(s, p, a[0], b[0], a[1], b[1], a[2], b[2], out, 0.0f);
}

bool ValidIndex(const Scene& s, int32_t o) { return o >= 1 && o <= s.ObjectCount; }

// [SECTION] Box index (accelerated path)
//
// A polygon can only report a hit at a point whose projection along its normal onto its plane lies
// in the convex hull of its projected corners (every edge test non-negative and one positive means
// a non-zero winding number), and only at a point of the segment. Boxes around both, padded by far
// more than single-precision rounding can move a computed crossing, therefore never reject a hit.

struct Box {
  double lo[3], hi[3];
};

Box EmptyBox() {
  const double inf = std::numeric_limits<double>::infinity();
  return {{inf, inf, inf}, {-inf, -inf, -inf}};
}

void Grow(Box& b, const double p[3]) {
  for (int k = 0; k < 3; ++k) {
    b.lo[k] = std::min(b.lo[k], p[k]);
    b.hi[k] = std::max(b.hi[k], p[k]);
  }
}

void Grow(Box& b, const float p[3]) {
  const double d[3] = {p[0], p[1], p[2]};
  Grow(b, d);
}

void Grow(Box& b, const Box& c) {
  for (int k = 0; k < 3; ++k) {
    b.lo[k] = std::min(b.lo[k], c.lo[k]);
    b.hi[k] = std::max(b.hi[k], c.hi[k]);
  }
}

void Pad(Box& b, double pad) {
  for (int k = 0; k < 3; ++k) b.lo[k] -= pad, b.hi[k] += pad;
}

bool Overlaps(const Box& a, const Box& b) {
  for (int k = 0; k < 3; ++k)
    if (a.lo[k] > b.hi[k] || b.lo[k] > a.hi[k]) return false;
  return true;
}

// A segment prepared for many box tests: its start and the reciprocal of its extent per axis.
struct SegmentQuery {
  double From[3], Inverse[3];
  bool Flat[3];  // no extent along this axis
};

SegmentQuery MakeSegmentQuery(const float a[3], const float b[3]) {
  SegmentQuery q;
  for (int k = 0; k < 3; ++k) {
    const double d = static_cast<double>(b[k]) - a[k];
    q.From[k] = a[k];
    q.Flat[k] = d == 0.0;
    q.Inverse[k] = q.Flat[k] ? 0.0 : 1.0 / d;
  }
  return q;
}

// Does the segment meet the box? Slab test in double precision.
bool SegmentMeetsBox(const SegmentQuery& q, const Box& box) {
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 3; ++k) {
    if (q.Flat[k]) {
      if (q.From[k] < box.lo[k] || q.From[k] > box.hi[k]) return false;
      continue;
    }
    double ta = (box.lo[k] - q.From[k]) * q.Inverse[k], tb = (box.hi[k] - q.From[k]) * q.Inverse[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Box of polygon p covering its corners and their projections onto its plane, padded by pad.
Box PolygonBox(const Scene& s, int32_t p, double pad) {
  const MeshPolygon& q = s.PolygonTable[p];
  int32_t c[4];
  const int32_t n = CornersOf(q, c);
  Box b = EmptyBox();
  const double N[3] = {q.Normal[0], q.Normal[1], q.Normal[2]};
  const double lengthN = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
  double lift = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    const float* v = PositionOf(s, c[k]);
    Grow(b, v);
    double along = 0.0;
    for (int i = 0; i < 3; ++i) along += N[i] * (static_cast<double>(v[i]) - q.Centroid[i]);
    if (lengthN > 0.0) lift = std::max(lift, std::fabs(along) / lengthN);
  }
  // A zero normal never reports a hit; a normal far from unit length (a stale record) could meet
  // overflow or underflow in the exact test, so such a polygon is never ruled out by its box.
  if (lengthN != 0.0 && !(lengthN > 1e-3 && lengthN < 1e3)) lift = std::numeric_limits<double>::infinity();
  Pad(b, lift + pad);
  return b;
}

Box SegmentBox(const float a[3], const float b[3], double pad) {
  Box box = EmptyBox();
  Grow(box, a);
  Grow(box, b);
  Pad(box, pad);
  return box;
}

struct BvhNode {
  Box Bounds;
  int32_t First, Count;  // a leaf holds Items[First .. First + Count - 1]
  int32_t Left;          // an inner node (Count 0) has children Left and Left + 1
};

struct Centre {
  double c[3];
};

// Bounding-volume hierarchy over boxes 0..n-1, split at the median centre of the longest axis.
struct Bvh {
  WorkArray<BvhNode> Nodes;
  WorkArray<int32_t> Items;
  WorkArray<Centre> Centres;  // of the boxes, infinite ones counted at 0
  const Box* Boxes = nullptr;
  int32_t NodeCount = 0;
};

constexpr int32_t BvhLeafSize = 4;
constexpr int32_t BvhStackSize = 64;  // median splits keep the depth near log2(n)

bool ObtainBvh(Bvh& t, WorkBudget& budget, int32_t n) {
  return t.Nodes.Obtain(budget, 2 * static_cast<size_t>(n) + 1) &&
         t.Items.Obtain(budget, static_cast<size_t>(n) + 1) &&
         t.Centres.Obtain(budget, static_cast<size_t>(n) + 1);
}

// Builds the subtree of items first..first+count-1 into `node`; a node's bounds are the union of
// its children's, gathered on the way back up.
void BuildNode(Bvh& t, int32_t node, int32_t first, int32_t count) {
  BvhNode& n = t.Nodes[node];
  if (count <= BvhLeafSize) {
    n.Bounds = EmptyBox();
    for (int32_t i = first; i < first + count; ++i) Grow(n.Bounds, t.Boxes[t.Items[i]]);
    n.First = first, n.Count = count, n.Left = 0;
    return;
  }
  Box centres = EmptyBox();
  for (int32_t i = first; i < first + count; ++i) Grow(centres, t.Centres[t.Items[i]].c);
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (centres.hi[k] - centres.lo[k] > centres.hi[axis] - centres.lo[axis]) axis = k;
  const int32_t half = count / 2;
  int32_t* items = t.Items.Data();
  const Centre* key = t.Centres.Data();
  std::nth_element(items + first, items + first + half, items + first + count,
                   [&](int32_t x, int32_t y) { return key[x].c[axis] < key[y].c[axis]; });
  n.First = first, n.Count = 0, n.Left = t.NodeCount;
  t.NodeCount += 2;
  BuildNode(t, n.Left, first, half);
  BuildNode(t, n.Left + 1, first + half, count - half);
  n.Bounds = t.Nodes[n.Left].Bounds;
  Grow(n.Bounds, t.Nodes[n.Left + 1].Bounds);
}

void BuildBvh(Bvh& t, const Box* boxes, int32_t n) {
  t.Boxes = boxes;
  for (int32_t i = 0; i < n; ++i) {
    t.Items[i] = i;
    for (int k = 0; k < 3; ++k) {
      const double c = (boxes[i].lo[k] + boxes[i].hi[k]) / 2.0;
      t.Centres[i].c[k] = std::isfinite(c) ? c : 0.0;
    }
  }
  t.NodeCount = 0;
  if (n == 0) return;
  t.NodeCount = 1;
  BuildNode(t, 0, 0, n);
}

// Writes the indices of every box that passes `meets`, in increasing order; returns their count.
template <class Meets>
int32_t CollectCandidates(const Bvh& t, Meets meets, int32_t* out) {
  int32_t found = 0;
  if (t.NodeCount == 0) return 0;
  int32_t stack[BvhStackSize];
  int32_t top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const BvhNode& n = t.Nodes[stack[--top]];
    if (!meets(n.Bounds)) continue;
    if (n.Count == 0) {
      stack[top++] = n.Left;
      stack[top++] = n.Left + 1;
      continue;
    }
    for (int32_t i = n.First; i < n.First + n.Count; ++i)
      if (meets(t.Boxes[t.Items[i]])) out[found++] = t.Items[i];
  }
  std::sort(out, out + found);
  return found;
}

// [SECTION] Solid edges

struct SolidEdge {
  int32_t a, b;
};

// T's edges, each once, in the order first met. Sized by T's corner count, which bounds the
// number of distinct edges of any mesh, so the list cannot overflow.
struct EdgeList {
  WorkArray<SolidEdge> Edges;  // 1-based
  int32_t Count = 0;
  WorkArray<int32_t> Slots;    // accelerated de-duplication: open addressing of edge numbers
  uint32_t SlotMask = 0;
};

int32_t CornerTotal(const Scene& s, const SceneObject& t) {
  int32_t total = 0;
  for (int32_t p = t.FirstPolygon; p <= t.LastPolygon; ++p) total += s.PolygonTable[p].V4 != 0 ? 4 : 3;
  return total;
}

bool SameEdge(const SolidEdge& e, int32_t a, int32_t b) {
  return (e.a == a && e.b == b) || (e.a == b && e.b == a);
}

void OfferEdgePlain(EdgeList& list, int32_t a, int32_t b) {
  for (int32_t e = 1; e <= list.Count; ++e)
    if (SameEdge(list.Edges[e], a, b)) return;
  list.Edges[++list.Count] = {a, b};
}

void OfferEdgeHashed(EdgeList& list, int32_t a, int32_t b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  uint32_t slot = (lo * 2654435761u ^ hi * 2246822519u) & list.SlotMask;
  while (list.Slots[slot] != 0) {
    if (SameEdge(list.Edges[list.Slots[slot]], a, b)) return;
    slot = (slot + 1) & list.SlotMask;
  }
  list.Edges[++list.Count] = {a, b};
  list.Slots[slot] = list.Count;
}

void ListSolidEdges(const Scene& s, const SceneObject& t, EdgeList& list, bool hashed) {
  list.Count = 0;
  for (int32_t p = t.FirstPolygon; p <= t.LastPolygon; ++p) {
    int32_t c[4];
    const int32_t n = CornersOf(s.PolygonTable[p], c);
    for (int32_t k = 0; k < n; ++k) {
      if (hashed)
        OfferEdgeHashed(list, c[k], c[(k + 1) % n]);
      else
        OfferEdgePlain(list, c[k], c[(k + 1) % n]);
    }
  }
}

// [SECTION] Cut-vertex lookup (accelerated path)
//
// A grid of cells 1/1024 wide, hashed; each bucket chains its vertices newest first. Two points
// closer than the match distance lie in the same or neighbouring cells, so the 27 cells around a
// point hold every match, and the newest match among them is what a backward scan finds first.

constexpr int32_t LookupBuckets = 1 << 14;
constexpr double LookupCellsPerUnit = 1024.0;
constexpr double LookupRange = 1e9;  // beyond this, points are searched by scanning

struct VertexLookup {
  WorkArray<int32_t> Heads;
  WorkArray<int32_t> Next;  // by vertex index - First
  int32_t First = 0;
};

bool Hashable(const float p[3]) {
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(p[k]) < LookupRange)) return false;
  return true;
}

int64_t CellOf(float x) { return static_cast<int64_t>(std::floor(static_cast<double>(x) * LookupCellsPerUnit)); }

int32_t BucketOf(int64_t x, int64_t y, int64_t z) {
  const uint64_t h = static_cast<uint64_t>(x) * 73856093u ^ static_cast<uint64_t>(y) * 19349663u ^
                     static_cast<uint64_t>(z) * 83492791u;
  return static_cast<int32_t>((h ^ (h >> 17)) & (LookupBuckets - 1));
}

// [SECTION] Pass state

struct PassLists {
  EdgeList SolidEdgeList;
  WorkArray<int32_t> VertexRemap;  // by vertex index - S's FirstVertex + 1
  // Accelerated path only.
  WorkArray<Box> PolygonBoxes;     // T's polygons, by polygon - T's FirstPolygon
  Bvh Polygons;
  WorkArray<Box> EdgeBoxes;        // by edge number - 1
  Bvh EdgeTree;
  WorkArray<int32_t> Candidates;
  VertexLookup Lookup;
  double Pad = 0.0;
  bool Indexed = false;
};

// The solid clipped against, its ray length and box.
struct Solid {
  int32_t Index;
  SceneObject Record;
  ObjectBox Bounds;
  float RayLength;
};

// Largest coordinate any segment test of the pass can see: S's and T's geometry plus a ray.
// Not finite when some coordinate is not.
double PassMagnitude(const Scene& s, const SceneObject& S, const Solid& T) {
  double m = 0.0;
  auto take = [&](const float p[3]) {
    for (int k = 0; k < 3; ++k) m = std::max(m, std::fabs(static_cast<double>(p[k])));
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
      m = std::numeric_limits<double>::infinity();
  };
  for (const SceneObject* o : {&S, &T.Record}) {
    for (int32_t v = o->FirstVertex; v <= o->LastVertex; ++v) take(PositionOf(s, v));
    for (int32_t p = o->FirstPolygon; p <= o->LastPolygon; ++p) {
      const MeshPolygon& q = s.PolygonTable[p];
      int32_t c[4];
      const int32_t n = CornersOf(q, c);
      for (int32_t k = 0; k < n; ++k) take(PositionOf(s, c[k]));
      take(q.Centroid);
    }
  }
  return m + std::fabs(static_cast<double>(T.RayLength));
}

// Obtains and builds the box index of T; false leaves the pass to the plain path.
bool IndexSolid(const Scene& s, const SceneObject& S, const Solid& T, PassLists& lists,
                WorkBudget& budget) {
  // Beyond this size the products of the exact test could overflow, and the pass runs unindexed.
  const double magnitude = PassMagnitude(s, S, T);
  if (!(magnitude < 1e15)) return false;
  const int32_t polygons = std::max(0, T.Record.LastPolygon - T.Record.FirstPolygon + 1);
  const int32_t edges = lists.SolidEdgeList.Count;
  const int32_t freeVertices = VertexCapacity - s.VertexCount;
  if (!lists.PolygonBoxes.Obtain(budget, polygons) || !ObtainBvh(lists.Polygons, budget, polygons) ||
      !lists.EdgeBoxes.Obtain(budget, edges) || !ObtainBvh(lists.EdgeTree, budget, edges) ||
      !lists.Candidates.Obtain(budget, std::max(polygons, edges)) ||
      !lists.Lookup.Heads.Obtain(budget, LookupBuckets) ||
      !lists.Lookup.Next.Obtain(budget, static_cast<size_t>(freeVertices) + 1))
    return false;
  // Rounding moves a computed crossing by a few units in the last place of this magnitude; the
  // pad is about a thousand times more.
  lists.Pad = 1e-4 * (1.0 + magnitude);
  for (int32_t i = 0; i < polygons; ++i)
    lists.PolygonBoxes[i] = PolygonBox(s, T.Record.FirstPolygon + i, lists.Pad);
  for (int32_t e = 1; e <= edges; ++e) {
    const SolidEdge& edge = lists.SolidEdgeList.Edges[e];
    lists.EdgeBoxes[e - 1] = SegmentBox(PositionOf(s, edge.a), PositionOf(s, edge.b), lists.Pad);
  }
  BuildBvh(lists.Polygons, lists.PolygonBoxes.Data(), polygons);
  BuildBvh(lists.EdgeTree, lists.EdgeBoxes.Data(), edges);
  lists.Lookup.First = s.VertexCount + 1;
  return true;
}

// Obtains the pass's lists (and, when asked and possible, the box index); false when the plain
// lists cannot be obtained.
bool ObtainPassLists(const Scene& s, const SceneObject& S, const Solid& T, PassLists& lists,
                     WorkBudget& budget, bool accelerated) {
  const int32_t corners = CornerTotal(s, T.Record);
  const int32_t vertices = std::max(0, S.LastVertex - S.FirstVertex + 1);
  if (!lists.SolidEdgeList.Edges.Obtain(budget, static_cast<size_t>(corners) + 1) ||
      !lists.VertexRemap.Obtain(budget, static_cast<size_t>(vertices) + 1))
    return false;
  if (accelerated) {
    uint32_t slots = 1;
    while (slots < 2u * static_cast<uint32_t>(corners) + 2u) slots <<= 1;
    if (lists.SolidEdgeList.Slots.Obtain(budget, slots)) {
      lists.SolidEdgeList.SlotMask = slots - 1;
    } else {
      accelerated = false;
    }
  }
  ListSolidEdges(s, T.Record, lists.SolidEdgeList, accelerated);
  if (accelerated) lists.Indexed = IndexSolid(s, S, T, lists, budget);
  return true;
}

// [SECTION] Inside test

// Counts crossings of the ray from P towards T's first centroid; the index, when given, only
// spares the tests of polygons whose boxes the ray misses.
int32_t PointInSolidWith(const Scene& s, const Solid& T, const float P[3], PassLists* index) {
  const SceneObject& t = T.Record;
  if (t.LastPolygon < t.FirstPolygon) return 0;  // no surface, nothing inside
  const ObjectBox& box = T.Bounds;
  if (P[0] < box.xMin || P[0] > box.xMax || P[1] < box.yMin || P[1] > box.yMax || P[2] < box.zMin ||
      P[2] > box.zMax)
    return 0;
  const float* Q = s.PolygonTable[t.FirstPolygon].Centroid;
  const float d[3] = {Q[0] - P[0], Q[1] - P[1], Q[2] - P[2]};
  const float L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (L <= 0.0f) return 1;
  const float R = T.RayLength;
  const float E[3] = {P[0] + R * d[0] / L, P[1] + R * d[1] / L, P[2] + R * d[2] / L};

  int32_t count = 0;
  auto test = [&](int32_t p) {  // 1: P lies on the surface
    Vec4 X{};
    if (!SegmentHits(s, p, P, E, X)) return 0;
    if (X.x == P[0] && X.y == P[1] && X.z == P[2]) return 1;
    count += 1;
    return 0;
  };
  if (index != nullptr && index->Indexed) {
    int32_t* candidates = index->Candidates.Data();
    const SegmentQuery ray = MakeSegmentQuery(P, E);
    const int32_t n = CollectCandidates(
        index->Polygons, [&](const Box& b) { return SegmentMeetsBox(ray, b); }, candidates);
    for (int32_t i = 0; i < n; ++i)
      if (test(t.FirstPolygon + candidates[i])) return 1;
  } else {
    for (int32_t p = t.FirstPolygon; p <= t.LastPolygon; ++p)
      if (test(p)) return 1;
  }
  return count % 2 == 1 ? 1 : 0;
}

// T with its box and a ray length that leaves the box from any point in it.
Solid MakeSolid(const Scene& s, int32_t T) {
  const ObjectBox b = ObjectBounds(s, T);
  const float largest = std::max({b.xMax - b.xMin, b.yMax - b.yMin, b.zMax - b.zMin});
  return {T, s.ObjectTable[T], b, 2.0f * largest + 100.0f};
}

// [SECTION] Cutting one polygon

void AddCutPoint(CutWorkLists& w, int32_t cornerRef, float x, float y, float z) {
  if (w.PointCount >= CutPointCapacity) return;  // further crossings are dropped
  w.CutPointList[++w.PointCount] = {cornerRef, x, y, z};
}

// Points where T's edges cross polygon p of S, in edge order.
void CollectEdgeCrossings(const Scene& s, CutWorkLists& w, int32_t p, PassLists& lists) {
  Vec4 X{};
  auto test = [&](int32_t e) {
    const SolidEdge& edge = lists.SolidEdgeList.Edges[e];
    if (SegmentHits(s, p, PositionOf(s, edge.a), PositionOf(s, edge.b), X))
      AddCutPoint(w, 0, X.x, X.y, X.z);
  };
  if (lists.Indexed) {
    const Box box = PolygonBox(s, p, lists.Pad);
    const int32_t n = CollectCandidates(
        lists.EdgeTree, [&](const Box& b) { return Overlaps(box, b); }, lists.Candidates.Data());
    for (int32_t i = 0; i < n && w.PointCount < CutPointCapacity; ++i) test(lists.Candidates[i] + 1);
  } else {
    for (int32_t e = 1; e <= lists.SolidEdgeList.Count && w.PointCount < CutPointCapacity; ++e) test(e);
  }
}

// Points where the edges of polygon p of S cross T's polygons, edge by edge, in table order.
void CollectPolygonCrossings(const Scene& s, CutWorkLists& w, int32_t p, const Solid& T,
                             PassLists& lists) {
  int32_t c[4];
  const int32_t corners = CornersOf(s.PolygonTable[p], c);
  Vec4 X{};
  for (int32_t k = 0; k < corners; ++k) {
    const float* a = PositionOf(s, c[k]);
    const float* b = PositionOf(s, c[(k + 1) % corners]);
    auto test = [&](int32_t t) {
      if (SegmentHits(s, t, a, b, X)) AddCutPoint(w, 0, X.x, X.y, X.z);
    };
    if (lists.Indexed) {
      const SegmentQuery edge = MakeSegmentQuery(a, b);
      const int32_t n = CollectCandidates(
          lists.Polygons, [&](const Box& box) { return SegmentMeetsBox(edge, box); },
          lists.Candidates.Data());
      for (int32_t i = 0; i < n && w.PointCount < CutPointCapacity; ++i)
        test(T.Record.FirstPolygon + lists.Candidates[i]);
    } else {
      for (int32_t t = T.Record.FirstPolygon;
           t <= T.Record.LastPolygon && w.PointCount < CutPointCapacity; ++t)
        test(t);
    }
  }
}

int32_t RemapOf(const PassLists& lists, const SceneObject& S, int32_t v) {
  if (v < S.FirstVertex || v > S.LastVertex) return 0;
  return lists.VertexRemap[v - S.FirstVertex + 1];
}

bool Near(const float* v, const CutPoint& p) {
  return std::fabs(v[0] - p.x) < 0.00001f && std::fabs(v[1] - p.y) < 0.00001f &&
         std::fabs(v[2] - p.z) < 0.00001f;
}

// The newest vertex made in this pass (index F or above) within the match distance of p, or 0.
int32_t FindCutVertex(const Scene& s, int32_t F, const CutPoint& p, const PassLists& lists) {
  const float at[3] = {p.x, p.y, p.z};
  if (!lists.Indexed || !Hashable(at)) {
    for (int32_t v = s.VertexCount; v >= F; --v)
      if (Near(PositionOf(s, v), p)) return v;
    return 0;
  }
  const VertexLookup& lookup = lists.Lookup;
  const int64_t cx = CellOf(p.x), cy = CellOf(p.y), cz = CellOf(p.z);
  int32_t best = 0;
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dz = -1; dz <= 1; ++dz)
        for (int32_t v = lookup.Heads[BucketOf(cx + dx, cy + dy, cz + dz)]; v > best;
             v = lookup.Next[v - lookup.First])
          if (Near(PositionOf(s, v), p)) {
            best = v;
            break;
          }
  return best;
}

// Finds the pass's vertex at p or appends one; 0 when the vertex table is full.
int32_t FindOrAddCutVertex(Scene& s, int32_t F, const CutPoint& p, PassLists& lists) {
  const int32_t found = FindCutVertex(s, F, p, lists);
  if (found != 0) return found;
  if (!AddVertex(s, p.x, p.y, p.z)) return 0;
  const int32_t v = s.VertexCount;
  const float at[3] = {p.x, p.y, p.z};
  if (lists.Indexed && Hashable(at)) {
    VertexLookup& lookup = lists.Lookup;
    int32_t& head = lookup.Heads[BucketOf(CellOf(p.x), CellOf(p.y), CellOf(p.z))];
    lookup.Next[v - lookup.First] = head;
    head = v;
  }
  return v;
}

void CopyColour(MeshPolygon& to, const MeshPolygon& from) {
  to.Red = from.Red, to.Green = from.Green, to.Blue = from.Blue;
}

// Appends triangle t of the cut lists as a polygon of the result, or leaves it out when a table
// refuses (a refused vertex takes its bare polygon back, so no polygon names vertex 0).
void AppendPiece(Scene& s, const CutWorkLists& w, const CutTriangle& t, int32_t cuts, int32_t F,
                 const MeshPolygon& source, int32_t keepOrientation, PassLists& lists) {
  if (!AppendBarePolygon(s, source.Faceted)) return;
  const int32_t piece = s.PolygonCount;
  const int32_t firstVertex = s.ObjectTable[s.ObjectCount].FirstVertex;
  int32_t slots[3];
  const int32_t points[3] = {t.a, t.b, t.c};
  for (int k = 0; k < 3; ++k) {
    const CutPoint& p = w.CutPointList[points[k]];
    slots[k] = points[k] > cuts && p.CornerRef >= 1 ? p.CornerRef + firstVertex - 1
                                                   : FindOrAddCutVertex(s, F, p, lists);
    if (slots[k] == 0) {
      s.PolygonCount -= 1;
      return;
    }
  }
  MeshPolygon& q = s.PolygonTable[piece];
  if (keepOrientation == 0) std::swap(slots[0], slots[2]);
  q.V1 = slots[0], q.V2 = slots[1], q.V3 = slots[2];
  s.ObjectTable[s.ObjectCount].LastPolygon = piece;
  UpdatePolygonGeometry(s, piece);
  CopyColour(q, source);
}

// Copies polygon p of S whole when all its corners were kept.
void CopyUncutPolygon(Scene& s, const SceneObject& S, int32_t p, int32_t keepOrientation,
                      const PassLists& lists) {
  const MeshPolygon source = s.PolygonTable[p];
  int32_t c[4];
  const int32_t corners = CornersOf(source, c);
  int32_t r[4] = {0, 0, 0, 0};
  for (int32_t k = 0; k < corners; ++k) {
    r[k] = RemapOf(lists, S, c[k]);
    if (r[k] < 1) return;
  }
  if (!AddPolygon(s, r[0], r[1], r[2], r[3], keepOrientation, source.Faceted)) return;
  CopyColour(s.PolygonTable[s.PolygonCount], source);
}

// Retriangulates polygon p of S through the n crossing points in the lists and appends the
// pieces whose centres lie on the kept side of T.
void CutPolygon(Scene& s, CutWorkLists& w, const SceneObject& S, int32_t p, const Solid& T,
                int32_t F, int32_t keepOutside, int32_t keepOrientation, PassLists& lists) {
  const MeshPolygon source = s.PolygonTable[p];
  const int32_t n = w.PointCount;
  int32_t corner[4];
  const int32_t corners = CornersOf(source, corner);
  for (int32_t k = 0; k < 4; ++k) {
    if (k < corners) {
      const float* v = PositionOf(s, corner[k]);
      w.CutPointList[n + 1 + k] = {RemapOf(lists, S, corner[k]), v[0], v[1], v[2]};
    } else {
      w.CutPointList[n + 1 + k] = {0, 0.0f, 0.0f, 0.0f};
    }
  }
  w.PointCount = n + 4;
  w.TriangleCount = 1;
  w.TriangleList[1] = {0, n + 1, n + 2, n + 3};
  if (corners == 4) w.TriangleList[++w.TriangleCount] = {0, n + 3, n + 4, n + 1};
  RetriangulateWithCutPoints(w, source.Normal);

  for (int32_t j = 1; j <= w.TriangleCount; ++j) {
    const CutTriangle t = w.TriangleList[j];
    if (t.Dead != 0) continue;
    const CutPoint &a = w.CutPointList[t.a], &b = w.CutPointList[t.b], &c = w.CutPointList[t.c];
    const float centre[3] = {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f,
                             (a.z + b.z + c.z) / 3.0f};
    if (PointInSolidWith(s, T, centre, &lists) == keepOutside) continue;
    AppendPiece(s, w, t, n, F, source, keepOrientation, lists);
  }
}

// [SECTION] One pass

int32_t ClipPass(Scene& s, CutWorkLists& w, WorkBudget& budget, int32_t S, int32_t T, int32_t base,
                 int32_t keepOutside, int32_t keepOrientation, bool accelerated) {
  if (S == 0) S = s.ObjectCount;
  if (T == 0) T = s.ObjectCount;
  if (!ValidIndex(s, S) || !ValidIndex(s, T)) return 0;
  const SceneObject source = s.ObjectTable[S];
  const Solid solid = MakeSolid(s, T);
  PassLists lists;
  if (!ObtainPassLists(s, source, solid, lists, budget, accelerated)) return 0;

  // Vertices of S on the kept side, copied in S's order.
  for (int32_t v = source.FirstVertex; v <= source.LastVertex; ++v) {
    const float* at = PositionOf(s, v);
    if (PointInSolidWith(s, solid, at, &lists) == keepOutside) continue;
    if (!AddVertex(s, at[0], at[1], at[2])) continue;
    base += 1;
    lists.VertexRemap[v - source.FirstVertex + 1] = base;
  }
  const int32_t F = s.VertexCount + 1;  // first vertex a cut point of this pass can create

  for (int32_t p = source.FirstPolygon; p <= source.LastPolygon; ++p) {
    w.PointCount = 0;
    CollectEdgeCrossings(s, w, p, lists);
    CollectPolygonCrossings(s, w, p, solid, lists);
    const int32_t n = w.PointCount;
    if (n == 0 || n >= CutPointCapacity - 3)
      CopyUncutPolygon(s, source, p, keepOrientation, lists);
    else
      CutPolygon(s, w, source, p, solid, F, keepOutside, keepOrientation, lists);
  }
  return 1;
}

bool IsOperand(const Scene& s, int32_t o) {
  if (o <= s.SystemObjectCount || o > s.ObjectCount) return false;
  const SceneObject& r = s.ObjectTable[o];
  return r.GroupLink == 0 && (r.Kind == KindMesh || r.Kind == KindJointLink);
}

}  // namespace

// [SECTION] Public operations

int32_t PointInSolid(const Scene& s, int32_t T, float R, const ObjectBox& box, const float P[3]) {
  if (!ValidIndex(s, T)) return 0;
  const Solid solid{T, s.ObjectTable[T], box, R};
  return PointInSolidWith(s, solid, P, nullptr);
}

int32_t ClipAgainstSolid(Scene& s, CutWorkLists& w, int32_t S, int32_t T, int32_t base,
                         int32_t keepOutside, int32_t keepOrientation, const BooleanOptions& options) {
  WorkBudget budget{options.WorkMemoryLimit};
  return ClipPass(s, w, budget, S, T, base, keepOutside, keepOrientation, options.Accelerated != 0);
}

BooleanResult BooleanCombine(Scene& s, int32_t op, int32_t a, int32_t b, const BooleanOptions& options) {
  const BooleanResult refused{0, BooleanBadOperands, 0};
  if (op != BooleanDifference && op != BooleanIntersection && op != BooleanUnion) return refused;
  if (a == 0) a = s.ObjectCount;
  if (b == 0) b = s.ObjectCount;
  // Only independent user meshes: a container or group would put its members on both sides.
  if (!IsOperand(s, a) || !IsOperand(s, b) || s.OpenGroup != 0) return refused;
  if (a == b) {
    if (op == BooleanDifference) DeleteSceneObject(s, a);
    return {1, BooleanSameOperand, 0};
  }

  WorkBudget budget{options.WorkMemoryLimit};
  WorkArray<CutWorkLists> lists;
  if (!lists.Obtain(budget, 1)) return {0, BooleanNoMemory, 0};

  const SceneObject A = s.ObjectTable[a];
  const int32_t overflowBefore = s.TableOverflow;
  const int32_t polygonsBefore = s.PolygonCount, verticesBefore = s.VertexCount;
  if (!BeginObject(s, A.Kind, A.Closed)) return {0, BooleanTableFull, 0};
  s.TableOverflow = 0;
  const int32_t result = s.ObjectCount;

  const int32_t keepOutside1 = op == BooleanIntersection ? 0 : 1;
  const int32_t keepOutside2 = op == BooleanUnion ? 1 : 0;
  const int32_t keepOrientation2 = op == BooleanDifference ? 0 : 1;
  const bool fast = options.Accelerated != 0;
  const bool passesDone =
      ClipPass(s, *lists.Data(), budget, a, b, 0, keepOutside1, 1, fast) &&
      ClipPass(s, *lists.Data(), budget, b, a, s.VertexCount - s.ObjectTable[result].FirstVertex + 1,
               keepOutside2, keepOrientation2, fast);
  lists.Release();

  // An incomplete result never replaces the operands: take it back whole. The counts return to
  // what they were, so every record in use is again exactly as before.
  if (!passesDone || s.TableOverflow != 0) {
    const bool full = s.TableOverflow != 0;
    s.ObjectCount = result - 1;
    s.PolygonCount = polygonsBefore;
    s.VertexCount = verticesBefore;
    s.TableOverflow = full ? 1 : overflowBefore;
    return {0, full ? BooleanTableFull : BooleanNoMemory, 0};
  }

  EndObject(s, A.Kind, 0);
  SceneObject& r = s.ObjectTable[result];
  r.RenderStage = StageProject;
  std::copy(A.AxisB, A.AxisB + 3, r.AxisB);
  std::copy(A.AxisC, A.AxisC + 3, r.AxisC);

  DeleteSceneObject(s, a);
  DeleteSceneObject(s, b > a ? b - 1 : b);
  return {1, BooleanDone, s.ObjectCount};
}
