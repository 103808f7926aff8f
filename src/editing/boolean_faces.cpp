// Triangulating one cut triangle of an operand.

#include "editing/boolean_faces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editing/exact_predicates.h"

namespace {

const double* UV(const FaceWork& w, int32_t v) { return w.Vertices[v].uv; }

int Turn(const FaceWork& w, int32_t a, int32_t b, int32_t c) {
  return Sign(Orient2d(UV(w, a), UV(w, b), UV(w, c)));
}

// [SECTION] Reference coordinates

// Edge points are placed by their parameter along the edge, measured from the edge's lower point
// number and rounded to a multiple of 2^-40, so 1 - s is exact and both triangles of the edge
// order its points alike.
double EdgeParameter(const Cut& cut, int32_t from, int32_t to, int32_t point) {
  const int32_t lo = std::min(from, to), hi = std::max(from, to);
  const double *p = cut.Points[lo].At, *q = cut.Points[hi].At, *x = cut.Points[point].At;
  double along = 0, length = 0;
  for (int k = 0; k < 3; ++k) {
    along += (x[k] - p[k]) * (q[k] - p[k]);
    length += (q[k] - p[k]) * (q[k] - p[k]);
  }
  const double grid = 1099511627776.0;  // 2^40
  double t = length > 0 ? std::round(along / length * grid) / grid : 0.5;
  t = std::clamp(t, 1.0 / grid, 1.0 - 1.0 / grid);
  return from == lo ? t : 1.0 - t;
}

void ReferenceCoordinates(const Cut& cut, const OperandTriangle& t, const TriangleMark& m, double uv[2]) {
  if (m.Place >= PlaceEdge0 && m.Place <= PlaceEdge2) {
    const int k = m.Place - PlaceEdge0;
    const double s = EdgeParameter(cut, t.Corner[k], t.Corner[(k + 1) % 3], m.Point);
    if (k == 0) uv[0] = s, uv[1] = 0;
    if (k == 1) uv[0] = 1 - s, uv[1] = s;
    if (k == 2) uv[0] = 0, uv[1] = 1 - s;
    return;
  }
  // Inside: barycentric coordinates by least squares, kept strictly inside.
  const double *c0 = cut.Points[t.Corner[0]].At, *c1 = cut.Points[t.Corner[1]].At,
               *c2 = cut.Points[t.Corner[2]].At, *x = cut.Points[m.Point].At;
  double e1[3], e2[3], d[3];
  for (int k = 0; k < 3; ++k) e1[k] = c1[k] - c0[k], e2[k] = c2[k] - c0[k], d[k] = x[k] - c0[k];
  auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
  const double a = dot(e1, e1), b = dot(e1, e2), c = dot(e2, e2), r1 = dot(e1, d), r2 = dot(e2, d);
  const double det = a * c - b * b;
  double u = det != 0 ? (r1 * c - r2 * b) / det : 1.0 / 3, v = det != 0 ? (a * r2 - b * r1) / det : 1.0 / 3;
  const double margin = 1e-9;
  u = std::max(u, margin), v = std::max(v, margin);
  if (u + v > 1 - margin) {
    const double f = (1 - margin) / (u + v);
    u *= f, v *= f;
  }
  uv[0] = u, uv[1] = v;
}

// [SECTION] Point insertion

bool AddTriangle(FaceWork& w, int32_t a, int32_t b, int32_t c) { return w.Triangles.Push({{a, b, c}, 1}); }

// Splits the live triangles on both sides of edge (x, y) at vertex p.
bool SplitEdge(FaceWork& w, int32_t x, int32_t y, int32_t p) {
  const size_t n = w.Triangles.Size();
  for (size_t i = 0; i < n; ++i) {
    FaceTriangle t = w.Triangles[i];
    if (!t.Live) continue;
    for (int k = 0; k < 3; ++k) {
      const int32_t a = t.v[k], b = t.v[(k + 1) % 3], c = t.v[(k + 2) % 3];
      if (!((a == x && b == y) || (a == y && b == x))) continue;
      w.Triangles[i].Live = 0;
      if (!AddTriangle(w, a, p, c) || !AddTriangle(w, p, b, c)) return false;
      break;
    }
  }
  return true;
}

// Inserts vertex p; `into` is the vertex that stands for it (an earlier one at the same place),
// or -1 when no triangle holds it.
bool InsertVertex(FaceWork& w, int32_t p, int32_t& into) {
  into = -1;
  const size_t n = w.Triangles.Size();
  for (size_t i = 0; i < n; ++i) {
    const FaceTriangle t = w.Triangles[i];
    if (!t.Live) continue;
    int o[3];
    for (int k = 0; k < 3; ++k) o[k] = Turn(w, t.v[k], t.v[(k + 1) % 3], p);
    if (o[0] < 0 || o[1] < 0 || o[2] < 0) continue;
    const int zeros = (o[0] == 0) + (o[1] == 0) + (o[2] == 0);
    if (zeros >= 2) {  // at a vertex
      for (int k = 0; k < 3; ++k)
        if (o[k] != 0 && o[(k + 1) % 3] == 0) into = t.v[(k + 2) % 3];
      if (into < 0) into = t.v[0];
      return true;
    }
    into = p;
    if (zeros == 1) {
      const int k = o[0] == 0 ? 0 : o[1] == 0 ? 1 : 2;
      return SplitEdge(w, t.v[k], t.v[(k + 1) % 3], p);
    }
    w.Triangles[i].Live = 0;
    return AddTriangle(w, t.v[0], t.v[1], p) && AddTriangle(w, t.v[1], t.v[2], p) &&
           AddTriangle(w, t.v[2], t.v[0], p);
  }
  return true;
}

// [SECTION] Seams

bool HasEdge(const FaceWork& w, int32_t p, int32_t q) {
  for (const FaceTriangle& t : w.Triangles) {
    if (!t.Live) continue;
    for (int k = 0; k < 3; ++k) {
      const int32_t a = t.v[k], b = t.v[(k + 1) % 3];
      if ((a == p && b == q) || (a == q && b == p)) return true;
    }
  }
  return false;
}

// A vertex lying exactly on the open segment p-q, or -1.
int32_t VertexOnSegment(const FaceWork& w, int32_t p, int32_t q) {
  const double *a = UV(w, p), *b = UV(w, q);
  for (size_t v = 0; v < w.Vertices.Size(); ++v) {
    const int32_t r = static_cast<int32_t>(v);
    if (r == p || r == q || Turn(w, p, q, r) != 0) continue;
    const double* x = UV(w, r);
    const double fromP = (x[0] - a[0]) * (b[0] - a[0]) + (x[1] - a[1]) * (b[1] - a[1]);
    const double fromQ = (x[0] - b[0]) * (a[0] - b[0]) + (x[1] - b[1]) * (a[1] - b[1]);
    if (fromP > 0 && fromQ > 0 && w.Vertices[v].Alias == r) return r;
  }
  return -1;
}

bool Crosses(const FaceWork& w, int32_t p, int32_t q, int32_t u, int32_t v) {
  return Turn(w, p, q, u) * Turn(w, p, q, v) < 0 && Turn(w, u, v, p) * Turn(w, u, v, q) < 0;
}

// Triangulates the counter-clockwise polygon c by ear clipping.
bool ClipEars(FaceWork& w, WorkList<int32_t>& c) {
  while (c.Size() > 3) {
    const size_t m = c.Size();
    size_t ear = m;
    double best = -1;
    size_t fallback = 0;
    for (size_t i = 0; i < m && ear == m; ++i) {
      const int32_t a = c[(i + m - 1) % m], b = c[i], d = c[(i + 1) % m];
      const double turn = Orient2d(UV(w, a), UV(w, b), UV(w, d));
      if (turn > best) best = turn, fallback = i;
      if (turn <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j) {
        const int32_t x = c[j];
        if (x == a || x == b || x == d) continue;
        if (Turn(w, a, b, x) >= 0 && Turn(w, b, d, x) >= 0 && Turn(w, d, a, x) >= 0) empty = false;
      }
      if (empty) ear = i;
    }
    if (ear == m) ear = fallback;  // rounding left no clean ear: take the widest corner
    if (!AddTriangle(w, c[(ear + m - 1) % m], c[ear], c[(ear + 1) % m])) return false;
    for (size_t i = ear; i + 1 < m; ++i) c[i] = c[i + 1];
    c.Resize(m - 1);
  }
  return c.Size() < 3 || AddTriangle(w, c[0], c[1], c[2]);
}

// Clockwise angle in (0, 2 pi] from direction a to direction b.
double ClockwiseAngle(const double a[2], const double b[2]) {
  const double pi2 = 6.283185307179586;
  double angle = std::atan2(a[1], a[0]) - std::atan2(b[1], b[0]);
  while (angle <= 0) angle += pi2;
  while (angle > pi2) angle -= pi2;
  return angle;
}

// Follows the hole's border from `from` to `to` into Chain; false when the border is broken. Where
// the hole touches itself at a vertex, the walk takes the edge that bounds the same part of the
// hole: the first one clockwise from the way back.
bool FollowBorder(FaceWork& w, int32_t from, int32_t to) {
  w.Chain.Clear();
  int32_t at = from, previous = -1;
  for (size_t steps = 0; steps <= w.Hole.Size(); ++steps) {
    if (!w.Chain.Push(at)) return false;
    if (at == to) return true;
    int32_t next = -1;
    double best = 0;
    for (const FaceEdge& e : w.Hole) {
      if (e.From != at) continue;
      double turn = 0;
      if (previous >= 0) {
        const double back[2] = {UV(w, previous)[0] - UV(w, at)[0], UV(w, previous)[1] - UV(w, at)[1]};
        const double out[2] = {UV(w, e.To)[0] - UV(w, at)[0], UV(w, e.To)[1] - UV(w, at)[1]};
        turn = ClockwiseAngle(back, out);
      }
      if (next < 0 || turn < best) next = e.To, best = turn;
    }
    if (next < 0) return false;
    previous = at;
    at = next;
  }
  return false;
}

// Twice the signed area of the closed polygon c[from], ..., c[to - 1].
double TwiceArea(const FaceWork& w, const WorkList<int32_t>& c, size_t from, size_t to) {
  double area = 0;
  for (size_t k = from; k < to; ++k) {
    const double *a = UV(w, c[k]), *b = UV(w, c[k + 1 < to ? k + 1 : from]);
    area += a[0] * b[1] - a[1] * b[0];
  }
  return area;
}

// Triangulates Chain, closed by the seam. Where the chain touches itself at a vertex, the loop
// between the two visits either bounds a part of the side of its own (counter-clockwise: split off
// and triangulated alone) or goes round triangles the seam does not cross, an island the side
// surrounds but for that vertex (clockwise: it stays in the chain, and the ears are cut round it).
// Filling such a loop alone laid a triangle over the island turned the wrong way; later seams
// through it then found no strip, and the piece beside them was lost.
bool FillSide(FaceWork& w) {
  WorkList<int32_t>& c = w.Chain;
  for (size_t j = 1; j < c.Size(); ++j)
    for (size_t i = 0; i < j; ++i) {
      if (c[i] != c[j] || TwiceArea(w, c, i, j) <= 0) continue;
      w.Loop.Clear();
      for (size_t k = i; k < j; ++k)
        if (!w.Loop.Push(c[k])) return false;
      if (!ClipEars(w, w.Loop)) return false;
      for (size_t k = j; k < c.Size(); ++k) c[i + k - j] = c[k];
      c.Resize(c.Size() - (j - i));
      j = i;
      break;
    }
  return ClipEars(w, c);
}

// Makes p-q an edge of the triangulation.
bool InsertSeam(FaceWork& w, int32_t p, int32_t q, int depth = 0) {
  if (p == q) return true;
  if (!w.Constrained.Push({std::min(p, q), std::max(p, q)})) return false;
  if (HasEdge(w, p, q)) return true;
  const int32_t r = VertexOnSegment(w, p, q);
  if (r >= 0) {
    w.Constrained.Resize(w.Constrained.Size() - 1);  // kept as its two parts instead
    if (depth >= 64) return true;  // a run of that many points on one line: left as it is
    return InsertSeam(w, p, r, depth + 1) && InsertSeam(w, r, q, depth + 1);
  }
  w.Crossed.Clear();
  w.Hole.Clear();
  for (size_t i = 0; i < w.Triangles.Size(); ++i) {
    const FaceTriangle& t = w.Triangles[i];
    if (!t.Live) continue;
    bool crossed = false;
    for (int k = 0; k < 3 && !crossed; ++k) crossed = Crosses(w, p, q, t.v[k], t.v[(k + 1) % 3]);
    if (crossed && !w.Crossed.Push(static_cast<int32_t>(i))) return false;
  }
  if (w.Crossed.Size() == 0) {  // rounding left the seam's line touching, not crossing: no edge made
    w.SeamLost = true;
    return true;
  }
  for (int32_t i : w.Crossed)
    for (int k = 0; k < 3; ++k) {
      const int32_t a = w.Triangles[i].v[k], b = w.Triangles[i].v[(k + 1) % 3];
      if (!Crosses(w, p, q, a, b)) continue;
      for (const FaceEdge& e : w.Constrained) w.Disturbed = w.Disturbed || (e.From == std::min(a, b) && e.To == std::max(a, b));
    }
  for (int32_t i : w.Crossed) {
    const FaceTriangle& t = w.Triangles[i];
    for (int k = 0; k < 3; ++k) {
      const FaceEdge e{t.v[k], t.v[(k + 1) % 3]};
      bool inner = false;
      for (int32_t j : w.Crossed) {
        const FaceTriangle& u = w.Triangles[j];
        for (int h = 0; h < 3; ++h) inner = inner || (u.v[h] == e.To && u.v[(h + 1) % 3] == e.From);
      }
      if (!inner && !w.Hole.Push(e)) return false;
    }
  }
  // Both sides of the seam, each a polygon closed by the seam, counter-clockwise. A border that
  // cannot be followed (rounding made the crossed triangles no strip) leaves the seam out.
  const int32_t sides[2][2] = {{p, q}, {q, p}};
  for (const auto& side : sides)
    if (!FollowBorder(w, side[0], side[1])) {
      w.SeamLost = true;
      return true;
    }
  // Vertices inside the hole (a line can pass through every triangle around a vertex whose
  // neighbourhood is not convex) are inserted again once the hole is filled.
  w.Lost.Clear();
  for (int32_t i : w.Crossed)
    for (int32_t v : w.Triangles[i].v) {
      bool border = false;
      for (const FaceEdge& e : w.Hole) border = border || e.From == v;
      for (int32_t lost : w.Lost) border = border || lost == v;
      if (!border && !w.Lost.Push(v)) return false;
    }
  for (int32_t i : w.Crossed) w.Triangles[i].Live = 0;
  for (const auto& side : sides)
    if (!FollowBorder(w, side[0], side[1]) || !FillSide(w)) return false;
  w.Disturbed = w.Disturbed || w.Lost.Size() > 0;
  for (int32_t v : w.Lost) {
    int32_t into = -1;
    if (!InsertVertex(w, v, into)) return false;
  }
  return true;
}

// Drops the dead triangles from the list; only live ones are ever looked up again.
void Compact(FaceWork& w) {
  size_t kept = 0;
  for (size_t i = 0; i < w.Triangles.Size(); ++i)
    if (w.Triangles[i].Live) w.Triangles[kept++] = w.Triangles[i];
  w.Triangles.Resize(kept);
}

// [SECTION] Edge flips

// True when d lies clearly inside the circle through a, b, c (counter-clockwise): the rounded
// determinant exceeds 1e-12 of the size of its terms, so that nearly cocircular points never flip
// back and forth, whatever the size of the triangles. That is enough to judge shape: a flip is
// only made where it keeps both triangles turning the right way.
bool InCircle(const double* a, const double* b, const double* c, const double* d) {
  const double ax = a[0] - d[0], ay = a[1] - d[1], bx = b[0] - d[0], by = b[1] - d[1];
  const double cx = c[0] - d[0], cy = c[1] - d[1];
  const double ta = (ax * ax + ay * ay) * (bx * cy - by * cx), tb = (bx * bx + by * by) * (ax * cy - ay * cx),
               tc = (cx * cx + cy * cy) * (ax * by - ay * bx);
  return ta - tb + tc > 1e-12 * (std::fabs(ta) + std::fabs(tb) + std::fabs(tc));
}

// Orders edge uses by edge, then piece. The edge (two vertex numbers, never negative) is compared
// as one 64-bit key, which sorts in the same order with fewer branches.
bool UseLess(const FaceEdgeUse& x, const FaceEdgeUse& y) {
  const uint64_t kx = static_cast<uint64_t>(static_cast<uint32_t>(x.Lo)) << 32 | static_cast<uint32_t>(x.Hi);
  const uint64_t ky = static_cast<uint64_t>(static_cast<uint32_t>(y.Lo)) << 32 | static_cast<uint32_t>(y.Hi);
  return kx != ky ? kx < ky : x.Piece < y.Piece;
}

bool EdgeLess(const FaceEdge& x, const FaceEdge& y) { return x.From != y.From ? x.From < y.From : x.To < y.To; }

// The corner of triangle t opposite its edge (a, b), or -1.
int32_t Opposite(const FaceTriangle& t, int32_t a, int32_t b) {
  for (int k = 0; k < 3; ++k)
    if (t.v[k] != a && t.v[k] != b) return t.v[k];
  return -1;
}

// Flips edges that are no seam until the triangulation is Delaunay but for its seams, so that
// thin triangles between nearly collinear seam points give way to well-shaped ones wherever the
// seams leave room: a needle left standing folds over its neighbours once its corners are rounded
// to single precision. A round flips edges of triangles no other flip of the round changed; the
// flips end within a few dozen rounds, and 64 rounds bound them.
bool FlipEdges(FaceWork& w) {
  std::sort(w.Constrained.begin(), w.Constrained.end(), [](const FaceEdge& x, const FaceEdge& y) { return EdgeLess(x, y); });
  for (int round = 0; round < 64; ++round) {
    Compact(w);
    w.Uses.Clear();
    for (size_t i = 0; i < w.Triangles.Size(); ++i) {
      const FaceTriangle& f = w.Triangles[i];
      if (!f.Live) continue;
      for (int k = 0; k < 3; ++k)
        if (!w.Uses.Push({std::min(f.v[k], f.v[(k + 1) % 3]), std::max(f.v[k], f.v[(k + 1) % 3]),
                          static_cast<int32_t>(i)}))
          return false;
    }
    std::sort(w.Uses.begin(), w.Uses.end(), [](const FaceEdgeUse& x, const FaceEdgeUse& y) { return UseLess(x, y); });
    bool flipped = false;
    for (size_t i = 0; i + 1 < w.Uses.Size(); ++i) {
      const FaceEdgeUse &x = w.Uses[i], &y = w.Uses[i + 1];
      if (x.Lo != y.Lo || x.Hi != y.Hi) continue;
      FaceTriangle &s = w.Triangles[x.Piece], &t = w.Triangles[y.Piece];
      if (!s.Live || !t.Live) continue;  // changed earlier in this round
      if (std::binary_search(w.Constrained.begin(), w.Constrained.end(), FaceEdge{x.Lo, x.Hi}, EdgeLess)) continue;
      // s = (a, b, c) with the shared edge a-b in its winding, t holds d across it.
      int32_t a = -1, b = -1;
      for (int k = 0; k < 3; ++k)
        if ((s.v[k] == x.Lo || s.v[k] == x.Hi) && (s.v[(k + 1) % 3] == x.Lo || s.v[(k + 1) % 3] == x.Hi))
          a = s.v[k], b = s.v[(k + 1) % 3];
      const int32_t c = Opposite(s, x.Lo, x.Hi), d = Opposite(t, x.Lo, x.Hi);
      if (a < 0 || c < 0 || d < 0) continue;
      if (!InCircle(UV(w, a), UV(w, b), UV(w, c), UV(w, d))) continue;
      if (Turn(w, a, d, c) <= 0 || Turn(w, d, b, c) <= 0) continue;
      s.Live = 0, t.Live = 0;
      if (!AddTriangle(w, a, d, c) || !AddTriangle(w, d, b, c)) return false;
      flipped = true;
    }
    if (!flipped) break;
  }
  return true;
}

// [SECTION] Regions

int32_t Root(WorkList<RegionPiece>& pieces, int32_t i) {
  while (pieces[i].Region != i) i = pieces[i].Region = pieces[pieces[i].Region].Region;
  return i;
}

bool IsConstrained(const FaceWork& w, int32_t lo, int32_t hi) {
  const FaceEdge key{lo, hi};
  return std::binary_search(w.Constrained.begin(), w.Constrained.end(), key, [](const FaceEdge& x, const FaceEdge& y) {
    return x.From != y.From ? x.From < y.From : x.To < y.To;
  });
}

// Lists the live triangles as pieces and joins pieces across edges that are no seam; each
// region is then named by its first piece. Where a seam could not be made, no piece is joined:
// a region could then reach across the seam and take the wrong side whole, while a piece judged
// by its own centre is wrong at most where it straddles the missing seam. That holds only
// against a closed solid, where every centre has a side; against an open surface the regions stay. Runs after FlipEdges, which sorted the seams.
bool CollectPieces(FaceWork& w) {
  w.Uses.Clear();
  for (const FaceTriangle& f : w.Triangles) {
    if (!f.Live) continue;
    const int32_t piece = static_cast<int32_t>(w.Pieces.Size());
    if (!w.Pieces.Push({{w.Vertices[f.v[0]].Point, w.Vertices[f.v[1]].Point, w.Vertices[f.v[2]].Point}, piece}))
      return false;
    for (int k = 0; k < 3; ++k)
      if (!w.Uses.Push({std::min(f.v[k], f.v[(k + 1) % 3]), std::max(f.v[k], f.v[(k + 1) % 3]), piece})) return false;
  }
  // The seams are still in the order FlipEdges sorted them in.
  std::sort(w.Uses.begin(), w.Uses.end(), [](const FaceEdgeUse& x, const FaceEdgeUse& y) { return UseLess(x, y); });
  for (size_t i = 0; i + 1 < w.Uses.Size(); ++i) {
    const FaceEdgeUse &x = w.Uses[i], &y = w.Uses[i + 1];
    if (w.SeamLost || x.Lo != y.Lo || x.Hi != y.Hi || IsConstrained(w, x.Lo, x.Hi)) continue;
    const int32_t rx = Root(w.Pieces, x.Piece), ry = Root(w.Pieces, y.Piece);
    if (rx != ry) w.Pieces[std::max(rx, ry)].Region = std::min(rx, ry);
  }
  for (size_t i = 0; i < w.Pieces.Size(); ++i) w.Pieces[i].Region = Root(w.Pieces, static_cast<int32_t>(i));
  return true;
}

}  // namespace

bool ObtainFaceWork(FaceWork& w, WorkBudget& budget) {
  return Obtain(w.Vertices, budget, 64) && Obtain(w.Triangles, budget, 256) && Obtain(w.Hole, budget, 64) &&
         Obtain(w.Chain, budget, 64) && Obtain(w.Loop, budget, 64) && Obtain(w.Lost, budget, 16) && Obtain(w.Crossed, budget, 64) && Obtain(w.Pieces, budget, 64) && Obtain(w.Constrained, budget, 64) &&
         Obtain(w.Uses, budget, 192);
}

bool TriangulateFace(const Cut& cut, int32_t t, FaceWork& w) {
  const OperandTriangle& tri = cut.Triangles[t];
  w.Vertices.Clear(), w.Triangles.Clear(), w.Pieces.Clear(), w.Constrained.Clear();
  w.SeamLost = false;
  const double corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int k = 0; k < 3; ++k)
    if (!w.Vertices.Push({tri.Corner[k], k, {corners[k][0], corners[k][1]}})) return false;
  if (!AddTriangle(w, 0, 1, 2)) return false;

  // Marked points, then seams; a point that lands on an earlier vertex is that vertex.
  const int32_t firstMark = cut.MarkStart[t], endMark = cut.MarkStart[t + 1];
  for (int32_t i = firstMark; i < endMark; ++i) {
    const TriangleMark& m = cut.Marks[i];
    if (m.Place <= PlaceCorner2) continue;
    const int32_t index = static_cast<int32_t>(w.Vertices.Size());
    FaceVertex v{m.Point, index, {0, 0}};
    ReferenceCoordinates(cut, tri, m, v.uv);
    if (!w.Vertices.Push(v) || !InsertVertex(w, index, w.Vertices[index].Alias)) return false;
  }
  auto vertexOf = [&](int32_t point) {
    for (size_t v = 0; v < w.Vertices.Size(); ++v) {
      if (w.Vertices[v].Point == point) return w.Vertices[v].Alias;
    }
    return -1;
  };
  // A seam can take away an earlier one's edges (crossing it, or taking a vertex inside its hole),
  // so the seams are made again while that happens, three rounds at most.
  w.Disturbed = true;
  for (int round = 0; round < 3 && w.Disturbed; ++round) {
    w.Constrained.Clear();
    w.Disturbed = false;
    w.SeamLost = false;
    Compact(w);
    for (int32_t i = cut.SeamStart[t]; i < cut.SeamStart[t + 1]; ++i) {
      const TriangleSeam& s = cut.Seams[i];
      const int32_t p = vertexOf(s.p), q = vertexOf(s.q);
      if (p >= 0 && q >= 0 && !InsertSeam(w, p, q)) return false;
    }
  }
  // Against an open surface a centre has no side of its own: the regions stay joined.
  if (!cut.Closed[1 - tri.Side]) w.SeamLost = false;
  return FlipEdges(w) && CollectPieces(w);
}
