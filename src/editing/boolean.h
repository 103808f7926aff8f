// Boolean operations: difference, intersection and union of two closed polygon meshes.
//
// Each operand is clipped against the other in turn. Polygons crossed by the other surface are
// retriangulated through the crossing points and each piece is kept or dropped by whether its
// centre lies inside the other solid (one ray, odd crossing count = inside). Kept pieces go, in
// a fixed order, into one new object built as the last of the table; then both operands are
// deleted. Either the whole result replaces the operands or the scene is left exactly as it was.
// Work memory is obtained once per operation and once per pass, never per polygon. The
// accelerated path only skips segment tests whose answer is known to be "no hit", so its tables
// are byte-identical to the plain path's, which stays available as the reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "editing/retriangulate.h"
#include "scene/scene.h"
#include "scene/transforms.h"

// The three operations, as their command codes.
enum BooleanOp : int32_t {
  BooleanDifference = 300,    // A - B
  BooleanIntersection = 301,  // A and B
  BooleanUnion = 302,         // A + B
};

// What BooleanCombine did, for the editor to act on.
enum BooleanStatus : int32_t {
  BooleanDone = 0,         // the result is the last object; both operands were deleted
  BooleanSameOperand = 1,  // A equals B: a difference deleted A, intersection and union changed nothing
  BooleanBadOperands = 2,  // refused: bad code, index out of range, a group member or container, a system object
  BooleanNoMemory = 3,     // refused: work memory could not be obtained; the scene is unchanged
  BooleanTableFull = 4,    // refused: a table filled up; the partial result was removed, operands kept
};

struct BooleanResult {
  int32_t Ok;            // 1 when carried out (or nothing to do), 0 when refused
  BooleanStatus Status;
  int32_t Object;        // the new object's index when Status is BooleanDone, else 0
};

struct BooleanOptions {
  int32_t Accelerated = 1;  // 0: test every pair, the reference the fast path must match
  size_t WorkMemoryLimit = std::numeric_limits<size_t>::max();  // bytes one operation may obtain
};

// Combines A and B (0 = last object) by op into a new last object and deletes both operands.
BooleanResult BooleanCombine(Scene& s, int32_t op, int32_t a, int32_t b,
                             const BooleanOptions& options = {});

// One pass: appends to the object being built the parts of mesh S outside (keepOutside = 1) or
// inside solid T, in S's orientation or reversed; base is the count of vertices the result already
// has. Returns 0, appending nothing, when an operand is invalid or the pass's memory is refused.
int32_t ClipAgainstSolid(Scene& s, CutWorkLists& w, int32_t S, int32_t T, int32_t base,
                         int32_t keepOutside, int32_t keepOrientation,
                         const BooleanOptions& options = {});

// 1 when P lies inside solid T or on its surface, by the parity of crossings of one ray of
// length R; box is T's ObjectBounds. A solid without polygons contains no point.
int32_t PointInSolid(const Scene& s, int32_t T, float R, const ObjectBox& box, const float P[3]);
