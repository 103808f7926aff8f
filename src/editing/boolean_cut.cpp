// Cutting: intersecting the triangles of the two operands.

#include "editing/boolean_cut.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editing/exact_predicates.h"

namespace {

// [SECTION] Seam points

uint32_t HashKey(const PointKey& k) {
  uint32_t h = 2166136261u;
  for (int32_t x : {k.Kind, k.a, k.b, k.c, k.d}) h = (h ^ static_cast<uint32_t>(x)) * 16777619u;
  return h ^ (h >> 15);
}

bool SameKey(const PointKey& x, const PointKey& y) {
  return x.Kind == y.Kind && x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d;
}

bool GrowSlots(Cut& cut) {
  const size_t slots = cut.PointSlots.Size() * 2;
  cut.PointSlots.Clear();
  if (!cut.PointSlots.Resize(slots)) return false;
  for (size_t i = 0; i < cut.Points.Size(); ++i) {
    uint32_t slot = HashKey(cut.Points[i].Key) & static_cast<uint32_t>(slots - 1);
    while (cut.PointSlots[slot] != 0) slot = (slot + 1) & static_cast<uint32_t>(slots - 1);
    cut.PointSlots[slot] = static_cast<int32_t>(i) + 1;
  }
  return true;
}

// The point named by key, made at `at` when new; -1 when memory was refused.
template <class Where>
int32_t PointFor(Cut& cut, const PointKey& key, Where at) {
  const uint32_t mask = static_cast<uint32_t>(cut.PointSlots.Size() - 1);
  uint32_t slot = HashKey(key) & mask;
  while (cut.PointSlots[slot] != 0) {
    const int32_t p = cut.PointSlots[slot] - 1;
    if (SameKey(cut.Points[p].Key, key)) return p;
    slot = (slot + 1) & mask;
  }
  // Made in place, field by field: a record built aside and copied whole is read back in wider
  // pieces than it was written in, which stalls.
  if (!cut.Points.Push(SeamPoint{})) return -1;
  const int32_t p = static_cast<int32_t>(cut.Points.Size()) - 1;
  cut.Points[p].Key = key;
  at(cut.Points[p].At);
  cut.PointSlots[slot] = p + 1;
  if (2 * cut.Points.Size() > cut.PointSlots.Size() && !GrowSlots(cut)) return -1;
  return p;
}

const double* At(const Cut& cut, int32_t p) { return cut.Points[p].At; }

int32_t Bits(float x) {
  x += 0.0f;  // -0 and +0 are one position
  int32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

int32_t VertexPointFor(Cut& cut, const float* position) {
  const PointKey key{PointOfVertex, Bits(position[0]), Bits(position[1]), Bits(position[2]), 0};
  return PointFor(cut, key, [&](double* at) {
    for (int k = 0; k < 3; ++k) at[k] = position[k];
  });
}

// Edge (a, b) with its points in increasing order.
void Ordered(int32_t& a, int32_t& b) {
  if (a > b) std::swap(a, b);
}

// Edge (lo, hi) crossing the plane of triangle t, between its ends by their heights.
int32_t EdgeFacePoint(Cut& cut, int32_t lo, int32_t hi, int32_t t) {
  Ordered(lo, hi);
  const PointKey key{PointOfEdgeFace, lo, hi, t, 0};
  return PointFor(cut, key, [&](double* at) {
    const OperandTriangle& tri = cut.Triangles[t];
    const double* c = At(cut, tri.Corner[0]);
    const double *p = At(cut, lo), *q = At(cut, hi);
    double dp = 0, dq = 0;
    for (int k = 0; k < 3; ++k) {
      dp += tri.Normal[k] * (p[k] - c[k]);
      dq += tri.Normal[k] * (q[k] - c[k]);
    }
    const double s = dp == dq ? 0.5 : std::clamp(dp / (dp - dq), 0.0, 1.0);
    for (int k = 0; k < 3; ++k) at[k] = p[k] + s * (q[k] - p[k]);
  });
}

// Edge (a0, a1) of A crossing edge (b0, b1) of B: the point of A's edge nearest B's line.
int32_t EdgeEdgePoint(Cut& cut, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
  Ordered(a0, a1);
  Ordered(b0, b1);
  const PointKey key{PointOfEdgeEdge, a0, a1, b0, b1};
  return PointFor(cut, key, [&](double* at) {
    const double *p = At(cut, a0), *q = At(cut, a1), *r = At(cut, b0), *w = At(cut, b1);
    double d1[3], d2[3], r0[3];
    for (int k = 0; k < 3; ++k) d1[k] = q[k] - p[k], d2[k] = w[k] - r[k], r0[k] = p[k] - r[k];
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    const double a = dot(d1, d1), b = dot(d1, d2), c = dot(d2, d2), d = dot(d1, r0), e = dot(d2, r0);
    const double denominator = a * c - b * b;
    const double s = denominator > 0 ? std::clamp((b * e - c * d) / denominator, 0.0, 1.0) : 0.5;
    for (int k = 0; k < 3; ++k) at[k] = p[k] + s * d1[k];
  });
}

// [SECTION] Operand triangles

// Triangle i of the cut (its room already made) from the three seam points, with its box, and the
// operand's bounds grown by that box.
void SetTriangle(Cut& cut, int32_t i, int32_t side, int32_t polygon, int32_t c0, int32_t c1, int32_t c2,
                 double bounds[2][3]) {
  const double *a = At(cut, c0), *b = At(cut, c1), *c = At(cut, c2);
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  // A normal clearly off zero needs no exact test; the rounding of each component is far below
  // 1e-12 of |u| |v|.
  const double scale = (std::fabs(u[0]) + std::fabs(u[1]) + std::fabs(u[2])) *
                       (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]));
  const bool clear = std::fabs(normal[0]) + std::fabs(normal[1]) + std::fabs(normal[2]) > 1e-12 * scale;
  // Written field by field: a record built aside and copied whole is read back in wider pieces
  // than it was written in, which stalls every triangle.
  OperandTriangle& t = cut.Triangles[static_cast<size_t>(i)];
  t.Side = side, t.Polygon = polygon, t.Corner[0] = c0, t.Corner[1] = c1, t.Corner[2] = c2;
  t.Degenerate = !clear && Collinear(a, b, c) ? 1 : 0;
  Box& box = cut.Boxes[static_cast<size_t>(i)];
  const Box empty = EmptyBox();
  for (int k = 0; k < 3; ++k) {
    t.Normal[k] = normal[k];
    const double lo = std::min(std::min(std::min(empty.lo[k], a[k]), b[k]), c[k]);
    const double hi = std::max(std::max(std::max(empty.hi[k], a[k]), b[k]), c[k]);
    box.lo[k] = lo, box.hi[k] = hi;
    // The operand's bounds grow by the box as it is made, not by reading it back.
    bounds[0][k] = std::min(bounds[0][k], lo), bounds[1][k] = std::max(bounds[1][k], hi);
  }
}

// The seam points of the operand's vertices, in vertex order; false when memory was refused.
bool AddVertexPoints(const Scene& s, Cut& cut, int32_t side) {
  const SceneObject& o = s.ObjectTable[cut.Object[side]];
  WorkList<int32_t>& vertexPoint = cut.VertexPoint[side];
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const int32_t p = VertexPointFor(cut, s.VertexTable[v].Position);
    if (p < 0 || !vertexPoint.Push(p)) return false;
  }
  return true;
}

// [SECTION] Snapping B's corners onto A's

// The cell of the grid of spacing `cell` holding p, as one key: three 21-bit cell numbers, offset
// so that none is negative (coordinates lie within 2^20 cells of the origin, see SnapTolerance).
uint64_t CellKey(const double p[3], double cell, const int32_t shift[3]) {
  uint64_t key = 0;
  for (int k = 0; k < 3; ++k) {
    // Out of range (or not a number): the first or last cell, so that nothing is cast beyond an int.
    const double f = std::floor(p[k] / cell) + shift[k] + 1048576.0;
    const double c = f >= 0 && f < 2097152.0 ? f : (f > 0 ? 2097151.0 : 0.0);
    key = key << 21 | static_cast<uint64_t>(c);
  }
  return key;
}

// Takes each corner of B within `tolerance` of a corner of A as the nearest such corner; false
// when memory was refused. The grid's cells are twice the tolerance wide, so a corner's partners
// lie in its own cell or the next one along each axis, on the side of the nearer cell wall.
bool SnapCornersOfB(Cut& cut, double tolerance) {
  const double cell = 2 * tolerance;
  const int32_t none[3] = {0, 0, 0};
  WorkList<CornerCell>& cells = cut.Cells;
  cells.Clear();
  for (int32_t p : cut.VertexPoint[0])
    if (!cells.Push({CellKey(At(cut, p), cell, none), p})) return false;
  std::sort(cells.begin(), cells.end(), [](const CornerCell& x, const CornerCell& y) {
    return x.Cell != y.Cell ? x.Cell < y.Cell : x.Point < y.Point;
  });
  for (int32_t& corner : cut.VertexPoint[1]) {
    const double* p = At(cut, corner);
    int32_t best = -1;
    double nearest = tolerance * tolerance;
    // Partners lie in the corner's cell or, along each axis, in the neighbour on the nearer side.
    int32_t side[3];
    for (int k = 0; k < 3; ++k) side[k] = p[k] / cell - std::floor(p[k] / cell) < 0.5 ? -1 : 1;
    for (int32_t n = 0; n < 8; ++n) {
      const int32_t shift[3] = {n & 1 ? side[0] : 0, n & 2 ? side[1] : 0, n & 4 ? side[2] : 0};
      const uint64_t key = CellKey(p, cell, shift);
      auto it = std::lower_bound(cells.begin(), cells.end(), key,
                                 [](const CornerCell& c, uint64_t k) { return c.Cell < k; });
      for (; it != cells.end() && it->Cell == key; ++it) {
        const double* q = At(cut, it->Point);
        const double d = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
        if (d <= nearest && (best < 0 || d < nearest || it->Point < best)) best = it->Point, nearest = d;
      }
    }
    if (best >= 0) corner = best;
  }
  return true;
}

// [SECTION] Snapping B's corners onto A's edges and faces

double Distance2(const double p[3], const double q[3]) {
  return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

// Keeps in `best` the nearer of it and the edges and face of A's triangle t that p lies within
// `tolerance` of, when p lies on t's plane or inside A there (the triangles' normals point
// inward). An edge is taken only between its ends (a corner near p was taken by corner snapping),
// the face only over the triangle; an edge comes before any face, so that a corner near an edge
// lands on it, not on a face a hair beside it. A corner a hair outside is left where it is: the
// gap is no contact to the exact tests, while moving it would make the solids touch.
void ConsiderTriangle(const Cut& cut, int32_t t, const double p[3], double tolerance, SnapTarget& best) {
  const OperandTriangle& tri = cut.Triangles[t];
  if (tri.Degenerate) return;
  const double* c[3] = {At(cut, tri.Corner[0]), At(cut, tri.Corner[1]), At(cut, tri.Corner[2])};
  const double* n = tri.Normal;
  const double h = n[0] * (p[0] - c[0][0]) + n[1] * (p[1] - c[0][1]) + n[2] * (p[2] - c[0][2]);
  if (h < 0) return;
  const double reach = tolerance * tolerance;
  for (int32_t k = 0; k < 3; ++k) {
    const double *a = c[k], *b = c[(k + 1) % 3];
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double s = ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / length2;
    if (!(s > 0 && s < 1)) continue;
    const double foot[3] = {a[0] + s * d[0], a[1] + s * d[1], a[2] + s * d[2]};
    const double e = Distance2(p, foot);
    const bool nearer = best.Triangle < 0 || best.Edge < 0 || e < best.Distance2;
    if (e <= reach && nearer) best = {t, k, e};
  }
  if (best.Triangle >= 0 && best.Edge >= 0) return;
  const double e = h * h / (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(e <= reach) || (best.Triangle >= 0 && e >= best.Distance2)) return;
  // Over the triangle: on the inner side of each edge, seen along the normal.
  for (int32_t k = 0; k < 3; ++k) {
    const double *a = c[k], *b = c[(k + 1) % 3];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    if (w[0] * n[0] + w[1] * n[1] + w[2] * n[2] <= 0) return;
  }
  best = {t, -1, e};
}

// p moved onto the target. Onto an edge, the coordinate along the edge's main axis is kept and
// the other two are read off the edge; onto a face, the two coordinates across the normal's main
// axis are kept and the third is read off the plane. An edge or face along the axes thus takes
// its own coordinates exactly, and any other one lies within rounding of the moved point.
void SnappedPosition(const Cut& cut, const SnapTarget& target, const double p[3], double at[3]) {
  const OperandTriangle& tri = cut.Triangles[target.Triangle];
  for (int k = 0; k < 3; ++k) at[k] = p[k];
  if (target.Edge >= 0) {
    int32_t lo = tri.Corner[target.Edge], hi = tri.Corner[(target.Edge + 1) % 3];
    Ordered(lo, hi);  // both triangles of the edge read it alike
    const double *a = At(cut, lo), *b = At(cut, hi);
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const int axis = DominantAxis(d);
    const double s = (p[axis] - a[axis]) / d[axis];
    for (int k = 0; k < 3; ++k)
      if (k != axis) at[k] = a[k] + s * d[k];
    return;
  }
  const double* c = At(cut, tri.Corner[0]);
  const double* n = tri.Normal;
  const int axis = DominantAxis(n);
  const int j = (axis + 1) % 3, k = (axis + 2) % 3;
  at[axis] = c[axis] - (n[j] * (p[j] - c[j]) + n[k] * (p[k] - c[k])) / n[axis];
}

// True when `at` lies exactly on the target's edge or face.
bool ExactlyOn(const Cut& cut, const SnapTarget& target, const double at[3]) {
  const OperandTriangle& tri = cut.Triangles[target.Triangle];
  const double* c[3] = {At(cut, tri.Corner[0]), At(cut, tri.Corner[1]), At(cut, tri.Corner[2])};
  if (target.Edge >= 0) return Collinear(c[target.Edge], c[(target.Edge + 1) % 3], at);
  return Orient3d(c[0], c[1], c[2], at) == 0;
}

// The nearest edge or face of A within `tolerance` of p, if any (Triangle -1 otherwise).
SnapTarget NearestOfA(const Cut& cut, const double p[3], double tolerance) {
  SnapTarget best;
  const Box reach = {{p[0] - tolerance, p[1] - tolerance, p[2] - tolerance},
                     {p[0] + tolerance, p[1] + tolerance, p[2] + tolerance}};
  if (!BoxesMeet(reach, cut.Bounds[0])) return best;
  if (cut.Indexed[0]) {
    const ItemBox rounded = ItemBoxOf(reach);
    VisitBoxes(
        cut.Index[0], [&](const ItemBox& other) { return ItemBoxesMeet(rounded, other); },
        [&](const Box& other) { return BoxesMeet(reach, other); },
        [&](int32_t t) {
          ConsiderTriangle(cut, t, p, tolerance, best);
          return true;
        });
    return best;
  }
  for (int32_t t = 0; t < cut.FirstOfB; ++t)
    if (BoxesMeet(reach, cut.Boxes[t])) ConsiderTriangle(cut, t, p, tolerance, best);
  return best;
}

// The sine of the angle between two normals, squared.
double Sine2(const double* n, const double* m) {
  const double c[3] = {n[1] * m[2] - n[2] * m[1], n[2] * m[0] - n[0] * m[2], n[0] * m[1] - n[1] * m[0]};
  const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2], mm = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
  return (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (nn * mm);
}

// Below this sine (about 0.06 degrees) a face of B at a corner meets the face of A the corner would
// be moved onto so flatly that the band of the face within the tolerance of A's runs on for a
// thousand tolerances: moving the corner would not make the faces coincide, only move where the
// sliver between them begins, onto a point where rounding then folds it.
constexpr double ShallowSine = 1.0 / 1024;

// Refuses the targets of the corners of B's triangle of vertices vertex[0..2] (B's vertices from
// `first`) where its face meets the target's face more flatly than ShallowSine.
void RefuseShallow(Cut& cut, const WorkList<SnapTarget>& targets, const int32_t* vertex, int32_t first) {
  const double *a = At(cut, cut.VertexPoint[1][vertex[0] - first]), *b = At(cut, cut.VertexPoint[1][vertex[1] - first]),
               *c = At(cut, cut.VertexPoint[1][vertex[2] - first]);
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  if (n[0] == 0 && n[1] == 0 && n[2] == 0) return;
  for (int32_t k = 0; k < 3; ++k) {
    const SnapTarget& target = targets[vertex[k] - first];
    if (target.Triangle >= 0 && Sine2(n, cut.Triangles[target.Triangle].Normal) < ShallowSine * ShallowSine)
      cut.SnapRefused[cut.VertexPoint[1][vertex[k] - first]] = 1;
  }
}

// Moves each corner of B that lies inside A within `tolerance` of an edge or face of A, and on no
// corner of A, onto that edge or face (the nearest, an edge before a face), where the moved corner
// lies on it exactly: an edge or face along the axes, for a corner of B a hair into it, as a solid
// set a hair into another. The exact tests then see a touch instead of needle-thin pieces that
// rounding to single precision folds. A corner moved onto a face only up to rounding would make
// such needles itself, so it is left where it is; so is a corner whose faces meet A's too flatly
// (ShallowSine). B keeps its polygons, so it stays closed, and its volume changes by at most the
// tolerance over the faces at the moved corners. The moved corner is a point of its own, shared
// by all of B's vertices at the corner's place. False when memory was refused.
bool SnapCornersOfBOntoEdgesAndFaces(const Scene& s, Cut& cut, int32_t firstPointOfB, double tolerance) {
  const SceneObject& B = s.ObjectTable[cut.Object[1]];
  WorkList<SnapTarget>& targets = cut.SnapTargets;
  targets.Clear(), cut.SnapRefused.Clear();
  if (!targets.Resize(cut.VertexPoint[1].Size()) || !cut.SnapRefused.Resize(cut.Points.Size())) return false;
  bool any = false;
  for (size_t i = 0; i < targets.Size(); ++i) {
    const int32_t corner = cut.VertexPoint[1][i];
    targets[i] = SnapTarget{};
    if (corner < firstPointOfB || cut.Points[corner].Key.Kind != PointOfVertex) continue;
    const SnapTarget target = NearestOfA(cut, At(cut, corner), tolerance);
    if (target.Triangle < 0) continue;
    double at[3];
    SnappedPosition(cut, target, At(cut, corner), at);
    if (ExactlyOn(cut, target, at)) targets[i] = target, any = true;
  }
  if (!any) return true;
  for (int32_t q = B.FirstPolygon; q <= B.LastPolygon; ++q) {
    const MeshPolygon& m = s.PolygonTable[q];
    const int32_t first[3] = {m.V1, m.V2, m.V3};
    RefuseShallow(cut, targets, first, B.FirstVertex);
    if (m.V4 == 0) continue;
    const int32_t second[3] = {m.V3, m.V4, m.V1};
    RefuseShallow(cut, targets, second, B.FirstVertex);
  }
  for (size_t i = 0; i < targets.Size(); ++i) {
    int32_t& corner = cut.VertexPoint[1][i];
    if (targets[i].Triangle < 0 || cut.SnapRefused[corner] != 0) continue;
    double at[3];
    SnappedPosition(cut, targets[i], At(cut, corner), at);
    const int32_t moved = PointFor(cut, PointKey{PointOfSnappedCorner, corner, 0, 0, 0},
                                   [&](double* place) { std::copy(at, at + 3, place); });
    if (moved < 0) return false;
    corner = moved;
  }
  return true;
}

// The operand's triangles, from TrianglesBegin on, and its bounds.
void SetTriangles(const Scene& s, Cut& cut, int32_t side) {
  const SceneObject& o = s.ObjectTable[cut.Object[side]];
  const WorkList<int32_t>& vertexPoint = cut.VertexPoint[side];
  // The operand's bounds grow by each triangle's box: the same extremes, first found first kept,
  // as growing by every corner in turn.
  const Box empty = EmptyBox();
  double bounds[2][3] = {{empty.lo[0], empty.lo[1], empty.lo[2]}, {empty.hi[0], empty.hi[1], empty.hi[2]}};
  int32_t i = TrianglesBegin(cut, side);
  for (int32_t q = o.FirstPolygon; q <= o.LastPolygon; ++q) {
    const MeshPolygon& m = s.PolygonTable[q];
    auto point = [&](int32_t v) { return vertexPoint[v - o.FirstVertex]; };
    SetTriangle(cut, i++, side, q, point(m.V1), point(m.V2), point(m.V3), bounds);
    if (m.V4 == 0) continue;
    SetTriangle(cut, i++, side, q, point(m.V3), point(m.V4), point(m.V1), bounds);
    // A quadrilateral whose second and fourth corners are one point folds onto itself: its two
    // triangles are one turned both ways, a sheet of no area that takes part in no test. (Two
    // corners at one point elsewhere make one of its triangles collinear, and the other is the
    // polygon's area.)
    if (point(m.V2) == point(m.V4)) cut.Triangles[i - 1].Degenerate = cut.Triangles[i - 2].Degenerate = 1;
  }
  cut.Bounds[side] = {{bounds[0][0], bounds[0][1], bounds[0][2]}, {bounds[1][0], bounds[1][1], bounds[1][2]}};
}

// [SECTION] Locating a point on a triangle

// Place of a point from the three edge signs (all of one sign inside): zeros mark edges it lies on.
int32_t PlaceFromSigns(const int o[3]) {
  const bool positive = o[0] > 0 || o[1] > 0 || o[2] > 0;
  const bool negative = o[0] < 0 || o[1] < 0 || o[2] < 0;
  if (positive && negative) return -1;
  const int zeros = (o[0] == 0) + (o[1] == 0) + (o[2] == 0);
  if (zeros == 0) return PlaceInside;
  if (zeros == 1) return PlaceEdge0 + (o[0] == 0 ? 0 : o[1] == 0 ? 1 : 2);
  if (zeros == 2) {
    if (o[0] == 0 && o[1] == 0) return PlaceCorner1;
    if (o[1] == 0 && o[2] == 0) return PlaceCorner2;
    return PlaceCorner0;
  }
  return -1;
}

// Place of x, a point in the plane of triangle t, seen along `axis`; -1 outside.
int32_t PlaceInPlane(const Cut& cut, const OperandTriangle& t, const double* x, int axis) {
  double c[3][2], p[2];
  for (int k = 0; k < 3; ++k) Project(At(cut, t.Corner[k]), axis, c[k]);
  Project(x, axis, p);
  const int turn = Sign(Orient2d(c[0], c[1], c[2]));
  if (turn == 0) return -1;
  int o[3];
  for (int k = 0; k < 3; ++k) o[k] = turn * Sign(Orient2d(c[k], c[(k + 1) % 3], p));
  return PlaceFromSigns(o);
}

// Place where segment p-q, whose ends lie strictly on both sides of t's plane, crosses it; -1 outside.
int32_t PlaceOfCrossing(const Cut& cut, const OperandTriangle& t, const double* p, const double* q) {
  int o[3];
  for (int k = 0; k < 3; ++k)
    o[k] = Sign(Orient3d(p, q, At(cut, t.Corner[k]), At(cut, t.Corner[(k + 1) % 3])));
  return PlaceFromSigns(o);
}

// [SECTION] Intersecting one pair

struct Meeting {
  int32_t Point, PlaceA, PlaceB;
};

struct Meetings {
  Meeting m[16];
  int32_t n = 0;
  bool Refused = false;

  void Add(int32_t point, int32_t placeA, int32_t placeB) {
    if (point < 0) {
      Refused = true;
      return;
    }
    for (int32_t i = 0; i < n; ++i)
      if (m[i].Point == point) return;
    if (n < 16) m[n++] = {point, placeA, placeB};
  }
};

bool OnEdge(int32_t place, int32_t k) {
  return place == PlaceEdge0 + k || place == PlaceCorner0 + k || place == PlaceCorner0 + (k + 1) % 3;
}

// Orders the meetings along direction d (the seam's line).
void SortAlong(const Cut& cut, Meeting* m, int32_t n, const double d[3]) {
  std::sort(m, m + n, [&](const Meeting& x, const Meeting& y) {
    const double *p = At(cut, x.Point), *q = At(cut, y.Point);
    const double dx = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
    const double dy = q[0] * d[0] + q[1] * d[1] + q[2] * d[2];
    return dx < dy || (dx == dy && x.Point < y.Point);
  });
}

bool Mark(Cut& cut, int32_t triangle, int32_t point, int32_t place) {
  return cut.Marks.Push({triangle, point, place});
}

bool Seam(Cut& cut, int32_t triangle, int32_t p, int32_t q) {
  if (p == q) return true;
  return cut.Seams.Push({triangle, std::min(p, q), std::max(p, q)});
}

// Records every meeting on both triangles, and seams between neighbours along the line.
bool RecordCrossing(Cut& cut, int32_t ta, int32_t tb, Meetings& found) {
  const OperandTriangle &A = cut.Triangles[ta], &B = cut.Triangles[tb];
  for (int32_t i = 0; i < found.n; ++i)
    if (!Mark(cut, ta, found.m[i].Point, found.m[i].PlaceA) || !Mark(cut, tb, found.m[i].Point, found.m[i].PlaceB))
      return false;
  const double d[3] = {A.Normal[1] * B.Normal[2] - A.Normal[2] * B.Normal[1],
                       A.Normal[2] * B.Normal[0] - A.Normal[0] * B.Normal[2],
                       A.Normal[0] * B.Normal[1] - A.Normal[1] * B.Normal[0]};
  SortAlong(cut, found.m, found.n, d);
  for (int32_t i = 0; i + 1 < found.n; ++i)
    if (!Seam(cut, ta, found.m[i].Point, found.m[i + 1].Point) ||
        !Seam(cut, tb, found.m[i].Point, found.m[i + 1].Point))
      return false;
  return true;
}

// Two triangles in one plane: corners inside the other, crossing edges; each triangle keeps the
// other's edges as seams.
bool IntersectCoplanar(Cut& cut, int32_t ta, int32_t tb) {
  const OperandTriangle A = cut.Triangles[ta], B = cut.Triangles[tb];
  const int axis = DominantAxis(A.Normal);
  Meetings found;
  for (int k = 0; k < 3; ++k) {
    const int32_t place = PlaceInPlane(cut, B, At(cut, A.Corner[k]), axis);
    if (place >= 0) found.Add(A.Corner[k], PlaceCorner0 + k, place);
  }
  for (int k = 0; k < 3; ++k) {
    const int32_t place = PlaceInPlane(cut, A, At(cut, B.Corner[k]), axis);
    if (place >= 0) found.Add(B.Corner[k], place, PlaceCorner0 + k);
  }
  double a[3][2], b[3][2];
  for (int k = 0; k < 3; ++k) Project(At(cut, A.Corner[k]), axis, a[k]), Project(At(cut, B.Corner[k]), axis, b[k]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double *a0 = a[i], *a1 = a[(i + 1) % 3], *b0 = b[j], *b1 = b[(j + 1) % 3];
      if (Sign(Orient2d(b0, b1, a0)) * Sign(Orient2d(b0, b1, a1)) < 0 &&
          Sign(Orient2d(a0, a1, b0)) * Sign(Orient2d(a0, a1, b1)) < 0)
        found.Add(EdgeEdgePoint(cut, A.Corner[i], A.Corner[(i + 1) % 3], B.Corner[j], B.Corner[(j + 1) % 3]),
                  PlaceEdge0 + i, PlaceEdge0 + j);
    }
  if (found.Refused) return false;
  if (found.n == 0) return true;
  if (!cut.Coplanar.Push({ta, tb}) || !cut.Coplanar.Push({tb, ta})) return false;
  for (int32_t i = 0; i < found.n; ++i)
    if (!Mark(cut, ta, found.m[i].Point, found.m[i].PlaceA) || !Mark(cut, tb, found.m[i].Point, found.m[i].PlaceB))
      return false;
  // Each triangle keeps the parts of the other's edges that lie on it.
  for (int side = 0; side < 2; ++side) {
    const OperandTriangle& other = side == 0 ? B : A;
    const int32_t keeper = side == 0 ? ta : tb;
    for (int k = 0; k < 3; ++k) {
      Meeting on[16];
      int32_t n = 0;
      for (int32_t i = 0; i < found.n; ++i)
        if (OnEdge(side == 0 ? found.m[i].PlaceB : found.m[i].PlaceA, k)) on[n++] = found.m[i];
      const double *p = At(cut, other.Corner[k]), *q = At(cut, other.Corner[(k + 1) % 3]);
      const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
      SortAlong(cut, on, n, d);
      for (int32_t i = 0; i + 1 < n; ++i)
        if (!Seam(cut, keeper, on[i].Point, on[i + 1].Point)) return false;
    }
  }
  return true;
}

// Intersects triangle ta of A with triangle tb of B.
bool IntersectPair(Cut& cut, int32_t ta, int32_t tb) {
  const OperandTriangle A = cut.Triangles[ta], B = cut.Triangles[tb];
  // Copies: making a seam point may move the point list.
  double a[3][3], b[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) a[k][i] = At(cut, A.Corner[k])[i], b[k][i] = At(cut, B.Corner[k])[i];
  int sa[3], sb[3];
  for (int k = 0; k < 3; ++k) sa[k] = Sign(Orient3d(b[0], b[1], b[2], a[k]));
  if (sa[0] == sa[1] && sa[1] == sa[2] && sa[0] != 0) return true;
  if (sa[0] == 0 && sa[1] == 0 && sa[2] == 0) return IntersectCoplanar(cut, ta, tb);
  for (int k = 0; k < 3; ++k) sb[k] = Sign(Orient3d(a[0], a[1], a[2], b[k]));
  if (sb[0] == sb[1] && sb[1] == sb[2]) return true;  // all zero is impossible here

  Meetings found;
  const int axisA = DominantAxis(A.Normal), axisB = DominantAxis(B.Normal);
  for (int i = 0; i < 3; ++i) {
    if (sa[i] != 0) continue;
    const int32_t place = PlaceInPlane(cut, B, a[i], axisB);
    if (place >= 0) found.Add(A.Corner[i], PlaceCorner0 + i, place);
  }
  for (int j = 0; j < 3; ++j) {
    if (sb[j] != 0) continue;
    const int32_t place = PlaceInPlane(cut, A, b[j], axisA);
    if (place >= 0) found.Add(B.Corner[j], place, PlaceCorner0 + j);
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    if (sa[i] * sa[i1] >= 0) continue;
    const int32_t place = PlaceOfCrossing(cut, B, a[i], a[i1]);
    if (place < 0) continue;
    if (place <= PlaceCorner2)
      found.Add(B.Corner[place], PlaceEdge0 + i, place);
    else if (place <= PlaceEdge2)
      found.Add(EdgeEdgePoint(cut, A.Corner[i], A.Corner[i1], B.Corner[place - PlaceEdge0],
                              B.Corner[(place - PlaceEdge0 + 1) % 3]),
                PlaceEdge0 + i, place);
    else
      found.Add(EdgeFacePoint(cut, A.Corner[i], A.Corner[i1], tb), PlaceEdge0 + i, PlaceInside);
  }
  for (int j = 0; j < 3; ++j) {
    const int j1 = (j + 1) % 3;
    if (sb[j] * sb[j1] >= 0) continue;
    const int32_t place = PlaceOfCrossing(cut, A, b[j], b[j1]);
    if (place < 0) continue;
    if (place <= PlaceCorner2)
      found.Add(A.Corner[place], place, PlaceEdge0 + j);
    else if (place <= PlaceEdge2)
      found.Add(EdgeEdgePoint(cut, A.Corner[place - PlaceEdge0], A.Corner[(place - PlaceEdge0 + 1) % 3],
                              B.Corner[j], B.Corner[j1]),
                place, PlaceEdge0 + j);
    else
      found.Add(EdgeFacePoint(cut, B.Corner[j], B.Corner[j1], ta), PlaceInside, PlaceEdge0 + j);
  }
  if (found.Refused) return false;
  return RecordCrossing(cut, ta, tb, found);
}

// [SECTION] Sharing edge points

// Lists, for every point, the triangles that have it as a corner (counting sort by point).
bool ListPointTriangles(Cut& cut) {
  const size_t points = cut.Points.Size(), triangles = cut.Triangles.Size();
  cut.PointTriangleStart.Clear(), cut.PointTriangles.Clear();
  if (!cut.PointTriangleStart.Resize(points + 1) || !cut.PointTriangles.Resize(3 * triangles)) return false;
  for (const OperandTriangle& t : cut.Triangles)
    for (int32_t p : t.Corner) cut.PointTriangleStart[p + 1] += 1;
  for (size_t p = 0; p < points; ++p) cut.PointTriangleStart[p + 1] += cut.PointTriangleStart[p];
  for (size_t t = 0; t < triangles; ++t)
    for (int32_t p : cut.Triangles[t].Corner) {
      int32_t& fill = cut.PointTriangleStart[p];
      cut.PointTriangles[fill++] = static_cast<int32_t>(t);
    }
  for (size_t p = points; p > 0; --p) cut.PointTriangleStart[p] = cut.PointTriangleStart[p - 1];
  cut.PointTriangleStart[0] = 0;
  return true;
}

// An edge of an operand triangle as seen from its lower-numbered end, as one number: the other
// end, the operand, and 1 in the lowest bit when the edge runs from the other end to this one, so
// that its reverse differs in that bit only.
uint64_t PointEdgeOf(int32_t from, int32_t to, int32_t side) {
  return static_cast<uint64_t>(std::max(from, to)) << 2 | static_cast<uint64_t>(side) << 1 | (from > to ? 1u : 0u);
}

// Sets Closed[side] for both operands: true when every edge of the operand's triangles is met by
// the reverse edge of one of them (an edge whose ends are one point meets itself). The edges are
// bucketed by their lower-numbered end (a counting sort), so that an edge and its reverse fall in
// one short bucket. False when memory was refused.
bool FindClosedOperands(Cut& cut) {
  WorkList<int32_t>& start = cut.PointEdgeStart;
  WorkList<uint64_t>& edges = cut.PointEdges;
  start.Clear(), edges.Clear();
  // Bucket p's count goes to start[p + 2]; the sums then make start[p + 1] where bucket p begins,
  // and filling bucket p moves start[p + 1] on to its end, which is where bucket p + 1 begins.
  if (!start.Resize(cut.Points.Size() + 2) || !edges.ResizeUnset(3 * cut.Triangles.Size())) return false;
  for (const OperandTriangle& t : cut.Triangles)
    for (int32_t k = 0; k < 3; ++k) start[std::min(t.Corner[k], t.Corner[(k + 1) % 3]) + 2] += 1;
  for (size_t i = 2; i < start.Size(); ++i) start[i] += start[i - 1];
  for (const OperandTriangle& t : cut.Triangles)
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t a = t.Corner[k], b = t.Corner[(k + 1) % 3];
      edges[start[std::min(a, b) + 1]++] = PointEdgeOf(a, b, t.Side);
    }
  cut.Closed[0] = cut.Closed[1] = true;
  for (size_t p = 0; p + 1 < start.Size(); ++p)
    for (int32_t i = start[p]; i < start[p + 1]; ++i) {
      const uint64_t e = edges[i];
      bool met = e >> 2 == p;
      for (int32_t j = start[p]; j < start[p + 1]; ++j) met = met || edges[j] == (e ^ 1);
      if (!met) cut.Closed[e >> 1 & 1] = false;
    }
  return true;
}

// A point on an edge of one triangle is marked on every triangle of that operand with the edge.
bool ShareEdgePoints(Cut& cut) {
  if (!ListPointTriangles(cut) || !FindClosedOperands(cut)) return false;
  const size_t marks = cut.Marks.Size();
  for (size_t i = 0; i < marks; ++i) {
    const TriangleMark m = cut.Marks[i];
    if (m.Place < PlaceEdge0 || m.Place > PlaceEdge2) continue;
    const OperandTriangle& t = cut.Triangles[m.Triangle];
    const int32_t k = m.Place - PlaceEdge0, a = t.Corner[k], b = t.Corner[(k + 1) % 3];
    for (int32_t j = cut.PointTriangleStart[a]; j < cut.PointTriangleStart[a + 1]; ++j) {
      const int32_t u = cut.PointTriangles[j];
      const OperandTriangle& other = cut.Triangles[u];
      if (u == m.Triangle || other.Side != t.Side) continue;
      for (int32_t h = 0; h < 3; ++h) {
        const int32_t c = other.Corner[h], d = other.Corner[(h + 1) % 3];
        if (((c == a && d == b) || (c == b && d == a)) && !Mark(cut, u, m.Point, PlaceEdge0 + h)) return false;
      }
    }
  }
  return true;
}

// [SECTION] Per-triangle lists

template <class Record, class Less, class Same>
void SortUnique(WorkList<Record>& list, Less less, Same same) {
  std::sort(list.begin(), list.end(), less);
  size_t kept = 0;
  for (size_t i = 0; i < list.Size(); ++i)
    if (kept == 0 || !same(list[kept - 1], list[i])) list[kept++] = list[i];
  list.Resize(kept);
}

template <class Record>
bool Starts(WorkList<Record>& list, WorkList<int32_t>& start, size_t triangles) {
  start.Clear();
  if (!start.Resize(triangles + 1)) return false;
  size_t i = 0;
  for (size_t t = 0; t <= triangles; ++t) {
    while (i < list.Size() && static_cast<size_t>(list[i].Triangle) < t) ++i;
    start[t] = static_cast<int32_t>(i);
  }
  return true;
}

// The marks in triangle order, one of each point on a triangle, and where each triangle's begin.
bool SortMarks(Cut& cut) {
  SortUnique(
      cut.Marks,
      [](const TriangleMark& x, const TriangleMark& y) {
        // Triangle, then point, as one 64-bit key (both never negative): the same order, fewer branches.
        auto key = [](const TriangleMark& m) {
          return static_cast<uint64_t>(static_cast<uint32_t>(m.Triangle)) << 32 | static_cast<uint32_t>(m.Point);
        };
        return key(x) < key(y);
      },
      [](const TriangleMark& x, const TriangleMark& y) { return x.Triangle == y.Triangle && x.Point == y.Point; });
  return Starts(cut.Marks, cut.MarkStart, cut.Triangles.Size());
}

// The same of the seams and the coplanar pairs, which sharing the edge points leaves alone. Their
// lists only shrink and their starts have their room already, so no budget is drawn on.
bool SortSeamsAndCoplanar(Cut& cut) {
  SortUnique(
      cut.Seams,
      [](const TriangleSeam& x, const TriangleSeam& y) {
        auto key = [](const TriangleSeam& m) {
          return static_cast<uint64_t>(static_cast<uint32_t>(m.Triangle)) << 32 | static_cast<uint32_t>(m.p);
        };
        return key(x) != key(y) ? key(x) < key(y) : x.q < y.q;
      },
      [](const TriangleSeam& x, const TriangleSeam& y) {
        return x.Triangle == y.Triangle && x.p == y.p && x.q == y.q;
      });
  SortUnique(
      cut.Coplanar,
      [](const CoplanarPair& x, const CoplanarPair& y) {
        return x.Triangle != y.Triangle ? x.Triangle < y.Triangle : x.Other < y.Other;
      },
      [](const CoplanarPair& x, const CoplanarPair& y) { return x.Triangle == y.Triangle && x.Other == y.Other; });
  const size_t n = cut.Triangles.Size();
  return Starts(cut.Seams, cut.SeamStart, n) && Starts(cut.Coplanar, cut.CoplanarStart, n);
}

bool SortPerTriangle(Cut& cut) { return SortMarks(cut) && SortSeamsAndCoplanar(cut); }

// The accelerated path indexes an operand of at least IndexThreshold triangles when the other
// operand, which queries it, has at least QueryThreshold.
constexpr int32_t IndexThreshold = 256;
constexpr int32_t QueryThreshold = 64;

}  // namespace

int32_t TrianglesBegin(const Cut& cut, int32_t side) { return side == 0 ? 0 : cut.FirstOfB; }
int32_t TrianglesEnd(const Cut& cut, int32_t side) {
  return side == 0 ? cut.FirstOfB : static_cast<int32_t>(cut.Triangles.Size());
}

namespace {

int32_t TrianglesOf(const Scene& s, int32_t object) {
  const SceneObject& o = s.ObjectTable[object];
  int32_t count = 0;
  for (int32_t q = o.FirstPolygon; q <= o.LastPolygon; ++q) count += s.PolygonTable[q].V4 != 0 ? 2 : 1;
  return count;
}

// The triangles of B whose boxes meet A's triangle ta, in increasing order, into `out`; false when
// memory was refused.
bool CollectCandidates(const Cut& cut, int32_t ta, WorkList<int32_t>& out) {
  const Box box = cut.Boxes[ta];
  if (cut.Indexed[1]) {
    const ItemBox rounded = ItemBoxOf(box);
    return CollectBoxes(
        cut.Index[1], [&](const ItemBox& other) { return ItemBoxesMeet(rounded, other); },
        [&](const Box& other) { return BoxesMeet(box, other); }, out);
  }
  out.Clear();
  for (int32_t tb = cut.FirstOfB; tb < TrianglesEnd(cut, 1); ++tb)
    if (BoxesMeet(box, cut.Boxes[tb]) && !out.Push(tb)) return false;
  return true;
}

bool IntersectCandidates(Cut& cut, int32_t ta, const int32_t* candidates, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!cut.Triangles[candidates[i]].Degenerate && !IntersectPair(cut, ta, candidates[i])) return false;
  return true;
}

// Intersects A's triangle ta with the triangles of B its box meets, queried here.
bool IntersectQueried(Cut& cut, int32_t ta) {
  return CollectCandidates(cut, ta, cut.Candidates) &&
         IntersectCandidates(cut, ta, cut.Candidates.begin(), cut.Candidates.Size());
}

// Intersects every pair of triangles, one of each operand, whose boxes meet, in A's order.
bool IntersectAll(Cut& cut) {
  for (int32_t ta = 0; ta < cut.FirstOfB; ++ta)
    if (!cut.Triangles[ta].Degenerate && !IntersectQueried(cut, ta)) return false;
  return true;
}

}  // namespace

double SnapTolerance(const Scene& s, int32_t a, int32_t b) {
  double largest = 1;
  for (int32_t o : {a, b})
    for (int32_t v = s.ObjectTable[o].FirstVertex; v <= s.ObjectTable[o].LastVertex; ++v)
      for (float x : s.VertexTable[v].Position)
        if (std::isfinite(x)) largest = std::max(largest, static_cast<double>(std::fabs(x)));
  return std::ldexp(largest, -20);
}

bool CutOperands(const Scene& s, int32_t a, int32_t b, bool accelerated, Cut& cut, WorkBudget& budget) {
  cut.Object[0] = a, cut.Object[1] = b;
  const SceneObject &A = s.ObjectTable[a], &B = s.ObjectTable[b];
  const size_t vertices = static_cast<size_t>(std::max(0, A.LastVertex - A.FirstVertex + 1)) +
                          static_cast<size_t>(std::max(0, B.LastVertex - B.FirstVertex + 1));
  const size_t triangles = 2 * static_cast<size_t>(std::max(0, A.LastPolygon - A.FirstPolygon + 1) +
                                                   std::max(0, B.LastPolygon - B.FirstPolygon + 1));
  size_t slots = 64;
  while (slots < 4 * vertices) slots *= 2;
  cut.Points.Clear(), cut.Triangles.Clear(), cut.Boxes.Clear(), cut.Marks.Clear(), cut.Seams.Clear();
  cut.Coplanar.Clear(), cut.VertexPoint[0].Clear(), cut.VertexPoint[1].Clear(), cut.PointSlots.Clear();
  if (!Obtain(cut.Points, budget, 2 * vertices + 16) || !Obtain(cut.PointSlots, budget, slots) ||
      !cut.PointSlots.Resize(slots) || !Obtain(cut.Triangles, budget, triangles + 1) ||
      !Obtain(cut.Boxes, budget, triangles + 1) || !Obtain(cut.Marks, budget, 64) ||
      !Obtain(cut.Seams, budget, 64) || !Obtain(cut.Coplanar, budget, 16) ||
      !Obtain(cut.VertexPoint[0], budget, vertices + 1) || !Obtain(cut.VertexPoint[1], budget, vertices + 1) ||
      !Obtain(cut.Candidates, budget, 64) || !Obtain(cut.PointTriangles, budget, 3 * triangles + 1) ||
      !Obtain(cut.PointTriangleStart, budget, 2 * vertices + 16) || !Obtain(cut.PointEdges, budget, 3 * triangles + 1) ||
      !Obtain(cut.PointEdgeStart, budget, 2 * vertices + 16) ||
      !Obtain(cut.MarkStart, budget, triangles + 2) || !Obtain(cut.SeamStart, budget, triangles + 2) ||
      !Obtain(cut.CoplanarStart, budget, triangles + 2))
    return false;
  // Every point of the operands' vertices first, B's snapped onto A's corners; then A's triangles,
  // B's corners snapped onto them, and B's triangles, in place.
  const double tolerance = SnapTolerance(s, a, b);
  if (!AddVertexPoints(s, cut, 0)) return false;
  const int32_t firstPointOfB = static_cast<int32_t>(cut.Points.Size());
  if (!AddVertexPoints(s, cut, 1) || !Obtain(cut.Cells, budget, vertices + 1) ||
      !Obtain(cut.SnapTargets, budget, vertices + 1) || !Obtain(cut.SnapRefused, budget, vertices + 1) ||
      !SnapCornersOfB(cut, tolerance))
    return false;
  const int32_t count[2] = {TrianglesOf(s, a), TrianglesOf(s, b)};
  cut.FirstOfB = count[0];
  if (!cut.Triangles.ResizeUnset(static_cast<size_t>(count[0] + count[1])) ||
      !cut.Boxes.ResizeUnset(static_cast<size_t>(count[0] + count[1])))
    return false;

  // A small operand, or one met by a small one only, is scanned faster than its index is built.
  for (int32_t side = 0; side < 2; ++side)
    cut.Indexed[side] = accelerated && count[side] >= IndexThreshold && count[1 - side] >= QueryThreshold;
  SetTriangles(s, cut, 0);
  if (cut.Indexed[0] && !BuildBoxIndex(cut.Index[0], budget, cut.Boxes.begin(), 0, count[0])) return false;
  if (!SnapCornersOfBOntoEdgesAndFaces(s, cut, firstPointOfB, tolerance)) return false;
  SetTriangles(s, cut, 1);
  if (cut.Indexed[1] && !BuildBoxIndex(cut.Index[1], budget, cut.Boxes.begin(), cut.FirstOfB, count[1]))
    return false;
  return IntersectAll(cut) && ShareEdgePoints(cut) && SortPerTriangle(cut);
}
