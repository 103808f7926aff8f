#include "editing/retriangulate.h"

#include <cmath>

namespace {

struct V3 {
  float x, y, z;
};

V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Scale(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(V3 a) { return std::sqrt(Dot(a, a)); }

V3 PointAt(const CutWorkLists& w, int32_t i) {
  const CutPoint& p = w.CutPointList[i];
  return {p.x, p.y, p.z};
}

// Notes an edge of a removed triangle: an edge met for the second time is shared by two removed
// triangles and lies inside the hole, so it is marked and later left out of the fill.
void RecordCavityEdge(CutWorkLists& w, int32_t a, int32_t b) {
  for (int32_t e = 1; e <= w.CavityEdgeCount; ++e) {
    CavityEdge& edge = w.CavityEdgeList[e];
    if ((edge.a == a && edge.b == b) || (edge.a == b && edge.b == a)) {
      edge.Shared = 1;
      return;
    }
  }
  if (w.CavityEdgeCount >= CavityEdgeCapacity) return;
  w.CavityEdgeCount += 1;
  w.CavityEdgeList[w.CavityEdgeCount] = {0, a, b};
}

// Removes every live triangle whose circumcircle holds point i by more than the margin, recording
// the edges of the removed ones. Degenerate triangles are removed without leaving a hole.
void OpenCavity(CutWorkLists& w, int32_t i, V3 n) {
  const V3 p = PointAt(w, i);
  for (int32_t j = 1; j <= w.TriangleCount; ++j) {
    CutTriangle& t = w.TriangleList[j];
    if (t.Dead != 0) continue;
    const V3 A = PointAt(w, t.a), B = PointAt(w, t.b), C = PointAt(w, t.c);
    // Circumcentre X in the plane: N.X = N.A, (A-B).X = (A-B).(A+B)/2, (B-C).X = (B-C).(B+C)/2,
    // solved by Cramer's rule.
    const V3 ab = Sub(A, B), bc = Sub(B, C);
    const float det = Dot(Cross(ab, bc), n);
    if (det == 0.0f) {
      t.Dead = 1;
      continue;
    }
    const float d1 = Dot(n, A);
    const float d2 = Dot(ab, Add(A, B)) / 2.0f;
    const float d3 = Dot(bc, Add(B, C)) / 2.0f;
    // Each numerator determinant expanded along its replaced column, then divided by det.
    const V3 sum = Add(Add(Scale(Cross(ab, bc), d1), Scale(Cross(bc, n), d2)), Scale(Cross(n, ab), d3));
    const V3 X = {sum.x / det, sum.y / det, sum.z / det};
    const float r = Length(Sub(X, A));
    if (r == 0.0f) {
      t.Dead = 1;
      continue;
    }
    if (Length(Sub(X, p)) <= r - 0.0001f) {
      t.Dead = 1;
      RecordCavityEdge(w, t.a, t.b);
      RecordCavityEdge(w, t.b, t.c);
      RecordCavityEdge(w, t.c, t.a);
    }
  }
}

// Fans point i to every border edge of the hole that gives a proper triangle of the polygon's
// winding; a full triangle list leaves the rest of the hole open.
void FillCavity(CutWorkLists& w, int32_t i, V3 n) {
  const V3 p = PointAt(w, i);
  for (int32_t e = 1; e <= w.CavityEdgeCount; ++e) {
    const CavityEdge& edge = w.CavityEdgeList[e];
    if (edge.Shared != 0) continue;
    const V3 pa = PointAt(w, edge.a);
    const V3 u = Sub(p, pa), v = Sub(PointAt(w, edge.b), pa);
    const float lengths = Length(u) * Length(v);
    if (!(lengths > 0.0f)) continue;
    if (std::fabs(Dot(u, v)) / lengths >= 0.999999f) continue;  // point on the edge's line
    if (!(Dot(Cross(u, v), n) > 0.0f)) continue;                // would be turned the wrong way
    if (w.TriangleCount >= TriangleCapacity) continue;
    w.TriangleCount += 1;
    w.TriangleList[w.TriangleCount] = {0, edge.a, edge.b, i};
  }
}

}  // namespace

void RetriangulateWithCutPoints(CutWorkLists& w, const float N[3]) {
  const V3 n{N[0], N[1], N[2]};
  const int32_t cuts = w.PointCount - 4;
  for (int32_t i = 1; i <= cuts; ++i) {
    w.CavityEdgeCount = 0;
    OpenCavity(w, i, n);
    FillCavity(w, i, n);
  }
}
