// Classification: on which side of the other operand a piece lies.
//
// A piece that lies in a triangle of the other operand (the two triangles share a plane and the
// piece's centre is strictly inside the other) is shared, facing the same way or the opposite way
// by the two normals. Any other piece lies wholly inside or wholly outside, because no piece
// straddles a seam; its centre is therefore a point strictly off the other surface, and a ray from
// it decides: the crossings of the ray with the other surface are counted with exact predicates,
// and a ray that touches an edge, a corner or lies in a face is cast again in another direction.
#pragma once

#include <cstdint>

#include "reference/editing/boolean_cut.h"
#include "reference/editing/boolean_faces.h"
#include "scene/scene.h"
#include "scene/transforms.h"

namespace reference {

enum PieceSide : int32_t {
  PieceOutside = 0,
  PieceInside = 1,
  PieceSharedSame = 2,      // in the other surface, facing the same way
  PieceSharedOpposite = 3,  // in the other surface, facing the other way
};

// Side of a piece of triangle t with respect to the other operand.
PieceSide ClassifyPiece(const Cut& cut, int32_t t, const FacePiece& piece, WorkList<int32_t>& scratch);

// Side of point P with respect to the operand on `side`: PieceInside or PieceOutside. A point on
// that surface gives either, whichever a non-touching ray finds.
PieceSide SideOfPoint(const Cut& cut, int32_t side, const double P[3], WorkList<int32_t>& scratch);

// 1 when P lies inside solid T or on its surface, 0 outside; every ray is R long, box is T's
// ObjectBounds. A solid without polygons contains no point.
int32_t PointInMesh(const Scene& s, int32_t T, float R, const ObjectBox& box, const float P[3]);

}  // namespace reference
