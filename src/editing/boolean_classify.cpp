// Classification of the pieces of a Boolean operation.

#include "editing/boolean_classify.h"

#include <algorithm>
#include <cmath>

#include "editing/exact_predicates.h"

namespace {

// Ray directions tried in turn; no two are parallel and none lies in a coordinate plane, so
// the faces of aligned boxes never hold a ray.
constexpr double RayDirections[8][3] = {
    {0.5257311, 0.7236068, 0.4472136},    {-0.6155367, 0.3093469, 0.7249999},
    {0.2113249, -0.5773503, 0.7886751},   {-0.3476932, -0.8110590, -0.4704430},
    {0.8017837, -0.2672612, -0.5345225},  {-0.1240347, 0.9302605, -0.3450966},
    {0.6982945, 0.1234567, 0.7049774},    {-0.9011838, -0.2304965, 0.3670329},
};

enum RayMeeting { RayMiss, RayCrosses, RayTouches };

// How the segment P-E meets triangle (a, b, c): crossing its inside, missing it, or touching an
// edge, a corner or its plane along the segment (the caller casts again).
RayMeeting MeetRay(const double* a, const double* b, const double* c, const double* P, const double* E) {
  const int sp = Sign(Orient3d(a, b, c, P)), se = Sign(Orient3d(a, b, c, E));
  if (sp * se > 0) return RayMiss;
  if (sp == 0 && se == 0) return RayTouches;
  int o[3];
  const double* corner[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) o[k] = Sign(Orient3d(P, E, corner[k], corner[(k + 1) % 3]));
  const bool positive = o[0] > 0 || o[1] > 0 || o[2] > 0, negative = o[0] < 0 || o[1] < 0 || o[2] < 0;
  if (positive && negative) return RayMiss;
  if (sp == 0 || se == 0) return RayTouches;  // an end of the segment lies on the triangle
  if (o[0] == 0 || o[1] == 0 || o[2] == 0) return RayTouches;
  return RayCrosses;
}

bool Outside(const Box& b, const double P[3]) {
  for (int k = 0; k < 3; ++k)
    if (P[k] < b.lo[k] || P[k] > b.hi[k]) return true;
  return false;
}

double RayLength(const Box& b) {
  double largest = 0;
  for (int k = 0; k < 3; ++k) largest = std::max(largest, b.hi[k] - b.lo[k]);
  return 2 * largest + 100;
}

// Casts rays until one touches nothing; `meet(P, E, crossings)` counts one ray's crossings and
// returns false when it touched. The last ray's count decides when every ray touched.
template <class Meet>
bool OddCrossings(const double P[3], double R, Meet meet) {
  int32_t crossings = 0;
  for (const auto& d : RayDirections) {
    const double E[3] = {P[0] + R * d[0], P[1] + R * d[1], P[2] + R * d[2]};
    crossings = 0;
    if (meet(E, crossings)) break;
  }
  return crossings % 2 == 1;
}

// True when P, a point in the plane of triangle t, lies strictly inside it.
bool StrictlyInside(const Cut& cut, const OperandTriangle& t, const double P[3], int axis) {
  double c[3][2], p[2];
  for (int k = 0; k < 3; ++k) Project(cut.Points[t.Corner[k]].At, axis, c[k]);
  Project(P, axis, p);
  const int turn = Sign(Orient2d(c[0], c[1], c[2]));
  for (int k = 0; k < 3; ++k)
    if (turn * Sign(Orient2d(c[k], c[(k + 1) % 3], p)) <= 0) return false;
  return turn != 0;
}

}  // namespace

PieceSide SideOfPoint(const Cut& cut, int32_t side, const double P[3], WorkList<int32_t>& scratch) {
  const Box& bounds = cut.Bounds[side];
  if (TrianglesBegin(cut, side) == TrianglesEnd(cut, side) || Outside(bounds, P)) return PieceOutside;
  const bool inside = OddCrossings(P, RayLength(bounds), [&](const double E[3], int32_t& crossings) {
    const SegmentQuery ray = MakeSegmentQuery(P, E);
    auto meets = [&](const Box& b) { return SegmentMeetsBox(ray, b); };
    auto maybe = [&](const ItemBox& b) { return SegmentMeetsBox(ray, WidenedBox(b)); };
    auto count = [&](int32_t t) {
      const OperandTriangle& tri = cut.Triangles[t];
      if (tri.Degenerate) return true;
      const RayMeeting m = MeetRay(cut.Points[tri.Corner[0]].At, cut.Points[tri.Corner[1]].At,
                                   cut.Points[tri.Corner[2]].At, P, E);
      if (m == RayCrosses) crossings += 1;
      return m != RayTouches;
    };
    if (!cut.Indexed[side]) {
      for (int32_t t = TrianglesBegin(cut, side); t < TrianglesEnd(cut, side); ++t)
        if (meets(cut.Boxes[t]) && !count(t)) return false;
      return true;
    }
    // A ray that touches nothing crosses the same triangles in any order, so the index hands
    // them over unsorted. A touching ray is met again in increasing order, as the crossings
    // counted up to the touch decide when every ray touches.
    if (VisitBoxes(cut.Index[side], maybe, meets, count)) return true;
    crossings = 0;
    CollectBoxes(cut.Index[side], maybe, meets, scratch);
    for (int32_t t : scratch)
      if (!count(t)) return false;
    return true;
  });
  return inside ? PieceInside : PieceOutside;
}

PieceSide ClassifyPiece(const Cut& cut, int32_t t, const FacePiece& piece, WorkList<int32_t>& scratch) {
  const OperandTriangle& tri = cut.Triangles[t];
  double centre[3];
  for (int k = 0; k < 3; ++k)
    centre[k] = (cut.Points[piece.a].At[k] + cut.Points[piece.b].At[k] + cut.Points[piece.c].At[k]) / 3.0;
  const int axis = DominantAxis(tri.Normal);
  for (int32_t i = cut.CoplanarStart[t]; i < cut.CoplanarStart[t + 1]; ++i) {
    const OperandTriangle& other = cut.Triangles[cut.Coplanar[i].Other];
    if (!StrictlyInside(cut, other, centre, axis)) continue;
    const double dot = tri.Normal[0] * other.Normal[0] + tri.Normal[1] * other.Normal[1] + tri.Normal[2] * other.Normal[2];
    return dot > 0 ? PieceSharedSame : PieceSharedOpposite;
  }
  return SideOfPoint(cut, 1 - tri.Side, centre, scratch);
}

int32_t PointInMesh(const Scene& s, int32_t T, float R, const ObjectBox& box, const float P[3]) {
  const SceneObject& t = s.ObjectTable[T];
  if (t.LastPolygon < t.FirstPolygon) return 0;  // no surface, nothing inside
  if (P[0] < box.xMin || P[0] > box.xMax || P[1] < box.yMin || P[1] > box.yMax || P[2] < box.zMin ||
      P[2] > box.zMax)
    return 0;
  const double p[3] = {P[0], P[1], P[2]};
  // Each polygon as its triangles V1 V2 V3 and V3 V4 V1.
  auto forTriangles = [&](auto visit) {
    for (int32_t q = t.FirstPolygon; q <= t.LastPolygon; ++q) {
      const MeshPolygon& m = s.PolygonTable[q];
      const int32_t tris[2][3] = {{m.V1, m.V2, m.V3}, {m.V3, m.V4, m.V1}};
      for (int h = 0; h < (m.V4 != 0 ? 2 : 1); ++h) {
        double c[3][3];
        for (int k = 0; k < 3; ++k)
          for (int i = 0; i < 3; ++i) c[k][i] = s.VertexTable[tris[h][k]].Position[i];
        if (!visit(c)) return false;
      }
    }
    return true;
  };
  // On the surface: in a triangle's plane and within its closure.
  const bool onSurface = !forTriangles([&](const double c[3][3]) {
    if (Orient3d(c[0], c[1], c[2], p) != 0) return true;
    for (int axis = 0; axis < 3; ++axis) {
      double q[3][2], x[2];
      for (int k = 0; k < 3; ++k) Project(c[k], axis, q[k]);
      Project(p, axis, x);
      const int turn = Sign(Orient2d(q[0], q[1], q[2]));
      if (turn == 0) continue;
      for (int k = 0; k < 3; ++k)
        if (turn * Sign(Orient2d(q[k], q[(k + 1) % 3], x)) < 0) return true;
      return false;
    }
    return true;
  });
  if (onSurface) return 1;
  return OddCrossings(p, R, [&](const double E[3], int32_t& crossings) {
    return forTriangles([&](const double c[3][3]) {
      if (Collinear(c[0], c[1], c[2])) return true;  // no area, nothing to cross
      const RayMeeting m = MeetRay(c[0], c[1], c[2], p, E);
      if (m == RayCrosses) crossings += 1;
      return m != RayTouches;
    });
  }) ? 1 : 0;
}
