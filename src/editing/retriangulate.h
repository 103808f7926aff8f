// Cut-polygon retriangulation and the cut work lists of one Boolean operation.
//
// A polygon crossed by the other operand's surface is triangulated again so that every crossing
// point becomes a corner: starting from the polygon's own triangles, each crossing point is
// inserted by the circumcircle rule in the polygon's plane. Lists are 1-based (entry 0 unused) and
// bounded by their capacities; nothing is ever written past an end. Points 1..n of the point list
// are the crossing points, n+1.. the polygon's corners, and PointCount is always n + 4. Triangles
// are live while Dead is 0; dead ones stay in the list, which only grows. Every triangle keeps the
// polygon's winding: for (a, b, c), ((Pc - Pa) x (Pb - Pa)) . N > 0.
#pragma once

#include <cstdint>

// Capacities of the cut work lists.
constexpr int32_t CutPointCapacity = 2048;
constexpr int32_t TriangleCapacity = 2048;
constexpr int32_t CavityEdgeCapacity = 2048;

// A crossing point or a polygon corner. CornerRef is the corner's VertexRemap value (0 = none);
// it means something only for the polygon's own corners.
struct CutPoint {
  int32_t CornerRef;
  float x, y, z;
};

// A triangle of point indices; live while Dead is 0.
struct CutTriangle {
  uint8_t Dead;
  int32_t a, b, c;
};

// A border edge candidate of the hole one insertion opens; Shared marks an edge met twice.
struct CavityEdge {
  uint8_t Shared;
  int32_t a, b;
};

// The three lists one Boolean operation obtains once and reuses for every cut polygon.
struct CutWorkLists {
  CutPoint CutPointList[CutPointCapacity + 1];
  int32_t PointCount;
  CutTriangle TriangleList[TriangleCapacity + 1];
  int32_t TriangleCount;
  CavityEdge CavityEdgeList[CavityEdgeCapacity + 1];
  int32_t CavityEdgeCount;
};

// Inserts crossing points 1..PointCount-4 into the live triangles, in list order, in the plane of
// the unit normal N; on return the live triangles cover the polygon with every inserted point as a
// corner, and the removed ones remain in the list marked dead.
void RetriangulateWithCutPoints(CutWorkLists& w, const float N[3]);
