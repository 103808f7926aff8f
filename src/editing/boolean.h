// Boolean operations: difference, intersection and union of two closed polygon meshes.
//
// The operation ties the parts together: the two operands are cut against each other once
// (boolean_cut.h: where the surfaces meet, seam points shared by both), every cut triangle is
// triangulated through its seam (boolean_faces.h), every piece is classified against the other
// operand (boolean_classify.h), and the kept pieces go, in a fixed order, into one new object built
// as the last of the table: first A's (pass 1, A clipped against B), then B's (pass 2). Polygons
// the other surface does not touch are kept or dropped whole. A pass first appends the vertices of
// its operand that its kept polygons use, in the operand's order, then its polygons in table order,
// making seam vertices as they are first used; a seam vertex made in pass 1 is used again by pass
// 2, so the result is closed along the seam. Corners of B closer to a corner of A than single
// precision can separate are that corner (boolean_cut.h). Seam points that round to one
// single-precision place are one vertex of the result; a piece two of whose corners so meet is
// left out, and two pieces over the same vertices facing opposite ways cancel, so the result holds
// no polygon with two corners at one place and no flat sheet. Where both operands are closed, a
// seam point that is a corner on one side of an edge and lies on the edge on the other (a
// T-junction) splits the piece with that edge, and a loop of edges a lost piece left met by no
// reverse (a hole) is filled by a fan of triangles; a loop without area (its corners on one line)
// is closed by a fan that splits a triangle along it, or is a flat triangle met by nothing, which
// is dropped. Where parts of the result meet along an edge (the edge used twice or more each
// way), its polygons are paired about the edge and each sheet gets its own vertices there. A
// triangle whose corners rounding put on one line is split away into its neighbour, which keeps
// the result closed and its volume. Then both operands are deleted. Either the whole result
// replaces the operands or the scene is left exactly as it was: an empty result is refused
// (nothing of the operands would be left), and a result that fits only in the room the deleted
// operands give back is built aside and then moved in. All work memory is obtained
// before the scene is changed; a caller that combines repeatedly hands in a workspace that keeps
// this memory between operations (boolean_workspace.h). The accelerated path (boolean_index.h)
// only skips tests whose answer a box already gives, so its tables are byte-identical to the plain
// path's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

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
  BooleanTableFull = 4,    // refused: the result does not fit even in the room the operands give back
  BooleanEmpty = 5,        // refused: nothing would be left (no overlap, or one removes all of the other)
};

// Which pieces lying in the other operand's surface a pass keeps.
enum SharedPieces : int32_t {
  KeepNoShared = 0,
  KeepSameFacing = 1,      // facing the way the other surface faces there
  KeepOppositeFacing = 2,  // facing against it
};

struct BooleanResult {
  int32_t Ok;            // 1 when carried out (or nothing to do), 0 when refused
  BooleanStatus Status;
  int32_t Object;        // the new object's index when Status is BooleanDone, else 0
};

struct BooleanWorkspace;  // editing/boolean_workspace.h

struct BooleanOptions {
  int32_t Accelerated = 1;  // 0: test every pair, the reference the fast path must match
  size_t WorkMemoryLimit = std::numeric_limits<size_t>::max();  // bytes one operation may obtain
  BooleanWorkspace* Workspace = nullptr;  // work memory kept between operations; none: the operation's own
};

// Combines A and B (0 = last object) by op into a new last object and deletes both operands.
BooleanResult BooleanCombine(Scene& s, int32_t op, int32_t a, int32_t b,
                             const BooleanOptions& options = {});

// One pass: appends to the object being built the parts of mesh S outside (keepOutside = 1) or
// inside solid T, and those in T's surface that keepShared names, in S's orientation or reversed.
// Returns 0, appending nothing, when an operand is invalid or the pass's memory is refused.
int32_t ClipAgainstSolid(Scene& s, int32_t S, int32_t T, int32_t keepOutside, int32_t keepOrientation,
                         int32_t keepShared, const BooleanOptions& options = {});

// 1 when P lies inside solid T or on its surface, by rays of length R that touch no edge,
// corner or face plane; box is T's ObjectBounds. A solid without polygons contains no point.
int32_t PointInSolid(const Scene& s, int32_t T, float R, const ObjectBox& box, const float P[3]);
