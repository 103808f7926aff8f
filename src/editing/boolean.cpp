// Boolean operations: the operation that ties cutting, triangulation and classification.

#include "editing/boolean.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "editing/boolean_classify.h"
#include "editing/boolean_cut.h"
#include "editing/boolean_faces.h"
#include "editing/boolean_work.h"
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
//
// This finds them by sorting the places: the way a bounded operation takes, whose lists are
// charged as they always were.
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

// Room in PlaceSlots for the places of `points` seam points: at most half of it used.
size_t PlaceSlotsFor(size_t points) {
  size_t slots = 64;
  while (slots < 2 * points) slots *= 2;
  return slots;
}

uint32_t PlaceHash(const SinglePlace& p) {
  uint32_t h = 2166136261u;
  for (float x : p.At) {
    x += 0.0f;  // -0 is the place of +0
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    h = (h ^ bits) * 16777619u;
  }
  return h ^ (h >> 15);
}

// FindStandIns through a table of the places met so far, taken in point order: the first point
// at a place is the lowest-numbered one there, which the sort's first of each run of equal places
// is too. The table's room (PlaceSlotsFor) must have been obtained. A place that is not a number
// equals none, not even itself, so its point stands for itself, as in the sort's runs.
bool HashStandIns(BooleanWorkspace& w) {
  if (!PlacePoints(w)) return false;
  const WorkList<SinglePlace>& places = w.Places;
  WorkList<int32_t>& slots = w.PlaceSlots;
  slots.Clear();
  if (!slots.Resize(PlaceSlotsFor(places.Size()))) return false;
  const uint32_t mask = static_cast<uint32_t>(slots.Size() - 1);
  for (size_t i = 0; i < places.Size(); ++i) {
    uint32_t slot = PlaceHash(places[i]) & mask;
    while (slots[slot] != 0 && !SamePlace(places[slots[slot] - 1], places[i])) slot = (slot + 1) & mask;
    if (slots[slot] == 0) slots[slot] = static_cast<int32_t>(i) + 1;
    w.Stand[i] = slots[slot] - 1;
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
// it. Every entry ends holding its group's root, so that deciding only reads the groups and two
// threads may decide polygons of one pass at once.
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
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t a = tri.Corner[k], b = tri.Corner[(k + 1) % 3];
      for (int32_t j = cut.PointTriangleStart[a]; j < cut.PointTriangleStart[a + 1]; ++j) {
        const OperandTriangle& other = cut.Triangles[cut.PointTriangles[j]];
        const int32_t o = other.Polygon - S.FirstPolygon;
        // Each pair of neighbours is joined once, from the lower of the two.
        if (other.Side != side || o <= p || group[o] < 0) continue;
        if (other.Corner[0] != b && other.Corner[1] != b && other.Corner[2] != b) continue;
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
// judged from the centre of the first triangle of the group's first polygon, once per thread:
// the groups come from `groups`, the cache of judged sides and the ray's lists from `own`.
PieceSide GroupSide(const Cut& cut, const DecideWork& groups, DecideWork& own, int32_t side, int32_t p) {
  const int32_t root = groups.Group[p];
  if (own.GroupSide[root] < 0) {
    const OperandTriangle& tri = cut.Triangles[groups.FirstTriangle[root]];
    double centre[3];
    for (int k = 0; k < 3; ++k)
      centre[k] = (cut.Points[tri.Corner[0]].At[k] + cut.Points[tri.Corner[1]].At[k] +
                   cut.Points[tri.Corner[2]].At[k]) / 3.0;
    own.GroupSide[root] = SideOfPoint(cut, 1 - side, centre, own.Scratch);
  }
  return static_cast<PieceSide>(own.GroupSide[root]);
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
bool ClassifyRegions(const Scene& s, const Cut& cut, int32_t t, const DecideWork& groups, DecideWork& d) {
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
      const int32_t neighbour = UntouchedNeighbour(cut, groups, t, k, first);
      if (neighbour >= 0) d.Regions[piece.Region].Side = GroupSide(cut, groups, d, tri.Side, neighbour);
    }
  }
  for (size_t i = 0; i < pieces.Size(); ++i)
    if (pieces[i].Region == static_cast<int32_t>(i) && d.Regions[i].Side < 0)
      d.Regions[i].Side = ClassifyPiece(cut, t, pieces[d.Regions[i].Best].Points, d.Scratch);
  return true;
}

// Decides what the pass keeps of its operand's polygons first..last - 1 (by polygon -
// FirstPolygon), in order: their Fate, and their kept pieces appended to `pieces`. The groups
// come from `groups` (GroupUntouched), everything a thread writes as it decides from `d`. Pieces
// that collapse are left out when the stand-ins are known (standsKnown), else kept for
// DropCollapsedPieces.
bool DecidePolygons(const Scene& s, BooleanWorkspace& w, const DecideWork& groups, DecideWork& d, const Pass& pass,
                    int32_t first, int32_t last, WorkList<KeptPiece>& pieces, bool standsKnown) {
  const Cut& cut = w.cut;
  const int32_t side = pass.Side;
  const int32_t firstPolygon = s.ObjectTable[cut.Object[side]].FirstPolygon;
  for (int32_t i = first; i < last; ++i) {
    const int32_t q = firstPolygon + i, t = groups.FirstTriangle[i];
    const int32_t halves = s.PolygonTable[q].V4 != 0 ? 2 : 1;
    int32_t& f = w.Fate[side][i];
    if (groups.Group[i] >= 0) {
      // Untouched by the other surface: on the side of its group.
      f = Keeps(pass, GroupSide(cut, groups, d, side, i)) ? PolygonWhole : PolygonDropped;
      continue;
    }
    f = PolygonCut;
    for (int32_t h = 0; h < halves; ++h) {
      if (!TriangulateFace(cut, t + h, d.faces) || !ClassifyRegions(s, cut, t + h, groups, d)) return false;
      for (const RegionPiece& piece : d.faces.Pieces) {
        if (!Keeps(pass, static_cast<PieceSide>(d.Regions[piece.Region].Side))) continue;
        const FacePiece& p = piece.Points;
        if ((!standsKnown || !Collapses(w, p)) && !pieces.Push({q, p, 0})) return false;
      }
    }
  }
  return true;
}

// Sets `polygons` to the number of the pass's operand, sizes its Fate, empties its Pieces and
// groups its untouched polygons into d; false when memory was refused.
bool StartPass(const Scene& s, BooleanWorkspace& w, DecideWork& d, const Pass& pass, int32_t& polygons) {
  const SceneObject& S = s.ObjectTable[w.cut.Object[pass.Side]];
  polygons = std::max(0, S.LastPolygon - S.FirstPolygon + 1);
  w.Fate[pass.Side].Clear(), w.Pieces[pass.Side].Clear();
  return w.Fate[pass.Side].Resize(static_cast<size_t>(polygons)) && GroupUntouched(s, w.cut, d, pass.Side);
}

// Decides, polygon by polygon of the pass's operand, what it keeps, with the lists of d. Writes
// only the pass's own Fate and Pieces, so the two passes may be decided at once.
bool DecidePass(const Scene& s, BooleanWorkspace& w, DecideWork& d, const Pass& pass, bool standsKnown) {
  int32_t polygons = 0;
  return StartPass(s, w, d, pass, polygons) &&
         DecidePolygons(s, w, d, d, pass, 0, polygons, w.Pieces[pass.Side], standsKnown);
}

// Drops the pieces a pass decided before the stand-ins were known that collapse.
void DropCollapsedPieces(BooleanWorkspace& w, int32_t side) {
  for (KeptPiece& piece : w.Pieces[side])
    if (Collapses(w, piece.Points)) piece.Dropped = 1;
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

// The second pass's corners, marked on the helper while the caller marks the first's: each side
// writes only its own byte of a point's Used.
struct UseCornersJob {
  const Scene* s;
  BooleanWorkspace* w;
  int32_t side;
};

void UseCornersOnHelper(void* context) {
  const UseCornersJob& job = *static_cast<const UseCornersJob*>(context);
  UseKeptCorners(*job.s, *job.w, job.side);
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

void AppendWhole(Scene& s, BooleanWorkspace& w, int32_t side, int32_t q, int32_t keepOrientation) {
  const Cut& cut = w.cut;
  const MeshPolygon source = s.PolygonTable[q];
  const SceneObject& S = s.ObjectTable[cut.Object[side]];
  const int32_t firstVertex = s.ObjectTable[s.ObjectCount].FirstVertex;
  const int32_t corners[4] = {source.V1, source.V2, source.V3, source.V4};
  int32_t r[4] = {0, 0, 0, 0};
  for (int32_t k = 0; k < (source.V4 != 0 ? 4 : 3); ++k) {
    const int32_t v = ResultVertexOf(s, w, cut.VertexPoint[side][corners[k] - S.FirstVertex]);
    if (v == 0) return;
    r[k] = v - firstVertex + 1;
  }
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

// [SECTION] Touching shells

// Where VertexState holds vertex v of the result object o in a pass: 1 used, 2 open (some edge
// not met by its reverse within the pass).
size_t StateIndex(const SceneObject& o, int32_t v, int32_t pass) {
  return 2 * static_cast<size_t>(v - o.FirstVertex) + static_cast<size_t>(pass);
}

// The edges of polygons first..last of the result object o at vertices both passes use, seen
// from those vertices, into `edges`, sorted by key; false when memory was refused. Only reads
// the state.
bool ListCornerEdges(const Scene& s, const WorkList<int32_t>& state, const SceneObject& o, int32_t first,
                     int32_t last, int32_t firstOfB, WorkList<CornerEdge>& edges) {
  auto shared = [&](int32_t v) { return state[StateIndex(o, v, 0)] && state[StateIndex(o, v, 1)]; };
  edges.Clear();
  for (int32_t p = first; p <= last; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t c[4] = {q.V1, q.V2, q.V3, q.V4}, n = q.V4 != 0 ? 4 : 3, pass = p >= firstOfB ? 1 : 0;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t a = c[k], b = c[(k + 1) % n];
      if (shared(a) && !edges.Push({CornerEdgeKey(a, pass, b), 1})) return false;
      if (shared(b) && !edges.Push({CornerEdgeKey(b, pass, a), -1})) return false;
    }
  }
  std::sort(edges.begin(), edges.end(), [](const CornerEdge& x, const CornerEdge& y) { return x.Key < y.Key; });
  return true;
}

// Marks open each vertex and pass of the sorted edges with an edge not met by its reverse.
void MarkOpenCorners(WorkList<int32_t>& state, const SceneObject& o, const WorkList<CornerEdge>& edges) {
  for (size_t i = 0; i < edges.Size();) {
    size_t j = i;
    int64_t sum = 0;
    for (; j < edges.Size() && edges[j].Key == edges[i].Key; ++j) sum += edges[j].Turn;
    const int32_t vertex = static_cast<int32_t>(edges[i].Key >> 32), pass = static_cast<int32_t>(edges[i].Key >> 31 & 1);
    if (sum != 0) state[StateIndex(o, vertex, pass)] |= 2;
    i = j;
  }
}

// B's polygons of ListCornerEdges, on the helper thread while the caller takes A's.
struct OpenCornersJob {
  const Scene* s;
  BooleanWorkspace* w;
  const SceneObject* o;
  int32_t firstOfB;
  bool Done;
};

void ListCornerEdgesOfB(void* context) {
  OpenCornersJob& job = *static_cast<OpenCornersJob*>(context);
  job.Done = ListCornerEdges(*job.s, job.w->VertexState, *job.o, job.firstOfB, job.o->LastPolygon, job.firstOfB,
                             job.w->HelperCornerEdges);
}

// Where A's and B's kept surfaces only touch (along an edge or at a corner, as two solids joined
// side by side), each is closed by itself around the shared vertex; B's polygons then get their own
// copy of it, so that every edge of the result is used by exactly two polygons. A vertex on a
// seam is left shared: there A's pieces are closed only together with B's. False when memory was
// refused.
bool SeparateTouchingShells(Scene& s, BooleanWorkspace& w, int32_t result, int32_t firstOfB, BandWorker* helper) {
  const SceneObject o = s.ObjectTable[result];
  WorkList<int32_t>& state = w.VertexState;
  state.Clear();
  if (!state.Resize(2 * static_cast<size_t>(std::max(0, o.LastVertex - o.FirstVertex + 1)))) return false;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    for (int32_t v : {q.V1, q.V2, q.V3, q.V4})
      if (v != 0) state[StateIndex(o, v, p >= firstOfB ? 1 : 0)] = 1;
  }
  // The keys hold the pass, so the passes' edges never meet: with a helper, each thread lists
  // and sorts one pass's, in a list of its own.
  if (helper != nullptr && Obtain(w.HelperCornerEdges, w.cut.HelperBudget, 64)) {
    OpenCornersJob job{&s, &w, &o, firstOfB, false};
    helper->Start(ListCornerEdgesOfB, &job);
    const bool ofA = ListCornerEdges(s, state, o, o.FirstPolygon, firstOfB - 1, firstOfB, w.CornerEdges);
    helper->Wait();
    if (!ofA || !job.Done) return false;
    MarkOpenCorners(state, o, w.CornerEdges);
    MarkOpenCorners(state, o, w.HelperCornerEdges);
  } else {
    if (!ListCornerEdges(s, state, o, o.FirstPolygon, o.LastPolygon, firstOfB, w.CornerEdges)) return false;
    MarkOpenCorners(state, o, w.CornerEdges);
  }
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    if (state[StateIndex(o, v, 0)] != 1 || state[StateIndex(o, v, 1)] != 1) continue;
    const float* at = s.VertexTable[v].Position;
    if (!AddVertex(s, at[0], at[1], at[2])) return true;  // the table is full: the caller backs out
    const int32_t copy = s.VertexCount;
    for (int32_t p = firstOfB; p <= o.LastPolygon; ++p) {
      MeshPolygon& q = s.PolygonTable[p];
      for (int32_t* slot : {&q.V1, &q.V2, &q.V3, &q.V4})
        if (*slot == v) *slot = copy;
    }
  }
  return true;
}

bool ObtainDecideWork(DecideWork& d, WorkBudget& budget) {
  return ObtainFaceWork(d.faces, budget) && Obtain(d.Scratch, budget, 64) && Obtain(d.Regions, budget, 64) &&
         Obtain(d.Group, budget, 64) && Obtain(d.GroupSide, budget, 64) && Obtain(d.FirstTriangle, budget, 64);
}

// The first pass's polygons not yet taken, [front, back) by polygon - FirstPolygon, in one word:
// the caller decides them in chunks from the front and the helper, once done with the second
// pass, from the back, so that neither waits long for the other.
constexpr int32_t ChunkPolygons = 16;

uint64_t PolygonRange(int32_t front, int32_t back) {
  return static_cast<uint64_t>(static_cast<uint32_t>(front)) << 32 | static_cast<uint32_t>(back);
}

// Takes up to ChunkPolygons polygons [first, last) from the front or the back of the range;
// false when none are left.
bool TakeChunk(std::atomic<uint64_t>& range, bool fromFront, int32_t& first, int32_t& last) {
  uint64_t r = range.load(std::memory_order_acquire);
  for (;;) {
    const int32_t front = static_cast<int32_t>(r >> 32), back = static_cast<int32_t>(r & 0xffffffffu);
    if (front >= back) return false;
    first = fromFront ? front : std::max(front, back - ChunkPolygons);
    last = fromFront ? std::min(back, front + ChunkPolygons) : back;
    const uint64_t left = fromFront ? PolygonRange(last, back) : PolygonRange(front, first);
    if (range.compare_exchange_weak(r, left, std::memory_order_acq_rel, std::memory_order_acquire)) return true;
  }
}

// The second pass, decided on the helper thread while the caller decides the first. The
// stand-ins are then found by whichever of the two threads is done with its pass first, and the
// helper goes on with the first pass's polygons the caller has not taken yet.
struct SecondPass {
  const Scene* s;
  BooleanWorkspace* w;
  const Pass* pass;
  const Pass* firstPass;
  bool Done;
  std::atomic<bool> StandsTaken;
  bool StandsFound;  // written by the thread that took the stand-ins
  std::atomic<uint64_t> FirstRange;  // empty until the caller has grouped the first operand
};

void FindStandInsFirst(SecondPass& job) {
  if (!job.StandsTaken.exchange(true, std::memory_order_relaxed)) job.StandsFound = HashStandIns(*job.w);
}

// The helper's chunks of the first pass, decided with the caller's groups and the helper's own
// lists: the pieces go to HelperPieces, and where each chunk's begin to HelperChunks.
bool HelpWithFirstPass(SecondPass& job) {
  BooleanWorkspace& w = *job.w;
  int32_t first = 0, last = 0;
  for (bool started = false; TakeChunk(job.FirstRange, false, first, last);) {
    if (!started && !ForgetGroupSides(w.Decide[1], w.Decide[0].Group.Size())) return false;
    started = true;
    if (!w.HelperChunks.Push(static_cast<int32_t>(w.HelperPieces.Size())) ||
        !DecidePolygons(*job.s, w, w.Decide[0], w.Decide[1], *job.firstPass, first, last, w.HelperPieces, false))
      return false;
  }
  return true;
}

void DecideSecondPass(void* context) {
  SecondPass& job = *static_cast<SecondPass*>(context);
  job.Done = DecidePass(*job.s, *job.w, job.w->Decide[1], *job.pass, false);
  FindStandInsFirst(job);
  job.Done = job.Done && HelpWithFirstPass(job);
}

// Appends the pieces of the helper's chunks to the side's Pieces, after the caller's: the
// helper took its chunks from the back, so the last one it took comes first.
bool AppendHelperChunks(BooleanWorkspace& w, int32_t side) {
  const WorkList<int32_t>& starts = w.HelperChunks;
  for (size_t i = starts.Size(); i-- > 0;) {
    const size_t end = i + 1 < starts.Size() ? static_cast<size_t>(starts[i + 1]) : w.HelperPieces.Size();
    for (size_t k = static_cast<size_t>(starts[i]); k < end; ++k)
      if (!w.Pieces[side].Push(w.HelperPieces[k])) return false;
  }
  return true;
}

// Decides both passes at once; false when memory was refused. The helper's lists draw on the
// helper's budget, as only an unbounded operation takes this way. The stand-ins' lists get their
// whole room here, so that finding them, on either thread, never draws on a budget the helper's
// pass may be drawing on at the same time.
bool DecideTogether(const Scene& s, BooleanWorkspace& w, const Pass* passes) {
  WorkBudget& helperBudget = w.cut.HelperBudget;
  const int32_t second = passes[1].Side;
  const size_t points = std::max<size_t>(w.cut.Points.Size(), 64);
  if (!ObtainDecideWork(w.Decide[1], helperBudget) || !Obtain(w.Pieces[second], helperBudget, 16) ||
      !Obtain(w.Fate[second], helperBudget, 16) || !Obtain(w.Stand, helperBudget, points) ||
      !Obtain(w.Places, helperBudget, points) || !Obtain(w.PlaceSlots, helperBudget, PlaceSlotsFor(points)) ||
      !Obtain(w.HelperPieces, helperBudget, 64) || !Obtain(w.HelperChunks, helperBudget, 64))
    return false;
  SecondPass job{&s, &w, &passes[1], &passes[0], false, {false}, false, {PolygonRange(0, 0)}};
  w.Helper->Start(DecideSecondPass, &job);
  int32_t polygons = 0, from = 0, to = 0;
  bool first = StartPass(s, w, w.Decide[0], passes[0], polygons);
  if (first) job.FirstRange.store(PolygonRange(0, polygons), std::memory_order_release);
  while (first && TakeChunk(job.FirstRange, true, from, to))
    first = DecidePolygons(s, w, w.Decide[0], w.Decide[0], passes[0], from, to, w.Pieces[passes[0].Side], false);
  FindStandInsFirst(job);
  w.Helper->Wait();
  if (!first || !job.Done || !job.StandsFound || !AppendHelperChunks(w, passes[0].Side)) return false;
  for (int32_t i = 0; i < 2; ++i) DropCollapsedPieces(w, passes[i].Side);
  return true;
}

// Cuts the operands and decides the passes; false when memory was refused.
bool Prepare(const Scene& s, BooleanWorkspace& w, WorkBudget& budget, int32_t a, int32_t b, const Pass* passes,
             int32_t count, bool accelerated, BandWorker* helper) {
  if (!ObtainFaceWork(w.Decide[0].faces, budget) || !Obtain(w.Decide[0].Scratch, budget, 64) ||
      !Obtain(w.Decide[0].Regions, budget, 64) || !Obtain(w.Pieces[0], budget, 16) ||
      !Obtain(w.Pieces[1], budget, 16) || !Obtain(w.Fate[0], budget, 16) || !Obtain(w.Fate[1], budget, 16) ||
      !Obtain(w.CornerEdges, budget, 64) || !Obtain(w.VertexState, budget, 64) ||
      !Obtain(w.Decide[0].Group, budget, 64) || !Obtain(w.Decide[0].GroupSide, budget, 64) ||
      !Obtain(w.Decide[0].FirstTriangle, budget, 64) || !Obtain(w.Stand, budget, 64) ||
      !Obtain(w.Corners, budget, 64) || !Obtain(w.Places, budget, 64))
    return false;
  if (!CutOperands(s, a, b, accelerated, w.cut, budget, helper)) return false;
  if (helper != nullptr && count == 2) {
    if (!DecideTogether(s, w, passes)) return false;
  } else {
    if (!FindStandIns(w)) return false;
    for (int32_t i = 0; i < count; ++i)
      if (!DecidePass(s, w, w.Decide[0], passes[i], true)) return false;
  }
  if (!DropOpposedPieces(w, passes, count)) return false;
  if (helper != nullptr && count == 2) {
    UseCornersJob job{&s, &w, passes[1].Side};
    helper->Start(UseCornersOnHelper, &job);
    UseKeptCorners(s, w, passes[0].Side);
    helper->Wait();
  } else {
    for (int32_t i = 0; i < count; ++i) UseKeptCorners(s, w, passes[i].Side);
  }
  return !budget.Refused;
}

// The helper thread an operation shares its work with, or none: only an operation with a
// workspace, which keeps the thread, and without a bound on its memory, as the helper's lists
// draw on a budget of their own.
BandWorker* HelperFor(BooleanWorkspace& w, const BooleanOptions& options) {
  if (options.Workspace == nullptr || options.WorkMemoryLimit != std::numeric_limits<size_t>::max()) return nullptr;
  if (!w.Helper) w.Helper = std::make_unique<BandWorker>();
  w.Helper->Wake();
  return w.Helper.get();
}

bool ValidIndex(const Scene& s, int32_t o) { return o >= 1 && o <= s.ObjectCount; }

bool IsOperand(const Scene& s, int32_t o) {
  if (o <= s.SystemObjectCount || o > s.ObjectCount) return false;
  const SceneObject& r = s.ObjectTable[o];
  return r.GroupLink == 0 && (r.Kind == KindMesh || r.Kind == KindJointLink);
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
  if (!Prepare(s, w, budget, S, T, &pass, 1, options.Accelerated != 0, nullptr)) return 0;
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

  // A keeps what lies outside B (difference, union) or inside it (intersection), and the parts of
  // B's surface it shares: facing the same way in a union or an intersection, facing against it
  // in a difference. B keeps what lies inside A (difference, turned inside out; intersection) or
  // outside it (union), and never a shared part, which A already holds.
  const Pass passes[2] = {
      {0, op == BooleanIntersection ? 0 : 1, 1, op == BooleanDifference ? KeepOppositeFacing : KeepSameFacing},
      {1, op == BooleanUnion ? 1 : 0, op == BooleanDifference ? 0 : 1, KeepNoShared},
  };
  WorkBudget budget{options.WorkMemoryLimit};
  BooleanWorkspace own;
  BooleanWorkspace& w = options.Workspace != nullptr ? *options.Workspace : own;
  BandWorker* helper = HelperFor(w, options);
  if (!Prepare(s, w, budget, a, b, passes, 2, options.Accelerated != 0, helper))
    return {0, BooleanNoMemory, 0};

  const SceneObject A = s.ObjectTable[a];
  const int32_t polygonsBefore = s.PolygonCount, verticesBefore = s.VertexCount;
  const int32_t overflowBefore = s.TableOverflow;
  if (!BeginObject(s, A.Kind, A.Closed)) return {0, BooleanTableFull, 0};
  s.TableOverflow = 0;
  const int32_t result = s.ObjectCount;
  AppendPass(s, w, passes[0]);
  const int32_t firstOfB = s.PolygonCount + 1;
  AppendPass(s, w, passes[1]);
  const bool separated = SeparateTouchingShells(s, w, result, firstOfB, helper);

  // An incomplete result never replaces the operands: take it back whole. The counts return to
  // what they were, so every record in use is again exactly as before.
  if (s.TableOverflow != 0 || !separated) {
    s.ObjectCount = result - 1;
    s.PolygonCount = polygonsBefore;
    s.VertexCount = verticesBefore;
    s.TableOverflow = separated ? 1 : overflowBefore;
    return {0, separated ? BooleanTableFull : BooleanNoMemory, 0};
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
