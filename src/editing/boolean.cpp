// Boolean operations: the operation that ties cutting, triangulation and classification.

#include "editing/boolean.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "editing/boolean_classify.h"
#include "editing/boolean_cut.h"
#include "editing/boolean_faces.h"
#include "editing/boolean_work.h"
#include "editing/exact_predicates.h"
#include "editing/boolean_workspace.h"
#include "scene/lifecycle.h"

namespace {

// [SECTION] Passes

// One pass: the pieces of operand `Side` to keep, by where they lie against the other operand.
struct Pass {
  int32_t Side;
  int32_t KeepOutside;
  int32_t KeepOrientation;
  int32_t KeepShared;
};

bool Keeps(const Pass& pass, PieceSide side) {
  switch (side) {
    case PieceOutside: return pass.KeepOutside == 1;
    case PieceInside: return pass.KeepOutside == 0;
    case PieceSharedSame: return pass.KeepShared == KeepSameFacing;
    case PieceSharedOpposite: return pass.KeepShared == KeepOppositeFacing;
  }
  return false;
}

enum PolygonFate : int32_t { PolygonDropped = 0, PolygonWhole = 1, PolygonCut = 2 };

bool HasMarks(const Cut& cut, int32_t t) {
  return cut.MarkStart[t + 1] > cut.MarkStart[t] || cut.SeamStart[t + 1] > cut.SeamStart[t];
}

void Use(Cut& cut, int32_t point, int32_t side) { cut.Points[point].Used[side] = 1; }

// [SECTION] Single-precision places

// A type rather than a function, so that the sort compares inline instead of through a pointer.
struct PlaceLess {
  bool operator()(const SinglePlace& p, const SinglePlace& q) const {
    for (int k = 0; k < 3; ++k)
      if (p.At[k] != q.At[k]) return p.At[k] < q.At[k];
    return p.Point < q.Point;
  }
};

bool SamePlace(const SinglePlace& p, const SinglePlace& q) {
  return p.At[0] == q.At[0] && p.At[1] == q.At[1] && p.At[2] == q.At[2];
}

// Each seam point's single-precision place, in point order, into Places, with room in Stand for
// every point; false when memory was refused.
bool PlacePoints(BooleanWorkspace& w) {
  const WorkList<SeamPoint>& points = w.cut.Points;
  WorkList<SinglePlace>& places = w.Places;
  places.Clear(), w.Stand.Clear();
  if (!places.Resize(points.Size()) || !w.Stand.Resize(points.Size())) return false;
  for (size_t i = 0; i < points.Size(); ++i) {
    const double* at = points[i].At;
    places[i] = {{static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])}, static_cast<int32_t>(i)};
  }
  return true;
}

// Seam points a hair apart (where, in exact terms, three surfaces would meet in one point that the
// operands' single-precision corners miss) become one vertex of the result: each point's Stand
// is the lowest-numbered point at its single-precision place. A piece two of whose corners so meet
// has no area in the result and is left out; as it is a triangle, dropping it after the merge
// leaves every edge of the result met by its reverse. False when memory was refused.
bool FindStandIns(BooleanWorkspace& w) {
  if (!PlacePoints(w)) return false;
  WorkList<SinglePlace>& places = w.Places;
  std::sort(places.begin(), places.end(), PlaceLess{});
  for (size_t i = 0, j; i < places.Size(); i = j) {
    // A run holds its first place even when that is not a number, which equals nothing.
    w.Stand[places[i].Point] = places[i].Point;
    for (j = i + 1; j < places.Size() && SamePlace(places[i], places[j]); ++j) w.Stand[places[j].Point] = places[i].Point;
  }
  return true;
}

// True when two corners of the piece become one vertex of the result.
bool Collapses(const BooleanWorkspace& w, const FacePiece& p) {
  return w.Stand[p.a] == w.Stand[p.b] || w.Stand[p.b] == w.Stand[p.c] || w.Stand[p.c] == w.Stand[p.a];
}

double Area(const Cut& cut, const FacePiece& p) {
  const double *a = cut.Points[p.a].At, *b = cut.Points[p.b].At, *c = cut.Points[p.c].At;
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
}

int32_t Root(WorkList<int32_t>& group, int32_t i) {
  while (group[i] != i) i = group[i] = group[group[i]];
  return i;
}

// Empties d's cache of group sides for an operand of `polygons` polygons; false when refused.
bool ForgetGroupSides(DecideWork& d, size_t polygons) {
  d.GroupSide.Clear();
  if (!d.GroupSide.Resize(polygons)) return false;
  std::fill(d.GroupSide.begin(), d.GroupSide.end(), -1);
  return true;
}

// Joins the untouched polygons of the operand on `side` across their shared edges into groups
// (Group[i], by polygon - FirstPolygon: the group's lowest polygon; -1 for a touched polygon):
// the other surface crosses no such edge, so a group lies wholly on one side and one ray judges
// it. Every entry ends holding its group's root.
bool GroupUntouched(const Scene& s, const Cut& cut, DecideWork& d, int32_t side) {
  const SceneObject& S = s.ObjectTable[cut.Object[side]];
  WorkList<int32_t>& group = d.Group;
  const size_t polygons = static_cast<size_t>(std::max(0, S.LastPolygon - S.FirstPolygon + 1));
  group.Clear(), d.FirstTriangle.Clear();
  if (!group.Resize(polygons) || !ForgetGroupSides(d, polygons) || !d.FirstTriangle.Resize(polygons)) return false;
  for (int32_t i = 0; i < static_cast<int32_t>(group.Size()); ++i) group[i] = i;
  for (int32_t t = TrianglesEnd(cut, side) - 1; t >= TrianglesBegin(cut, side); --t)
    d.FirstTriangle[cut.Triangles[t].Polygon - S.FirstPolygon] = t;
  for (int32_t t = TrianglesBegin(cut, side); t < TrianglesEnd(cut, side); ++t)
    if (HasMarks(cut, t)) group[cut.Triangles[t].Polygon - S.FirstPolygon] = -1;
  for (int32_t t = TrianglesBegin(cut, side); t < TrianglesEnd(cut, side); ++t) {
    const OperandTriangle& tri = cut.Triangles[t];
    const int32_t p = tri.Polygon - S.FirstPolygon;
    if (group[p] < 0) continue;
    // The triangles with corners 0 and 1 or 0 and 2 are among those at corner 0, those with
    // corners 1 and 2 among those at corner 1: two lists hold every neighbour across an edge.
    const int32_t c0 = tri.Corner[0], c1 = tri.Corner[1], c2 = tri.Corner[2];
    for (const auto& [a, b, c] : {std::array<int32_t, 3>{c0, c1, c2}, std::array<int32_t, 3>{c1, c2, c2}}) {
      for (int32_t j = cut.PointTriangleStart[a]; j < cut.PointTriangleStart[a + 1]; ++j) {
        const OperandTriangle& other = cut.Triangles[cut.PointTriangles[j]];
        const int32_t o = other.Polygon - S.FirstPolygon;
        // Each pair of neighbours is joined once, from the lower of the two.
        if (other.Side != side || o <= p || group[o] < 0) continue;
        auto has = [&](int32_t v) { return other.Corner[0] == v || other.Corner[1] == v || other.Corner[2] == v; };
        if (!has(b) && !has(c)) continue;
        const int32_t rp = Root(group, p), ro = Root(group, o);
        if (rp != ro) group[std::max(rp, ro)] = std::min(rp, ro);
      }
    }
  }
  for (int32_t i = 0; i < static_cast<int32_t>(group.Size()); ++i)
    if (group[i] >= 0) group[i] = Root(group, i);
  return true;
}

// Side of the group of untouched polygon p (by polygon - FirstPolygon) of the operand on `side`,
// judged once, from the centre of the first triangle of the group's first polygon.
PieceSide GroupSide(const Cut& cut, DecideWork& d, int32_t side, int32_t p) {
  const int32_t root = d.Group[p];
  if (d.GroupSide[root] < 0) {
    const OperandTriangle& tri = cut.Triangles[d.FirstTriangle[root]];
    double centre[3];
    for (int k = 0; k < 3; ++k)
      centre[k] = (cut.Points[tri.Corner[0]].At[k] + cut.Points[tri.Corner[1]].At[k] +
                   cut.Points[tri.Corner[2]].At[k]) / 3.0;
    d.GroupSide[root] = SideOfPoint(cut, 1 - side, centre, d.Scratch);
  }
  return static_cast<PieceSide>(d.GroupSide[root]);
}

// The untouched polygon across edge k of triangle t (by polygon - first), or -1.
int32_t UntouchedNeighbour(const Cut& cut, const DecideWork& d, int32_t t, int32_t k, int32_t first) {
  const OperandTriangle& tri = cut.Triangles[t];
  const int32_t a = tri.Corner[k], b = tri.Corner[(k + 1) % 3];
  for (int32_t j = cut.PointTriangleStart[a]; j < cut.PointTriangleStart[a + 1]; ++j) {
    const OperandTriangle& other = cut.Triangles[cut.PointTriangles[j]];
    if (other.Side != tri.Side || other.Polygon == tri.Polygon) continue;
    if (other.Corner[0] != b && other.Corner[1] != b && other.Corner[2] != b) continue;
    if (d.Group[other.Polygon - first] >= 0) return other.Polygon - first;
  }
  return -1;
}

// Classifies each region of triangle t's pieces in d.faces. A region holding a whole edge of t
// whose neighbour across it the other surface does not touch lies on that neighbour's side;
// any other region is judged by its largest piece.
bool ClassifyRegions(const Scene& s, const Cut& cut, int32_t t, DecideWork& d) {
  const OperandTriangle& tri = cut.Triangles[t];
  const int32_t first = s.ObjectTable[cut.Object[tri.Side]].FirstPolygon;
  const WorkList<RegionPiece>& pieces = d.faces.Pieces;
  d.Regions.Clear();
  if (!d.Regions.Resize(pieces.Size())) return false;
  for (size_t i = 0; i < pieces.Size(); ++i) {
    RegionChoice& r = d.Regions[pieces[i].Region];
    const double area = Area(cut, pieces[i].Points);
    if (i == static_cast<size_t>(pieces[i].Region)) r.Side = -1;
    if (i == static_cast<size_t>(pieces[i].Region) || area > r.Area) r.Best = static_cast<int32_t>(i), r.Area = area;
  }
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t a = tri.Corner[k], b = tri.Corner[(k + 1) % 3];
    for (const RegionPiece& piece : pieces) {
      const int32_t p[3] = {piece.Points.a, piece.Points.b, piece.Points.c};
      bool whole = false;
      for (int h = 0; h < 3; ++h) whole = whole || (p[h] == a && p[(h + 1) % 3] == b);
      if (!whole || d.Regions[piece.Region].Side >= 0) continue;
      const int32_t neighbour = UntouchedNeighbour(cut, d, t, k, first);
      if (neighbour >= 0) d.Regions[piece.Region].Side = GroupSide(cut, d, tri.Side, neighbour);
    }
  }
  for (size_t i = 0; i < pieces.Size(); ++i)
    if (pieces[i].Region == static_cast<int32_t>(i) && d.Regions[i].Side < 0)
      d.Regions[i].Side = ClassifyPiece(cut, t, pieces[d.Regions[i].Best].Points, d.Scratch);
  return true;
}

// Decides, polygon by polygon of the pass's operand, what it keeps: each polygon's Fate, and the
// kept pieces of the cut ones in Pieces, leaving out those that collapse.
bool DecidePass(const Scene& s, BooleanWorkspace& w, const Pass& pass) {
  Cut& cut = w.cut;
  DecideWork& d = w.Decide;
  const int32_t side = pass.Side;
  const SceneObject& S = s.ObjectTable[cut.Object[side]];
  const int32_t polygons = std::max(0, S.LastPolygon - S.FirstPolygon + 1);
  w.Fate[side].Clear(), w.Pieces[side].Clear();
  if (!w.Fate[side].Resize(static_cast<size_t>(polygons)) || !GroupUntouched(s, cut, d, side)) return false;
  for (int32_t i = 0; i < polygons; ++i) {
    const int32_t q = S.FirstPolygon + i, t = d.FirstTriangle[i];
    const int32_t halves = s.PolygonTable[q].V4 != 0 ? 2 : 1;
    int32_t& f = w.Fate[side][i];
    if (d.Group[i] >= 0) {
      // Untouched by the other surface: on the side of its group.
      f = Keeps(pass, GroupSide(cut, d, side, i)) ? PolygonWhole : PolygonDropped;
      continue;
    }
    f = PolygonCut;
    for (int32_t h = 0; h < halves; ++h) {
      if (!TriangulateFace(cut, t + h, d.faces) || !ClassifyRegions(s, cut, t + h, d)) return false;
      for (const RegionPiece& piece : d.faces.Pieces) {
        if (!Keeps(pass, static_cast<PieceSide>(d.Regions[piece.Region].Side))) continue;
        const FacePiece& p = piece.Points;
        if (!Collapses(w, p) && !w.Pieces[side].Push({q, p, 0})) return false;
      }
    }
  }
  return true;
}

// Two kept pieces over the same three result vertices, facing opposite ways, are a sheet without
// volume (left where merged seam points fold a hair-thin region flat); both are dropped, which
// takes their edges from the result in matching pairs.
bool DropOpposedPieces(BooleanWorkspace& w, const Pass* passes, int32_t count) {
  WorkList<PieceCorners>& corners = w.Corners;
  corners.Clear();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t side = passes[i].Side;
    for (size_t k = 0; k < w.Pieces[side].Size(); ++k) {
      if (w.Pieces[side][k].Dropped) continue;
      const FacePiece& p = w.Pieces[side][k].Points;
      int32_t v[3] = {w.Stand[p.a], w.Stand[p.b], w.Stand[p.c]};
      // The rotation that starts at the lowest corner keeps the piece's turn; ascending or not.
      const int32_t first = v[0] < v[1] ? (v[0] < v[2] ? 0 : 2) : (v[1] < v[2] ? 1 : 2);
      const int32_t b = v[(first + 1) % 3], c = v[(first + 2) % 3];
      const int32_t facing = (b < c ? 1 : 0) ^ (passes[i].KeepOrientation == 0 ? 1 : 0);
      if (!corners.Push({v[first], std::min(b, c), std::max(b, c), facing, side, static_cast<int32_t>(k)}))
        return false;
    }
  }
  // By corners, facing, side and index, two fields at a time as one 64-bit key (none is negative).
  std::sort(corners.begin(), corners.end(), [](const PieceCorners& x, const PieceCorners& y) {
    auto pair = [](int32_t high, int32_t low) {
      return static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low);
    };
    const uint64_t x0 = pair(x.Low, x.Middle), y0 = pair(y.Low, y.Middle);
    if (x0 != y0) return x0 < y0;
    const uint64_t x1 = pair(x.High, x.Facing), y1 = pair(y.High, y.Facing);
    if (x1 != y1) return x1 < y1;
    return pair(x.Side, x.Index) < pair(y.Side, y.Index);
  });
  for (size_t i = 0, j; i < corners.Size(); i = j) {
    size_t facing = i;  // first piece of the run facing the second way
    for (j = i; j < corners.Size() && corners[j].Low == corners[i].Low && corners[j].Middle == corners[i].Middle &&
                corners[j].High == corners[i].High;
         ++j)
      if (corners[j].Facing == 0) facing = j + 1;
    for (size_t x = i, y = facing; x < facing && y < j; ++x, ++y) {
      w.Pieces[corners[x].Side][corners[x].Index].Dropped = 1;
      w.Pieces[corners[y].Side][corners[y].Index].Dropped = 1;
    }
  }
  return true;
}

// Marks the seam points the pass's kept polygons and pieces use.
void UseKeptCorners(const Scene& s, BooleanWorkspace& w, int32_t side) {
  Cut& cut = w.cut;
  const SceneObject& S = s.ObjectTable[cut.Object[side]];
  int32_t t = TrianglesBegin(cut, side);
  for (int32_t q = S.FirstPolygon; q <= S.LastPolygon; ++q) {
    const int32_t halves = s.PolygonTable[q].V4 != 0 ? 2 : 1;
    if (w.Fate[side][q - S.FirstPolygon] == PolygonWhole)
      for (int32_t h = 0; h < halves; ++h)
        for (int32_t corner : cut.Triangles[t + h].Corner) Use(cut, corner, side);
    t += halves;
  }
  for (const KeptPiece& piece : w.Pieces[side])
    if (!piece.Dropped) Use(cut, piece.Points.a, side), Use(cut, piece.Points.b, side), Use(cut, piece.Points.c, side);
}

// [SECTION] Appending to the result

void CopyColour(MeshPolygon& to, const MeshPolygon& from) {
  to.Red = from.Red, to.Green = from.Green, to.Blue = from.Blue;
}

// The result's vertex at a seam point (shared by all at its single-precision place), made on first
// use; 0 when the vertex table is full.
int32_t ResultVertexOf(Scene& s, BooleanWorkspace& w, int32_t point) {
  SeamPoint& p = w.cut.Points[w.Stand[point]];
  if (p.ResultVertex == 0 && AddVertex(s, static_cast<float>(p.At[0]), static_cast<float>(p.At[1]),
                                       static_cast<float>(p.At[2])))
    p.ResultVertex = s.VertexCount;
  return p.ResultVertex;
}

void AppendPiece(Scene& s, BooleanWorkspace& w, const KeptPiece& piece, int32_t keepOrientation) {
  if (piece.Dropped) return;
  int32_t slots[3] = {ResultVertexOf(s, w, piece.Points.a), ResultVertexOf(s, w, piece.Points.b),
                      ResultVertexOf(s, w, piece.Points.c)};
  if (slots[0] == 0 || slots[1] == 0 || slots[2] == 0) return;
  const MeshPolygon source = s.PolygonTable[piece.Polygon];
  if (!AppendBarePolygon(s, source.Faceted)) return;
  const int32_t p = s.PolygonCount;
  if (keepOrientation == 0) std::swap(slots[0], slots[2]);
  MeshPolygon& q = s.PolygonTable[p];
  q.V1 = slots[0], q.V2 = slots[1], q.V3 = slots[2];
  s.ObjectTable[s.ObjectCount].LastPolygon = p;
  UpdatePolygonGeometry(s, p);
  CopyColour(q, source);
}

// Takes the corners r[0..n) of a polygon copied whole once where neighbours are one vertex, and
// none where what is left has no area (fewer than three corners, or a quadrilateral whose
// opposite corners are one vertex); the count left, the rest of r cleared.
int32_t MergeCorners(int32_t r[4], int32_t n) {
  int32_t kept = 0;
  // The last corner of each run at one vertex, in turn: neighbours left are distinct, round the end too.
  for (int32_t k = 0; k < n; ++k)
    if (r[k] != r[(k + 1) % n]) r[kept++] = r[k];
  if (kept < 3 || (kept == 4 && (r[0] == r[2] || r[1] == r[3]))) kept = 0;
  for (int32_t k = kept; k < 4; ++k) r[k] = 0;
  return kept;
}

// Copies polygon q of the operand whole, its corners at one vertex of the result taken once.
void AppendWhole(Scene& s, BooleanWorkspace& w, int32_t side, int32_t q, int32_t keepOrientation) {
  const Cut& cut = w.cut;
  const MeshPolygon source = s.PolygonTable[q];
  const SceneObject& S = s.ObjectTable[cut.Object[side]];
  const int32_t firstVertex = s.ObjectTable[s.ObjectCount].FirstVertex;
  const int32_t corners[4] = {source.V1, source.V2, source.V3, source.V4};
  const int32_t n = source.V4 != 0 ? 4 : 3;
  int32_t r[4] = {0, 0, 0, 0};
  for (int32_t k = 0; k < n; ++k) {
    const int32_t v = ResultVertexOf(s, w, cut.VertexPoint[side][corners[k] - S.FirstVertex]);
    if (v == 0) return;
    r[k] = v - firstVertex + 1;
  }
  if (MergeCorners(r, n) == 0) return;
  if (!AddPolygon(s, r[0], r[1], r[2], r[3], keepOrientation, source.Faceted)) return;
  CopyColour(s.PolygonTable[s.PolygonCount], source);
}

// Appends what DecidePass chose: the operand's used vertices in its order, then its polygons.
void AppendPass(Scene& s, BooleanWorkspace& w, const Pass& pass) {
  Cut& cut = w.cut;
  const int32_t side = pass.Side;
  const SceneObject S = s.ObjectTable[cut.Object[side]];
  for (int32_t v = S.FirstVertex; v <= S.LastVertex; ++v) {
    const int32_t point = cut.VertexPoint[side][v - S.FirstVertex];
    if (cut.Points[point].Used[side] != 0) ResultVertexOf(s, w, point);
  }
  size_t next = 0;
  const WorkList<KeptPiece>& pieces = w.Pieces[side];
  for (int32_t q = S.FirstPolygon; q <= S.LastPolygon; ++q) {
    const int32_t fate = w.Fate[side][q - S.FirstPolygon];
    if (fate == PolygonWhole) AppendWhole(s, w, side, q, pass.KeepOrientation);
    for (; next < pieces.Size() && pieces[next].Polygon == q; ++next)
      AppendPiece(s, w, pieces[next], pass.KeepOrientation);
  }
}

// [SECTION] The result's edges by vertex

// An edge of the result as seen from its lower-numbered end, as one number: the other end, the
// pass whose polygon has it, and 1 in the lowest bit when it runs from the other end to this one.
uint64_t BucketEdgeOf(int32_t from, int32_t to, int32_t pass) {
  return static_cast<uint64_t>(std::max(from, to)) << 2 | static_cast<uint64_t>(pass) << 1 | (from > to ? 1u : 0u);
}
int32_t OtherEnd(uint64_t e) { return static_cast<int32_t>(e >> 2); }

// Buckets the edges of the result object o (B's polygons from firstOfB) by their lower-numbered
// end into EdgeStart and EdgeEnds: a counting sort, far cheaper than sorting the edges, and an
// edge and its reverse fall in one short bucket. False when memory was refused.
bool BucketEdges(const Scene& s, BooleanWorkspace& w, const SceneObject& o, int32_t firstOfB) {
  WorkList<int32_t>& start = w.EdgeStart;
  WorkList<uint64_t>& ends = w.EdgeEnds;
  start.Clear(), ends.Clear();
  // Bucket i's count goes to start[i + 2]; the sums then make start[i + 1] where bucket i begins,
  // and filling bucket i moves start[i + 1] on to its end, which is where bucket i + 1 begins.
  if (!start.Resize(static_cast<size_t>(std::max(0, o.LastVertex - o.FirstVertex + 1)) + 2)) return false;
  size_t count = 0;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t c[4] = {q.V1, q.V2, q.V3, q.V4}, n = q.V4 != 0 ? 4 : 3;
    for (int32_t k = 0; k < n; ++k) start[std::min(c[k], c[(k + 1) % n]) - o.FirstVertex + 2] += 1;
    count += static_cast<size_t>(n);
  }
  for (size_t i = 2; i < start.Size(); ++i) start[i] += start[i - 1];
  if (!ends.ResizeUnset(count)) return false;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t c[4] = {q.V1, q.V2, q.V3, q.V4}, n = q.V4 != 0 ? 4 : 3, pass = p >= firstOfB ? 1 : 0;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t a = c[k], b = c[(k + 1) % n];
      ends[start[std::min(a, b) - o.FirstVertex + 1]++] = BucketEdgeOf(a, b, pass);
    }
  }
  return true;
}

// True when the bucketed edges are closed by vertex index: every edge used once each way, by
// either pass. Then no junction or hole is left to mend (both start from an edge no reverse meets).
bool BucketedEdgesClosed(const BooleanWorkspace& w) {
  const WorkList<int32_t>& start = w.EdgeStart;
  const WorkList<uint64_t>& ends = w.EdgeEnds;
  for (size_t v = 0; v + 1 < start.Size(); ++v)
    for (int32_t i = start[v]; i < start[v + 1]; ++i) {
      const uint64_t e = ends[i];
      int32_t same = 0, reverse = 0;
      for (int32_t j = start[v]; j < start[v + 1]; ++j)
        if (OtherEnd(ends[j]) == OtherEnd(e)) ((ends[j] ^ e) & 1 ? reverse : same) += 1;
      if (same != 1 || reverse != 1) return false;
    }
  return true;
}

// [SECTION] Touching shells

// Where VertexState holds vertex v of the result object o in a pass: 1 used, 2 open (some edge
// not met by its reverse within the pass).
size_t StateIndex(const SceneObject& o, int32_t v, int32_t pass) {
  return 2 * static_cast<size_t>(v - o.FirstVertex) + static_cast<size_t>(pass);
}

// Marks open each vertex both passes use, in each pass with an edge there that the pass's own
// edges do not meet as often the other way, from the bucketed edges.
void MarkOpenCorners(const BooleanWorkspace& w, WorkList<int32_t>& state, const SceneObject& o) {
  auto shared = [&](int32_t v) { return state[StateIndex(o, v, 0)] && state[StateIndex(o, v, 1)]; };
  const WorkList<int32_t>& start = w.EdgeStart;
  const WorkList<uint64_t>& ends = w.EdgeEnds;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const int32_t i = v - o.FirstVertex;
    for (int32_t k = start[i]; k < start[i + 1]; ++k) {
      const uint64_t e = ends[k];
      const int32_t other = OtherEnd(e), pass = static_cast<int32_t>(e >> 1 & 1);
      if (other == v || (!shared(v) && !shared(other))) continue;  // an edge from v to v meets itself
      int32_t balance = 0;
      for (int32_t j = start[i]; j < start[i + 1]; ++j)
        if (ends[j] >> 1 == e >> 1) balance += ends[j] & 1 ? -1 : 1;
      if (balance == 0) continue;
      if (shared(v)) state[StateIndex(o, v, pass)] |= 2;
      if (shared(other)) state[StateIndex(o, other, pass)] |= 2;
    }
  }
}

// Where A's and B's kept surfaces only touch (along an edge or at a corner, as two solids joined
// side by side), each is closed by itself around the shared vertex; B's polygons then get their own
// copy of it, so that every edge of the result is used by exactly two polygons. A vertex on a
// seam is left shared: there A's pieces are closed only together with B's. Leaves the result's
// edges bucketed (BucketEdges), except where the vertex table fills up, which the caller backs out
// of; false when memory was refused.
bool SeparateTouchingShells(Scene& s, BooleanWorkspace& w, int32_t result, int32_t firstOfB) {
  const SceneObject o = s.ObjectTable[result];
  WorkList<int32_t>& state = w.VertexState;
  state.Clear();
  if (!state.Resize(2 * static_cast<size_t>(std::max(0, o.LastVertex - o.FirstVertex + 1)))) return false;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    for (int32_t v : {q.V1, q.V2, q.V3, q.V4})
      if (v != 0) state[StateIndex(o, v, p >= firstOfB ? 1 : 0)] = 1;
  }
  if (!BucketEdges(s, w, o, firstOfB)) return false;
  MarkOpenCorners(w, state, o);
  bool copied = false;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    if (state[StateIndex(o, v, 0)] != 1 || state[StateIndex(o, v, 1)] != 1) continue;
    const float* at = s.VertexTable[v].Position;
    if (!AddVertex(s, at[0], at[1], at[2])) return true;  // the table is full: the caller backs out
    const int32_t copy = s.VertexCount;
    copied = true;
    for (int32_t p = firstOfB; p <= o.LastPolygon; ++p) {
      MeshPolygon& q = s.PolygonTable[p];
      for (int32_t* slot : {&q.V1, &q.V2, &q.V3, &q.V4})
        if (*slot == v) *slot = copy;
    }
  }
  return !copied || BucketEdges(s, w, s.ObjectTable[result], firstOfB);
}

// Cuts the operands and decides the passes; false when memory was refused.
bool Prepare(const Scene& s, BooleanWorkspace& w, WorkBudget& budget, int32_t a, int32_t b, const Pass* passes,
             int32_t count, bool accelerated) {
  DecideWork& d = w.Decide;
  if (!ObtainFaceWork(d.faces, budget) || !Obtain(d.Scratch, budget, 64) || !Obtain(d.Regions, budget, 64) ||
      !Obtain(w.Pieces[0], budget, 16) || !Obtain(w.Pieces[1], budget, 16) || !Obtain(w.Fate[0], budget, 16) ||
      !Obtain(w.Fate[1], budget, 16) || !Obtain(w.CornerEdges, budget, 64) || !Obtain(w.VertexState, budget, 64) ||
      !Obtain(w.EdgeStart, budget, 64) || !Obtain(w.EdgeEnds, budget, 64) ||
      !Obtain(d.Group, budget, 64) || !Obtain(d.GroupSide, budget, 64) || !Obtain(d.FirstTriangle, budget, 64) ||
      !Obtain(w.Stand, budget, 64) || !Obtain(w.Corners, budget, 64) || !Obtain(w.Places, budget, 64))
    return false;
  if (!CutOperands(s, a, b, accelerated, w.cut, budget) || !FindStandIns(w)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!DecidePass(s, w, passes[i])) return false;
  if (!DropOpposedPieces(w, passes, count)) return false;
  for (int32_t i = 0; i < count; ++i) UseKeptCorners(s, w, passes[i].Side);
  return !budget.Refused;
}

bool ValidIndex(const Scene& s, int32_t o) { return o >= 1 && o <= s.ObjectCount; }

bool IsOperand(const Scene& s, int32_t o) {
  if (o <= s.SystemObjectCount || o > s.ObjectCount) return false;
  const SceneObject& r = s.ObjectTable[o];
  return r.GroupLink == 0 && (r.Kind == KindMesh || r.Kind == KindJointLink);
}

int32_t VerticesOf(const SceneObject& o) { return std::max(0, o.LastVertex - o.FirstVertex + 1); }
int32_t PolygonsOf(const SceneObject& o) { return std::max(0, o.LastPolygon - o.FirstPolygon + 1); }

// [SECTION] Flat triangles

// Rounding the seam points to single precision can put three corners of a piece on one line. Such
// a triangle (a, b, c) with c between a and b has no area; the triangle across its long edge,
// (b, a, d), is split at c into (b, c, d) and (c, a, d), which take the two places. The surface
// then holds the same edges less a-b and b-a, so it stays closed by vertex index, and encloses
// the same volume, as c lies on the edge it splits.

uint64_t EdgeKey(int32_t from, int32_t to) {
  return static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32 | static_cast<uint32_t>(to);
}

void PositionOf(const Scene& s, int32_t v, double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = s.VertexTable[v].Position[k];
}

// Polygons of object o by their directed edges, sorted; false when memory was refused.
bool ListDirectedEdges(const Scene& s, const SceneObject& o, WorkList<CornerEdge>& edges) {
  edges.Clear();
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t c[4] = {q.V1, q.V2, q.V3, q.V4}, n = q.V4 != 0 ? 4 : 3;
    for (int32_t k = 0; k < n; ++k)
      if (!edges.Push({EdgeKey(c[k], c[(k + 1) % n]), p})) return false;
  }
  std::sort(edges.begin(), edges.end(), [](const CornerEdge& x, const CornerEdge& y) {
    return x.Key != y.Key ? x.Key < y.Key : x.Turn < y.Turn;
  });
  return true;
}

const CornerEdge* FirstEdgeAtOrAfter(const WorkList<CornerEdge>& edges, uint64_t key) {
  return std::lower_bound(edges.begin(), edges.end(), key, [](const CornerEdge& e, uint64_t k) { return e.Key < k; });
}

// How many polygons of the sorted edges have edge from-to; `polygon` gets the first of them.
int32_t EdgeUses(const WorkList<CornerEdge>& edges, int32_t from, int32_t to, int32_t* polygon = nullptr) {
  const uint64_t key = EdgeKey(from, to);
  const CornerEdge* it = FirstEdgeAtOrAfter(edges, key);
  int32_t n = 0;
  for (const CornerEdge* at = it; at != edges.end() && at->Key == key; ++at) ++n;
  if (polygon != nullptr) *polygon = n > 0 ? static_cast<int32_t>(it->Turn) : 0;
  return n;
}

// The corner of triangle p lying strictly between the other two on their line (as k, the corner
// V(k+1)), or -1 when its corners are not on one line or two of them are at one place.
int32_t MiddleCorner(const Scene& s, const MeshPolygon& q) {
  if (q.V4 != 0) return -1;
  const int32_t v[3] = {q.V1, q.V2, q.V3};
  double x[3][3];
  for (int k = 0; k < 3; ++k) PositionOf(s, v[k], x[k]);
  if (!Collinear(x[0], x[1], x[2])) return -1;
  for (int k = 0; k < 3; ++k) {
    const double *m = x[k], *a = x[(k + 1) % 3], *b = x[(k + 2) % 3];
    double toA = 0, toB = 0;
    for (int i = 0; i < 3; ++i) toA += (a[i] - m[i]) * (b[i] - m[i]);
    for (int i = 0; i < 3; ++i) toB += (a[i] - m[i]) * (a[i] - m[i]) + (b[i] - m[i]) * (b[i] - m[i]);
    if (toA < 0 && toB > 0) return k;
  }
  return -1;
}

void DropPolygons(Scene& s, std::vector<int32_t>& dropped, int32_t result);

// The polygon with edge from-to when it is the triangle (from, to, third), else 0.
int32_t TriangleAlong(const Scene& s, const WorkList<CornerEdge>& edges, int32_t from, int32_t to, int32_t third) {
  int32_t g = 0;
  if (EdgeUses(edges, from, to, &g) != 1) return 0;
  const MeshPolygon& q = s.PolygonTable[g];
  const int32_t v[3] = {q.V1, q.V2, q.V3};
  for (int k = 0; k < 3; ++k)
    if (q.V4 == 0 && v[k] == from && v[(k + 1) % 3] == to && v[(k + 2) % 3] == third) return g;
  return 0;
}

// Repairs the flat triangles of the result object, in rounds (a repair changes the edges it was
// found by, and a split along a run of points on one line leaves the next flat triangle of the
// run for the next round; such runs, where coincident faces meet, take a dozen rounds); false
// when memory was refused.
//
// Where c-d is an edge already, the split cannot be made, but where it is an edge of the triangle
// (a, c, d) (or (c, b, d)), that triangle is the exact opposite of the split's half (c, a, d) (or
// (b, c, d)): a folded flap. Both go, and the other half takes the place of the flat triangle;
// where both are there, the four triangles enclose nothing and all go. Edges used once each way
// stay so, and the volume is kept: the two halves of a split sum to (b, a, d) as c lies on a-b.
bool SplitFlatTriangles(Scene& s, BooleanWorkspace& w, int32_t result) {
  std::vector<int32_t> dropped;
  WorkList<CornerEdge>& edges = w.CornerEdges;
  // Polygons (by polygon - FirstPolygon) and then vertices (by vertex - FirstVertex) a repair of
  // this round changed: the edges found are stale around them, so they wait for the next round.
  WorkList<int32_t>& touched = w.VertexState;
  for (int32_t round = 0; round < 32; ++round) {
    const SceneObject o = s.ObjectTable[result];
    const int32_t polygons = PolygonsOf(o);
    auto vertexTouched = [&](int32_t v) -> int32_t& { return touched[static_cast<size_t>(polygons + v - o.FirstVertex)]; };
    touched.Clear();
    dropped.clear();
    bool flat = false;
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon && !flat; ++p) flat = MiddleCorner(s, s.PolygonTable[p]) >= 0;
    if (!flat) return true;
    if (!touched.Resize(static_cast<size_t>(polygons + VerticesOf(o))) || !ListDirectedEdges(s, o, edges)) return false;
    // The one polygon with edge from-to, 0 when none or several.
    auto across = [&](int32_t from, int32_t to) {
      int32_t polygon = 0;
      return EdgeUses(edges, from, to, &polygon) == 1 ? polygon : 0;
    };
    bool changed = false;
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      const MeshPolygon& q = s.PolygonTable[p];
      const int32_t k = touched[p - o.FirstPolygon] ? -1 : MiddleCorner(s, q);
      if (k < 0) continue;
      const int32_t v[3] = {q.V1, q.V2, q.V3};
      const int32_t c = v[k], a = v[(k + 1) % 3], b = v[(k + 2) % 3];  // (c, a, b) in winding: long edge a-b
      const int32_t t = across(b, a);
      if (t == 0 || t == p || touched[t - o.FirstPolygon] || s.PolygonTable[t].V4 != 0) continue;
      const MeshPolygon& u = s.PolygonTable[t];
      const int32_t uv[3] = {u.V1, u.V2, u.V3};
      int32_t d = 0;
      for (int h = 0; h < 3; ++h)
        if (uv[h] != a && uv[h] != b) d = uv[h];
      if (d == 0 || d == c) continue;
      if (vertexTouched(a) || vertexTouched(b) || vertexTouched(c) || vertexTouched(d)) continue;
      // Where c-d is an edge already, the split would use it a second time, unless it folds a flap.
      int32_t flapA = 0, flapB = 0;
      if (EdgeUses(edges, c, d) != 0 || EdgeUses(edges, d, c) != 0) {
        flapA = TriangleAlong(s, edges, a, c, d), flapB = TriangleAlong(s, edges, c, b, d);
        if ((flapA == 0 && flapB == 0) || (flapA != 0 && touched[flapA - o.FirstPolygon]) ||
            (flapB != 0 && touched[flapB - o.FirstPolygon]))
          continue;
      }
      // (b, a, d) split at c: (b, c, d) in p's slot and (c, a, d) in t's, both with t's surface.
      MeshPolygon& first = s.PolygonTable[p];
      MeshPolygon& second = s.PolygonTable[t];
      first.Faceted = second.Faceted;
      first.Red = second.Red, first.Green = second.Green, first.Blue = second.Blue;
      first.V1 = b, first.V2 = c, first.V3 = d;
      second.V1 = c, second.V2 = a, second.V3 = d;
      UpdatePolygonGeometry(s, p);
      UpdatePolygonGeometry(s, t);
      // A flap and the half that is its opposite go together.
      for (const auto& [flap, half] : {std::pair{flapA, t}, std::pair{flapB, p}}) {
        if (flap == 0) continue;
        dropped.push_back(flap), dropped.push_back(half);
        touched[flap - o.FirstPolygon] = 1;
      }
      touched[p - o.FirstPolygon] = touched[t - o.FirstPolygon] = 1;
      vertexTouched(a) = vertexTouched(b) = vertexTouched(c) = vertexTouched(d) = 1;
      changed = true;
    }
    DropPolygons(s, dropped, result);
    if (!changed) return true;
  }
  return true;
}

// [SECTION] Seam junctions

// Where a seam point ends up on an edge of one piece but is a corner of the pieces across it (a
// T-junction: the triangulation of one face took the point, that of its neighbour did not), the
// edge a-b is met not by b-a but by a path b-c-...-a through points on it. The piece with a-b,
// (a, b, d), is split at c into (a, c, d) and (c, b, d): b-c is then met by c-b, and the rest of
// the path by the next round. The split adds only c-d and d-c, and c lies on a-b up to the
// rounding of its place, so the volume is kept.

// True when c lies strictly between a and b, off their line by at most `reach`.
bool OnSegment(const Scene& s, int32_t a, int32_t b, int32_t c, double reach) {
  double x[3], y[3], z[3];
  PositionOf(s, a, x), PositionOf(s, b, y), PositionOf(s, c, z);
  double along = 0, length = 0;
  for (int k = 0; k < 3; ++k) along += (z[k] - x[k]) * (y[k] - x[k]), length += (y[k] - x[k]) * (y[k] - x[k]);
  if (!(along > 0 && along < length)) return false;
  double off = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = z[k] - x[k] - along / length * (y[k] - x[k]);
    off += d * d;
  }
  return off <= reach * reach;
}

// The point c of a junction on edge a-b (met by no b-a): the end of an unmet edge b-c lying on a-b.
int32_t JunctionPoint(const Scene& s, const WorkList<CornerEdge>& edges, int32_t a, int32_t b, double reach) {
  for (const CornerEdge* e = FirstEdgeAtOrAfter(edges, EdgeKey(b, 0)); e != edges.end() && (e->Key >> 32) == static_cast<uint32_t>(b);
       ++e) {
    const int32_t c = static_cast<int32_t>(e->Key & 0xffffffffu);
    if (c == a || EdgeUses(edges, b, c) != 1 || EdgeUses(edges, c, b) != 0) continue;
    if (OnSegment(s, a, b, c, reach)) return c;
  }
  return 0;
}

// Largest coordinate magnitude of object o's vertices.
double Magnitude(const Scene& s, const SceneObject& o) {
  double m = 0;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v)
    for (float x : s.VertexTable[v].Position) m = std::max(m, static_cast<double>(std::fabs(x)));
  return m;
}

// Closes the junctions of the result object, in rounds, and leaves its directed edges listed in
// CornerEdges; false when memory was refused. A full polygon table stops it (the caller sees
// TableOverflow and backs out).
bool CloseSeamJunctions(Scene& s, BooleanWorkspace& w, int32_t result) {
  WorkList<CornerEdge>& edges = w.CornerEdges;
  WorkList<int32_t>& touched = w.VertexState;  // by vertex - FirstVertex: changed this round
  const double reach = std::ldexp(std::max(1.0, Magnitude(s, s.ObjectTable[result])), -20);
  for (int32_t round = 0; round < 32; ++round) {
    const SceneObject o = s.ObjectTable[result];
    touched.Clear();
    if (!touched.Resize(static_cast<size_t>(VerticesOf(o))) || !ListDirectedEdges(s, o, edges)) return false;
    auto changed = [&](int32_t v) -> int32_t& { return touched[static_cast<size_t>(v - o.FirstVertex)]; };
    bool split = false;
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      const MeshPolygon q = s.PolygonTable[p];
      if (q.V4 != 0) continue;
      const int32_t v[3] = {q.V1, q.V2, q.V3};
      for (int32_t k = 0; k < 3; ++k) {
        const int32_t a = v[k], b = v[(k + 1) % 3], d = v[(k + 2) % 3];
        if (changed(a) || changed(b) || changed(d)) break;
        if (EdgeUses(edges, a, b) != 1 || EdgeUses(edges, b, a) != 0) continue;
        const int32_t c = JunctionPoint(s, edges, a, b, reach);
        if (c == 0 || c == d || changed(c) || EdgeUses(edges, c, d) != 0 || EdgeUses(edges, d, c) != 0) continue;
        if (!AppendBarePolygon(s, q.Faceted)) return true;
        const int32_t added = s.PolygonCount;
        s.ObjectTable[result].LastPolygon = added;
        MeshPolygon& first = s.PolygonTable[p];
        MeshPolygon& second = s.PolygonTable[added];
        first.V1 = a, first.V2 = c, first.V3 = d;
        second.V1 = c, second.V2 = b, second.V3 = d;
        CopyColour(second, q);
        UpdatePolygonGeometry(s, p);
        UpdatePolygonGeometry(s, added);
        changed(a) = changed(b) = changed(c) = changed(d) = 1;
        split = true;
        break;
      }
    }
    if (!split) return true;
  }
  return ListDirectedEdges(s, s.ObjectTable[result], edges);
}

// [SECTION] Holes

// Where the triangulation of a seam lost a piece (rounding left it no strip on one side), the
// result has a hole: a loop of edges met by no reverse. It is filled by a fan of triangles from
// the loop corner whose fan adds no edge the surface holds already and folds least (the smallest
// summed area), each with the colour and shading of the polygon at the loop's first edge.

struct LoopEdge {
  int32_t From, To, Polygon, Used;
};

double TwiceArea(const Scene& s, int32_t a, int32_t b, int32_t c) {
  double x[3], y[3], z[3];
  PositionOf(s, a, x), PositionOf(s, b, y), PositionOf(s, c, z);
  const double u[3] = {y[0] - x[0], y[1] - x[1], y[2] - x[2]}, v[3] = {z[0] - x[0], z[1] - x[1], z[2] - x[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// The loop corner to fan from (an index into loop), or -1 when every fan would reuse an edge.
int32_t FanCorner(const Scene& s, const WorkList<CornerEdge>& edges, const std::vector<int32_t>& loop) {
  const int32_t n = static_cast<int32_t>(loop.size());
  int32_t best = -1;
  double bestArea = 0;
  for (int32_t i = 0; i < n; ++i) {
    bool fits = true;
    double area = 0;
    for (int32_t j = 2; j < n - 1 && fits; ++j) {
      const int32_t v = loop[(i + j) % n];
      fits = v != loop[i] && EdgeUses(edges, loop[i], v) == 0 && EdgeUses(edges, v, loop[i]) == 0;
    }
    for (int32_t j = 1; j < n - 1 && fits; ++j) {
      const int32_t b = loop[(i + j) % n], c = loop[(i + j + 1) % n];
      const double t = TwiceArea(s, loop[i], b, c);
      fits = t > 0 && !std::isnan(t);
      area += t;
    }
    if (fits && (best < 0 || area < bestArea)) best = i, bestArea = area;
  }
  return best;
}

// A polygon's corner after `to` (0 when `to` is none of its corners).
int32_t CornerAfter(const MeshPolygon& q, int32_t to) {
  const int32_t c[4] = {q.V1, q.V2, q.V3, q.V4}, n = q.V4 != 0 ? 4 : 3;
  for (int32_t k = 0; k < n; ++k)
    if (c[k] == to) return c[(k + 1) % n];
  return 0;
}

// A loop whose corners all lie on one line (off the line of its longest edge by at most the reach
// of the seam junctions) has no area to fill: it is a T-junction whose path runs through several
// points, in any order along the line. A triangle (a, b, d) with a loop edge a-b and its third
// corner off the loop is split into a fan from d along the rest of the loop backwards, (a, x1, d),
// (x1, x2, d) ... (xm, b, d): that meets every edge of the loop by its reverse and adds only edges
// x-d and d-x. The fan's signed areas sum to the triangle's (the loop's corners lie on one line up
// to rounding), so the volume is kept; where the loop runs back along the line, the surface folds
// there already and the fan follows it. The longest loop edge whose triangle fits is split; none
// fits where every such d is on the loop or has an edge to a loop corner already. A full polygon
// table stops it (the caller sees TableOverflow).

// True when c lies off the line through a and b by at most `reach`.
bool NearLine(const Scene& s, int32_t a, int32_t b, int32_t c, double reach) {
  double x[3], y[3], z[3];
  PositionOf(s, a, x), PositionOf(s, b, y), PositionOf(s, c, z);
  double along = 0, length = 0, off = 0;
  for (int k = 0; k < 3; ++k) along += (z[k] - x[k]) * (y[k] - x[k]), length += (y[k] - x[k]) * (y[k] - x[k]);
  if (!(length > 0)) return false;
  for (int k = 0; k < 3; ++k) {
    const double d = z[k] - x[k] - along / length * (y[k] - x[k]);
    off += d * d;
  }
  return off <= reach * reach;
}

// The third corner of triangle p, which has loop edge loop[i]-loop[i+1], when it can be fanned
// (off the loop, no edge to a loop corner yet); else 0.
int32_t FanApex(const Scene& s, const WorkList<CornerEdge>& edges, const std::vector<int32_t>& loop, int32_t i,
                int32_t p) {
  const MeshPolygon& q = s.PolygonTable[p];
  const int32_t n = static_cast<int32_t>(loop.size()), b = loop[(i + 1) % n];
  if (q.V4 != 0 || CornerAfter(q, loop[i]) != b) return 0;
  const int32_t d = CornerAfter(q, b);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t x = loop[k];
    if (x == d) return 0;
    if (k != i && k != (i + 1) % n && (EdgeUses(edges, x, d) != 0 || EdgeUses(edges, d, x) != 0)) return 0;
  }
  return d;
}

// Closes a loop without area as above. A loop of three that is the edges of a triangle, the same
// way round, is that triangle met by nothing (a flat one, left where the pieces around it closed
// without it): it goes into `dropped` instead.
void CloseFlatLoop(Scene& s, const WorkList<CornerEdge>& edges, const std::vector<int32_t>& loop, int32_t result,
                   std::vector<int32_t>& dropped) {
  const int32_t n = static_cast<int32_t>(loop.size());
  auto length = [&](int32_t i) {
    double x[3], y[3], l = 0;
    PositionOf(s, loop[i], x), PositionOf(s, loop[(i + 1) % n], y);
    for (int k = 0; k < 3; ++k) l += (y[k] - x[k]) * (y[k] - x[k]);
    return l;
  };
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](int32_t i, int32_t j) { return length(i) > length(j); });
  const double reach = std::ldexp(std::max(1.0, Magnitude(s, s.ObjectTable[result])), -20);
  for (int32_t k = 0; k < n; ++k)
    if (!NearLine(s, loop[order[0]], loop[(order[0] + 1) % n], loop[k], reach)) return;
  const uint64_t first = EdgeKey(loop[0], loop[1]);
  for (const CornerEdge* it = FirstEdgeAtOrAfter(edges, first); n == 3 && it != edges.end() && it->Key == first; ++it) {
    const MeshPolygon& q = s.PolygonTable[it->Turn];
    if (q.V4 == 0 && CornerAfter(q, loop[1]) == loop[2]) {
      dropped.push_back(static_cast<int32_t>(it->Turn));
      return;
    }
  }
  for (const int32_t i : order) {
    const uint64_t key = EdgeKey(loop[i], loop[(i + 1) % n]);
    for (const CornerEdge* it = FirstEdgeAtOrAfter(edges, key); it != edges.end() && it->Key == key; ++it) {
      const int32_t split = static_cast<int32_t>(it->Turn), d = FanApex(s, edges, loop, i, split);
      if (d == 0) continue;
      const MeshPolygon q = s.PolygonTable[split];
      // The fan's corners from loop[i] back round the loop to loop[i + 1].
      for (int32_t j = 0; j + 1 < n; ++j) {
        int32_t p = split;
        if (j > 0) {
          if (!AppendBarePolygon(s, q.Faceted)) return;
          p = s.PolygonCount;
          s.ObjectTable[result].LastPolygon = p;
          CopyColour(s.PolygonTable[p], q);
        }
        MeshPolygon& t = s.PolygonTable[p];
        t.V1 = loop[(i - j + n) % n], t.V2 = loop[(i - j - 1 + 2 * n) % n], t.V3 = d;
        UpdatePolygonGeometry(s, p);
      }
      return;
    }
  }
}

// Takes the polygons `dropped` out of the result object, the last one, moving its last polygons
// into their places.
void DropPolygons(Scene& s, std::vector<int32_t>& dropped, int32_t result) {
  std::sort(dropped.begin(), dropped.end(), std::greater<int32_t>());
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
  for (const int32_t p : dropped) {
    s.PolygonTable[p] = s.PolygonTable[s.PolygonCount];
    s.PolygonCount -= 1;
    s.ObjectTable[result].LastPolygon = s.PolygonCount;
  }
}

// Fills the holes of the result object, whose directed edges CornerEdges lists (as
// CloseSeamJunctions leaves them); loops without area are closed by CloseFlatLoop. True when it
// changed the surface. A full polygon table stops it (the caller sees TableOverflow and backs
// out).
bool FillHoles(Scene& s, BooleanWorkspace& w, int32_t result) {
  const WorkList<CornerEdge>& edges = w.CornerEdges;
  std::vector<LoopEdge> open;
  for (size_t i = 0, j; i < edges.Size(); i = j) {
    for (j = i + 1; j < edges.Size() && edges[j].Key == edges[i].Key; ++j) {}
    const int32_t from = static_cast<int32_t>(edges[i].Key >> 32), to = static_cast<int32_t>(edges[i].Key & 0xffffffffu);
    for (int32_t k = EdgeUses(edges, to, from); k < static_cast<int32_t>(j - i); ++k)
      open.push_back({from, to, static_cast<int32_t>(edges[i].Turn), 0});
  }
  if (open.empty()) return false;
  std::vector<int32_t> loop, dropped;
  const int32_t polygons = s.PolygonCount;
  for (LoopEdge& start : open) {
    if (start.Used) continue;
    // Walks the open edges from start until it returns to start's first corner.
    loop.assign(1, start.From);
    start.Used = 1;
    int32_t at = start.To;
    std::vector<LoopEdge*> taken{&start};
    while (at != start.From && loop.size() < 64) {
      loop.push_back(at);
      auto next = std::lower_bound(open.begin(), open.end(), at, [](const LoopEdge& e, int32_t v) { return e.From < v; });
      while (next != open.end() && next->From == at && next->Used) ++next;
      if (next == open.end() || next->From != at) break;
      next->Used = 1, taken.push_back(&*next), at = next->To;
    }
    if (at != start.From || loop.size() < 3) {
      for (LoopEdge* e : taken) e->Used = 0;  // not a loop: left open, and its edges free for others
      start.Used = 1;
      continue;
    }
    const int32_t corner = FanCorner(s, edges, loop);
    if (corner < 0) {
      CloseFlatLoop(s, edges, loop, result, dropped);
      continue;
    }
    const MeshPolygon source = s.PolygonTable[start.Polygon];
    const int32_t n = static_cast<int32_t>(loop.size()), apex = loop[corner];
    for (int32_t j = 1; j < n - 1; ++j) {
      if (!AppendBarePolygon(s, source.Faceted)) return true;
      MeshPolygon& q = s.PolygonTable[s.PolygonCount];
      q.V1 = apex, q.V2 = loop[(corner + j + 1) % n], q.V3 = loop[(corner + j) % n];
      CopyColour(q, source);
      s.ObjectTable[result].LastPolygon = s.PolygonCount;
      UpdatePolygonGeometry(s, s.PolygonCount);
    }
  }
  const bool changed = s.PolygonCount != polygons || !dropped.empty();
  DropPolygons(s, dropped, result);
  return changed;
}

// [SECTION] Sheets meeting along one edge

// Where two parts of the result meet along an edge (two solids joined edge to edge, or one that
// the cut pinched to an edge), the edge u-v is used by 2k polygons, k each way, and by vertex
// index the sheets are one surface that is not a manifold there. The polygons are paired about
// the edge, each with u-v with one with v-u, and the polygons at u (and at v) then fall into fans,
// joined across edges used once each way and across the pairs; every fan but the first gets its
// own copy of the vertex. Nothing moves, so the volume, the shape and every crossing stay as they
// were; only vertex numbers change.
//
// The pairing goes once round the edge, a polygon with u-v opening a wedge and the next free one
// with v-u closing it (as brackets match), so no two pairs cross. Corners run clockwise seen from
// outside, so a polygon with u-v has the solid on its side of growing angle about u-v: the pairs
// hold the solid's wedges, and two solids meeting along an edge come apart. Where that leaves the
// sheets joined around both ends (the surface folds back through the edge), each polygon with u-v
// takes next the partner of the one before it round the edge: where the polygons alternate
// between the two ways, that pairs them across the empty wedges instead.

// One polygon at an edge used by several sheets: its angle about the edge, and whether it opens a
// wedge (it has u-v) or closes one (v-u).
struct SheetFace {
  double Angle;
  int32_t Polygon;
  int32_t Opens;
};

// Pairs the polygons at edge u-v (used k times each way, k >= 2), adding (polygon, partner) both
// ways to `pairs`: across the solid's wedges, or when `turned` each polygon with u-v with the
// partner of the one before it. False when a polygon has no angle about the edge (it is left as
// it is).
bool PairSheetsAt(const Scene& s, const WorkList<CornerEdge>& edges, int32_t u, int32_t v, bool turned,
                  std::vector<std::pair<int32_t, int32_t>>& pairs) {
  double a[3], b[3], e[3];
  PositionOf(s, u, a), PositionOf(s, v, b);
  for (int k = 0; k < 3; ++k) e[k] = b[k] - a[k];
  const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  if (!(ee > 0)) return false;
  std::vector<SheetFace> faces;
  double r[3] = {0, 0, 0}, t[3] = {0, 0, 0};  // a frame about the edge, from the first polygon
  for (int32_t forward = 1; forward >= 0; --forward) {
    const int32_t from = forward ? u : v, to = forward ? v : u;
    for (const CornerEdge* it = FirstEdgeAtOrAfter(edges, EdgeKey(from, to)); it != edges.end() && it->Key == EdgeKey(from, to);
         ++it) {
      const int32_t p = static_cast<int32_t>(it->Turn);
      double x[3], d[3];
      PositionOf(s, CornerAfter(s.PolygonTable[p], to), x);
      double along = 0;
      for (int k = 0; k < 3; ++k) along += (x[k] - a[k]) * e[k];
      for (int k = 0; k < 3; ++k) d[k] = x[k] - a[k] - along / ee * e[k];
      if (faces.empty()) {
        const double length = std::sqrt(ee);
        std::copy(d, d + 3, r);
        t[0] = (e[1] * r[2] - e[2] * r[1]) / length, t[1] = (e[2] * r[0] - e[0] * r[2]) / length;
        t[2] = (e[0] * r[1] - e[1] * r[0]) / length;
      }
      const double x0 = d[0] * r[0] + d[1] * r[1] + d[2] * r[2], y0 = d[0] * t[0] + d[1] * t[1] + d[2] * t[2];
      if (x0 == 0 && y0 == 0) return false;
      faces.push_back({std::atan2(y0, x0), p, forward});
    }
  }
  // At one angle (sheets lying on each other) openers come first, so that they pair there.
  std::sort(faces.begin(), faces.end(), [](const SheetFace& x, const SheetFace& y) {
    if (x.Angle != y.Angle) return x.Angle < y.Angle;
    return x.Opens != y.Opens ? x.Opens > y.Opens : x.Polygon < y.Polygon;
  });
  // Round the edge from just after the deepest point of the count of open wedges, no pair is
  // closed before it is opened.
  const int32_t n = static_cast<int32_t>(faces.size());
  int32_t depth = 0, lowest = 0, start = 0;
  for (int32_t i = 0; i < n; ++i) {
    depth += faces[i].Opens ? 1 : -1;
    if (depth < lowest) lowest = depth, start = i + 1;
  }
  // The openers in their order round the edge, and the polygon that closes each one's wedge.
  std::vector<int32_t> openers, closer(static_cast<size_t>(n), 0), open;
  for (int32_t i = 0; i < n; ++i) {
    const SheetFace& f = faces[(start + i) % n];
    if (f.Opens) {
      open.push_back(static_cast<int32_t>(openers.size()));
      openers.push_back(f.Polygon);
      continue;
    }
    closer[static_cast<size_t>(open.back())] = f.Polygon;
    open.pop_back();
  }
  const size_t k = openers.size();
  for (size_t i = 0; i < k; ++i) {
    const int32_t p = openers[i], q = closer[turned ? (i + k - 1) % k : i];
    pairs.push_back({p, q}), pairs.push_back({q, p});
  }
  return true;
}

// The partner of polygon p in the sorted pairs of one edge, or 0.
int32_t PairedAcross(const std::vector<std::pair<int32_t, int32_t>>& pairs, int32_t p) {
  const auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(p, 0));
  return it != pairs.end() && it->first == p ? it->second : 0;
}

// Edges used by several sheets (as lower, higher vertex, ascending) and each one's sorted pairs.
struct SheetEdges {
  std::vector<std::array<int32_t, 2>> Edges;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> Pairs;
};

// A polygon's corner to be given a vertex of its own.
struct Renumbering {
  int32_t Polygon, From, To;
};

// Makes a copy of vertex x for each fan of the polygons `around` it (ascending) but the first, and
// lists the fans' polygons under their copies in `renumber` (left to the caller, so that the
// edges stay as listed while the fans are found). The fans are joined across x's edges used once
// each way and across the pairs of sheet edges; any other edge at x (one not met by its reverse,
// or not paired) joins all its polygons, so that it stays as it is. False when the vertex table
// is full.
bool SplitFansAt(Scene& s, const WorkList<CornerEdge>& edges, const SheetEdges& sheets, int32_t x,
                 const std::vector<int32_t>& around, std::vector<Renumbering>& renumber) {
  std::vector<int32_t> fan(around.size());
  for (size_t i = 0; i < fan.size(); ++i) fan[i] = static_cast<int32_t>(i);
  auto root = [&](int32_t i) {
    while (fan[i] != i) i = fan[i] = fan[fan[i]];
    return i;
  };
  auto indexOf = [&](int32_t polygon) {
    const auto at = std::lower_bound(around.begin(), around.end(), polygon);
    return at != around.end() && *at == polygon ? static_cast<int32_t>(at - around.begin()) : -1;
  };
  auto join = [&](int32_t i, int32_t polygon) {
    const int32_t j = indexOf(polygon);
    if (j < 0) return;
    const int32_t ri = root(i), rj = root(j);
    if (ri != rj) fan[std::max(ri, rj)] = std::min(ri, rj);
  };
  for (int32_t i = 0; i < static_cast<int32_t>(around.size()); ++i) {
    const MeshPolygon& q = s.PolygonTable[around[i]];
    const int32_t c[4] = {q.V1, q.V2, q.V3, q.V4}, n = q.V4 != 0 ? 4 : 3;
    for (int32_t k = 0; k < n; ++k) {
      if (c[k] != x) continue;
      for (const int32_t y : {c[(k + 1) % n], c[(k + n - 1) % n]}) {
        const std::array<int32_t, 2> key{std::min(x, y), std::max(x, y)};
        const auto sheet = std::lower_bound(sheets.Edges.begin(), sheets.Edges.end(), key);
        const int32_t partner = sheet != sheets.Edges.end() && *sheet == key
                                    ? PairedAcross(sheets.Pairs[sheet - sheets.Edges.begin()], around[i])
                                    : 0;
        if (partner != 0) {
          join(i, partner);
          continue;
        }
        for (const uint64_t edge : {EdgeKey(x, y), EdgeKey(y, x)})
          for (const CornerEdge* it = FirstEdgeAtOrAfter(edges, edge); it != edges.end() && it->Key == edge; ++it)
            join(i, static_cast<int32_t>(it->Turn));
      }
    }
  }
  std::vector<int32_t> vertex(around.size(), 0);  // by fan root: the fan's copy of x
  if (!around.empty()) vertex[static_cast<size_t>(root(0))] = x;
  for (size_t i = 0; i < around.size(); ++i) {
    int32_t& mine = vertex[static_cast<size_t>(root(static_cast<int32_t>(i)))];
    if (mine == 0) {
      const float* at = s.VertexTable[x].Position;
      if (!AddVertex(s, at[0], at[1], at[2])) return false;
      mine = s.VertexCount;
    }
    if (mine != x) renumber.push_back({around[i], x, mine});
  }
  return true;
}

// The edges of the sorted directed edges used k >= 2 times each way, into `sheets`, unpaired.
void FindSheetEdges(const WorkList<CornerEdge>& edges, SheetEdges& sheets) {
  sheets.Edges.clear();
  for (size_t i = 0, j; i < edges.Size(); i = j) {
    for (j = i + 1; j < edges.Size() && edges[j].Key == edges[i].Key; ++j) {}
    const int32_t from = static_cast<int32_t>(edges[i].Key >> 32), to = static_cast<int32_t>(edges[i].Key & 0xffffffffu);
    if (from < to && j - i >= 2 && EdgeUses(edges, to, from) == static_cast<int32_t>(j - i))
      sheets.Edges.push_back({from, to});
  }
  sheets.Pairs.assign(sheets.Edges.size(), {});
}

// Separates the sheets meeting along edges of the result object: first paired across the solid,
// then, for edges that stay shared, turned by one. CornerEdges lists the result's
// directed edges when `listed`, else they are listed here. False when memory was refused; a full
// vertex table stops it with TableOverflow set (the caller backs out).
bool SplitSheetsAlongEdges(Scene& s, BooleanWorkspace& w, int32_t result, bool listed) {
  WorkList<CornerEdge>& edges = w.CornerEdges;
  SheetEdges sheets;
  for (const bool turned : {false, true}) {
    const SceneObject o = s.ObjectTable[result];
    if ((!listed || turned) && !ListDirectedEdges(s, o, edges)) return false;
    FindSheetEdges(edges, sheets);
    if (sheets.Edges.empty()) return true;
    std::vector<int32_t> corners;  // the ends of the paired edges
    for (size_t i = 0; i < sheets.Edges.size(); ++i) {
      const auto [u, v] = sheets.Edges[i];
      if (!PairSheetsAt(s, edges, u, v, turned, sheets.Pairs[i])) continue;
      std::sort(sheets.Pairs[i].begin(), sheets.Pairs[i].end());
      corners.push_back(u), corners.push_back(v);
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    std::vector<std::vector<int32_t>> around(corners.size());  // polygons at each corner, ascending
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      const MeshPolygon& q = s.PolygonTable[p];
      for (const int32_t v : {q.V1, q.V2, q.V3, q.V4}) {
        const auto at = std::lower_bound(corners.begin(), corners.end(), v);
        if (v != 0 && at != corners.end() && *at == v) around[at - corners.begin()].push_back(p);
      }
    }
    std::vector<Renumbering> renumber;
    for (size_t i = 0; i < corners.size(); ++i)
      if (!SplitFansAt(s, edges, sheets, corners[i], around[i], renumber)) return true;
    for (const Renumbering& r : renumber) {
      MeshPolygon& q = s.PolygonTable[r.Polygon];
      for (int32_t* slot : {&q.V1, &q.V2, &q.V3, &q.V4})
        if (*slot == r.From) *slot = r.To;
    }
  }
  return true;
}

// The passes of op. A keeps what lies outside B (difference, union) or inside it (intersection),
// and the parts of B's surface it shares: facing the same way in a union or an intersection,
// facing against it in a difference. B keeps what lies inside A (difference, turned inside out;
// intersection) or outside it (union), and never a shared part, which A already holds.
void PassesOf(int32_t op, Pass passes[2]) {
  passes[0] = {0, op == BooleanIntersection ? 0 : 1, 1, op == BooleanDifference ? KeepOppositeFacing : KeepSameFacing};
  passes[1] = {1, op == BooleanUnion ? 1 : 0, op == BooleanDifference ? 0 : 1, KeepNoShared};
}

// Builds the result of valid, distinct operands a and b as the last object, then deletes both.
// A refusal (no memory, a full table, an empty result) takes the partial result back whole: the
// counts return to what they were, so every record in use is again exactly as before.
BooleanResult CombineInPlace(Scene& s, int32_t op, int32_t a, int32_t b, const BooleanOptions& options) {
  Pass passes[2];
  PassesOf(op, passes);
  WorkBudget budget{options.WorkMemoryLimit};
  BooleanWorkspace own;
  BooleanWorkspace& w = options.Workspace != nullptr ? *options.Workspace : own;
  if (!Prepare(s, w, budget, a, b, passes, 2, options.Accelerated != 0)) return {0, BooleanNoMemory, 0};

  const SceneObject A = s.ObjectTable[a];
  const int32_t polygonsBefore = s.PolygonCount, verticesBefore = s.VertexCount;
  const int32_t overflowBefore = s.TableOverflow;
  if (!BeginObject(s, A.Kind, A.Closed)) return {0, BooleanTableFull, 0};
  s.TableOverflow = 0;
  const int32_t result = s.ObjectCount;
  AppendPass(s, w, passes[0]);
  const int32_t firstOfB = s.PolygonCount + 1;
  AppendPass(s, w, passes[1]);
  // Junctions and holes are mended only where both operands are closed (the result of an open
  // surface has a rim of its own) and the result is not closed already, which bucketing its edges
  // tells far more cheaply than the sorted edge list the mending works on. Sheets meeting along an
  // edge leave it open by that count too, so a closed result needs none of the three.
  bool separated = SeparateTouchingShells(s, w, result, firstOfB);
  const bool open = separated && !BucketedEdgesClosed(w);
  const bool mend = open && w.cut.Closed[0] && w.cut.Closed[1];
  if (mend) separated = CloseSeamJunctions(s, w, result);
  const bool filled = mend && separated && FillHoles(s, w, result);
  if (open) separated = separated && SplitSheetsAlongEdges(s, w, result, mend && !filled);
  separated = separated && SplitFlatTriangles(s, w, result);

  BooleanStatus refusal = BooleanDone;
  if (!separated) refusal = BooleanNoMemory;
  else if (s.TableOverflow != 0) refusal = BooleanTableFull;
  else if (s.PolygonCount == polygonsBefore) refusal = BooleanEmpty;
  if (refusal != BooleanDone) {
    s.ObjectCount = result - 1;
    s.PolygonCount = polygonsBefore;
    s.VertexCount = verticesBefore;
    s.TableOverflow = refusal == BooleanTableFull ? 1 : overflowBefore;
    return {0, refusal, 0};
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

// Copies object o of `from`, a plain object outside any group, as the last object of `to`: its
// records whole, renumbered. False, changing nothing, when it does not fit.
bool CopyObject(Scene& to, const Scene& from, int32_t o) {
  const SceneObject& r = from.ObjectTable[o];
  const int32_t vertices = VerticesOf(r), polygons = PolygonsOf(r);
  if (to.ObjectCount >= ObjectCapacity || to.VertexCount + vertices > VertexCapacity ||
      to.PolygonCount + polygons > PolygonCapacity)
    return false;
  const int32_t object = to.ObjectCount + 1, vertexShift = to.VertexCount + 1 - r.FirstVertex;
  SceneObject& c = to.ObjectTable[object];
  c = r;
  c.FirstObject = c.LastObject = object;
  c.GroupLink = 0;
  c.FirstVertex = to.VertexCount + 1, c.LastVertex = to.VertexCount + vertices;
  c.FirstPolygon = to.PolygonCount + 1, c.LastPolygon = to.PolygonCount + polygons;
  for (int32_t v = 0; v < vertices; ++v) to.VertexTable[c.FirstVertex + v] = from.VertexTable[r.FirstVertex + v];
  for (int32_t p = 0; p < polygons; ++p) {
    MeshPolygon& q = to.PolygonTable[c.FirstPolygon + p];
    q = from.PolygonTable[r.FirstPolygon + p];
    q.Owner = object;
    for (int32_t* slot : {&q.V1, &q.V2, &q.V3, &q.V4})
      if (*slot != 0) *slot += vertexShift;
  }
  to.ObjectCount = object, to.VertexCount = c.LastVertex, to.PolygonCount = c.LastPolygon;
  return true;
}

// The result of a and b, built where the tables leave room for it beside its operands or not: it
// is built in a scene of its own holding copies of the operands, and replaces them if it fits in
// the room their deletion gives back. Nothing changes when it does not.
BooleanResult CombineInRoomOfOperands(Scene& s, int32_t op, int32_t a, int32_t b, const BooleanOptions& options) {
  auto aside = std::make_unique<Scene>();
  aside->KeepVertexNormals = s.KeepVertexNormals;
  const BooleanResult full{0, BooleanTableFull, 0};
  if (!CopyObject(*aside, s, a) || !CopyObject(*aside, s, b)) return full;
  const BooleanResult r = CombineInPlace(*aside, op, 1, 2, options);
  if (r.Status != BooleanDone) return r;
  const SceneObject &A = s.ObjectTable[a], &B = s.ObjectTable[b], &R = aside->ObjectTable[r.Object];
  if (s.VertexCount - VerticesOf(A) - VerticesOf(B) + VerticesOf(R) > VertexCapacity ||
      s.PolygonCount - PolygonsOf(A) - PolygonsOf(B) + PolygonsOf(R) > PolygonCapacity) {
    s.TableOverflow = 1;
    return full;
  }
  DeleteSceneObject(s, a);
  DeleteSceneObject(s, b > a ? b - 1 : b);
  CopyObject(s, *aside, r.Object);
  return {1, BooleanDone, s.ObjectCount};
}

}  // namespace

// [SECTION] Public operations

int32_t PointInSolid(const Scene& s, int32_t T, float R, const ObjectBox& box, const float P[3]) {
  if (!ValidIndex(s, T)) return 0;
  return PointInMesh(s, T, R, box, P);
}

int32_t ClipAgainstSolid(Scene& s, int32_t S, int32_t T, int32_t keepOutside, int32_t keepOrientation,
                         int32_t keepShared, const BooleanOptions& options) {
  if (S == 0) S = s.ObjectCount;
  if (T == 0) T = s.ObjectCount;
  if (!ValidIndex(s, S) || !ValidIndex(s, T)) return 0;
  WorkBudget budget{options.WorkMemoryLimit};
  BooleanWorkspace own;
  BooleanWorkspace& w = options.Workspace != nullptr ? *options.Workspace : own;
  const Pass pass{0, keepOutside, keepOrientation, keepShared};
  if (!Prepare(s, w, budget, S, T, &pass, 1, options.Accelerated != 0)) return 0;
  AppendPass(s, w, pass);
  return 1;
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
  const BooleanResult r = CombineInPlace(s, op, a, b, options);
  if (r.Status != BooleanTableFull) return r;
  return CombineInRoomOfOperands(s, op, a, b, options);
}
