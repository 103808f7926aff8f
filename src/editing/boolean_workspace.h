// Work memory of the Boolean operations, kept between operations.
//
// A caller that combines repeatedly (the editor) holds one workspace and hands it to every
// operation: its lists keep their memory, so an operation obtains no fresh memory once the lists
// have grown to its size, and zeroes only the records it uses. Each operation starts every list it
// uses empty (Obtain), so nothing of an earlier operation is seen, and is charged against its
// budget as if it started from nothing. An operation without a workspace uses one of its own.
// Everything runs on the calling thread.
#pragma once

#include <cstdint>

#include "editing/boolean_cut.h"
#include "editing/boolean_faces.h"
#include "editing/boolean_work.h"

// The side of one region of a cut triangle, judged by its largest piece.
struct RegionChoice {
  int32_t Best;
  double Area;
  int32_t Side;
};

struct KeptPiece {
  int32_t Polygon;
  FacePiece Points;
  int32_t Dropped;  // cancelled by a piece over the same corners facing the other way
};

// A kept piece by its corners' stand-ins in ascending order, and the way it faces in the result.
struct PieceCorners {
  int32_t Low, Middle, High;
  int32_t Facing;  // 0 or 1
  int32_t Side;
  int32_t Index;  // in Pieces[Side]
};

// A seam point by the place its result vertex takes.
struct SinglePlace {
  float At[3];
  int32_t Point;
};

// A directed edge of a result polygon: Key holds its two ends (from in the high half), Turn the
// polygon, so that one comparison orders edges by both ends.
struct CornerEdge {
  uint64_t Key;
  int64_t Turn;
};
static_assert(sizeof(CornerEdge) == 16);

// The lists a pass decides with, by polygon - FirstPolygon of its operand where so marked.
struct DecideWork {
  FaceWork faces;
  WorkList<int32_t> Scratch;
  WorkList<RegionChoice> Regions;
  WorkList<int32_t> Group;          // untouched polygons joined by edges, by polygon
  WorkList<int32_t> GroupSide;      // by group root: its PieceSide, -1 until judged
  WorkList<int32_t> FirstTriangle;  // by polygon
};

// Everything one operation works on, obtained before the scene changes (the lists of touching
// shells grow, if they must, after it; a refusal then takes the result back).
struct BooleanWorkspace {
  Cut cut;
  DecideWork Decide;
  WorkList<KeptPiece> Pieces[2];
  WorkList<int32_t> Fate[2];  // by polygon - FirstPolygon of each operand
  WorkList<CornerEdge> CornerEdges;
  WorkList<int32_t> VertexState;
  // The result's edges by their lower-numbered end: those at vertex v are EdgeEnds[EdgeStart[i]]
  // up to EdgeEnds[EdgeStart[i + 1]], i = v - FirstVertex, each with its other end, pass and way.
  WorkList<int32_t> EdgeStart;
  WorkList<uint64_t> EdgeEnds;
  WorkList<int32_t> Stand;  // by seam point: the point standing for all at its single-precision place
  WorkList<PieceCorners> Corners;  // kept pieces of both passes, to find opposed pairs
  WorkList<SinglePlace> Places;    // seam points by single-precision place
};
