// Triangulating one cut triangle of an operand.
//
// The triangle is mapped to the reference triangle (0,0), (1,0), (0,1), so that points on its
// edges lie exactly on the reference edges whatever rounding made them. Its marked points are
// inserted one by one (a point inside a triangle splits it in three, a point on an edge splits the
// triangles on both sides), then every seam is made an edge: the triangles the seam crosses are
// removed and the two sides of the hole are triangulated again by ear clipping. A seam passing
// exactly through a point is kept as two seams. The pieces keep the source triangle's winding and
// never straddle a seam, so each lies wholly on one side of the other operand's surface.
#pragma once

#include <cstdint>

#include "editing/boolean_cut.h"
#include "editing/boolean_work.h"

// A piece of a cut triangle by its three seam points, in the triangle's winding.
struct FacePiece {
  int32_t a, b, c;
};

// A piece and its region: pieces joined by edges that are no seam lie on one side of the other
// surface, so a region is classified once, by its largest piece (never by a sliver's centre).
struct RegionPiece {
  FacePiece Points;
  int32_t Region;  // index of the region's first piece
};

// An edge of the face's triangulation by its two vertices (Lo < Hi), and the piece using it.
struct FaceEdgeUse {
  int32_t Lo, Hi, Piece;
};

struct FaceVertex {
  int32_t Point;
  int32_t Alias;  // the vertex standing for it: itself, an earlier one at its place, or -1 (left out)
  double uv[2];
};

struct FaceTriangle {
  int32_t v[3];
  int32_t Live;
};

struct FaceEdge {
  int32_t From, To;
};

// Lists reused for every cut triangle of an operation.
struct FaceWork {
  WorkList<FaceVertex> Vertices;
  WorkList<FaceTriangle> Triangles;
  WorkList<FaceEdge> Hole;
  WorkList<int32_t> Chain;
  WorkList<int32_t> Loop;
  WorkList<int32_t> Lost;
  WorkList<int32_t> Crossed;
  WorkList<FaceEdge> Constrained;  // seams as made, Lo < Hi
  WorkList<FaceEdgeUse> Uses;
  WorkList<RegionPiece> Pieces;
  bool Disturbed = false;  // a seam took away an earlier seam's edge in this round
  bool SeamLost = false;   // a seam could not be made an edge: every piece is a region of its own
};

// Obtains the lists; false when memory was refused.
bool ObtainFaceWork(FaceWork& w, WorkBudget& budget);

// Triangulates triangle t of the cut through its marks, keeping its seams as edges; the pieces
// with their regions are left in w.Pieces. False when memory was refused.
bool TriangulateFace(const Cut& cut, int32_t t, FaceWork& w);
