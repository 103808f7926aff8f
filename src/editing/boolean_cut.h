// Cutting: where the surfaces of the two Boolean operands meet.
//
// Both operands are taken as triangles (a quadrilateral V1 V2 V3 V4 as V1 V2 V3 and V3 V4 V1).
// Every pair of triangles, one of each operand, whose boxes meet is intersected once, with exact
// orientation predicates, and the result is recorded for both triangles of the pair:
// - the points where they meet, each with its place on either triangle (a corner, an edge, or
//   inside), and
// - the seam segments between those points, which the triangulation of each triangle must keep
//   as edges (constraints).
// Seam points are shared: a point is identified by what makes it (an operand vertex, an edge
// crossing a triangle, two edges crossing), so both operands and both triangles of an edge see the
// same point with the same coordinates. Operand vertices at the same position are one point, so
// coincident operands share their corners; a corner of B closer to a corner of A than single
// precision can tell apart from a turn's rounding (SnapTolerance) is taken as that corner, so
// that copies turned by a symmetry angle or moved by a hair share their corners too. A corner of
// B as near an edge or face of A and inside A, where it can be moved onto it exactly and B's faces
// there are not nearly parallel to A's, is moved onto it, so that a solid set a hair into another
// touches it. A point on an edge is recorded for every triangle of the operand that has this
// edge, so the two sides of an edge are split alike. Pairs of triangles lying in one plane are
// remembered for the classification of shared pieces.
#pragma once

#include <cstdint>

#include "editing/boolean_index.h"
#include "editing/boolean_work.h"
#include "scene/scene.h"

// Where a point lies on a triangle: a corner, on the edge from corner k to corner k + 1, inside.
enum PointPlace : int32_t {
  PlaceCorner0 = 0, PlaceCorner1 = 1, PlaceCorner2 = 2,
  PlaceEdge0 = 3, PlaceEdge1 = 4, PlaceEdge2 = 5,
  PlaceInside = 6,
};

// What makes a seam point; with the numbers in a, b, c, d it names the point uniquely.
enum PointKind : int32_t {
  PointOfVertex = 1,    // an operand vertex: a, b, c = the bits of its x, y, z
  PointOfEdgeFace = 2,  // edge (a, b) of one operand crossing triangle c of the other
  PointOfEdgeEdge = 3,  // edge (a, b) of operand A crossing edge (c, d) of operand B
  PointOfSnappedCorner = 4,  // point a, a corner of B, moved onto an edge or face of A
};

struct PointKey {
  int32_t Kind, a, b, c, d;
};

struct SeamPoint {
  PointKey Key;
  double At[3];
  int32_t ResultVertex;  // its vertex in the result, 0 until made
  uint8_t Used[2];       // by side: that side's pass keeps a piece that uses it
};

// One triangle of an operand. Side 0 is A, side 1 is B.
struct OperandTriangle {
  int32_t Side;
  int32_t Polygon;    // scene polygon it comes from
  int32_t Corner[3];  // seam point numbers of its corners
  int32_t Degenerate; // its corners are collinear: it takes part in no test
  double Normal[3];   // (c1 - c0) x (c2 - c0), unnormalised
};

// A point on a triangle, and a seam segment a triangle must keep.
struct TriangleMark {
  int32_t Triangle, Point, Place;
};
struct TriangleSeam {
  int32_t Triangle, p, q;
};
struct CoplanarPair {
  int32_t Triangle, Other;
};
// A corner of A by the cell of the snapping grid it lies in.
struct CornerCell {
  uint64_t Cell;
  int32_t Point;
};

// Where a corner of B is taken onto A's surface: an edge of one of A's triangles (Edge 0 to 2, from
// corner Edge to the next) or its face (Edge -1), and how far away it lies, squared; Triangle -1
// for nowhere.
struct SnapTarget {
  int32_t Triangle = -1, Edge = -1;
  double Distance2 = 0;
};

// The meeting of the two operands, shared by both passes.
struct Cut {
  WorkList<SeamPoint> Points;
  WorkList<int32_t> PointSlots;       // open addressing of Points by key
  WorkList<OperandTriangle> Triangles;  // A's, then B's from FirstOfB
  WorkList<Box> Boxes;                  // by triangle
  int32_t FirstOfB = 0;
  int32_t Object[2] = {0, 0};
  WorkList<int32_t> VertexPoint[2];     // by vertex - FirstVertex of each operand
  Box Bounds[2];                        // of each operand's corners
  BoxIndex Index[2];                    // over each operand's triangles (accelerated path)
  bool Indexed[2] = {false, false};     // Index[side] was built
  bool Closed[2] = {false, false};      // every edge of the operand's triangles meets its reverse
  WorkList<TriangleMark> Marks;         // sorted by triangle after cutting
  WorkList<TriangleSeam> Seams;         // sorted by triangle after cutting
  WorkList<CoplanarPair> Coplanar;      // both directions, sorted by triangle
  WorkList<int32_t> MarkStart, SeamStart, CoplanarStart;  // by triangle, one past the end last
  WorkList<int32_t> Candidates;
  WorkList<CornerCell> Cells;           // A's corners by snapping cell, sorted
  WorkList<SnapTarget> SnapTargets;     // by vertex of B: the edge or face of A it is moved onto
  WorkList<int32_t> SnapRefused;        // by point: 1 where a corner of B stays off A's surface
  WorkList<int32_t> PointTriangles;     // triangles by corner point, from PointTriangleStart[p]
  WorkList<int32_t> PointTriangleStart;
  WorkList<uint64_t> PointEdges;        // triangle edges by lower end, from PointEdgeStart[p]
  WorkList<int32_t> PointEdgeStart;
};

// How near a corner of B must lie to a corner of A to be taken as it: 2^-20 of the largest
// coordinate magnitude of the operands (at least 1), about eight single-precision steps there.
// A turn in single precision moves a corner by a few steps; anything a user places on purpose
// (a pixel's drag, a thousandth of a degree's turn of a corner away from the axis) moves it by
// far more.
double SnapTolerance(const Scene& s, int32_t a, int32_t b);

// Intersects operands a and b of the scene into `cut`; false when memory was refused.
bool CutOperands(const Scene& s, int32_t a, int32_t b, bool accelerated, Cut& cut, WorkBudget& budget);

// The triangles of the operand on `side`: [TrianglesBegin, TrianglesEnd).
int32_t TrianglesBegin(const Cut& cut, int32_t side);
int32_t TrianglesEnd(const Cut& cut, int32_t side);
