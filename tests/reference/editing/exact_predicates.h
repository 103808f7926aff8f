// Exact orientation predicates on double coordinates.
//
// Each predicate first evaluates its determinant in double precision and returns that value when
// it is far enough from zero for its sign to be certain; otherwise it evaluates the determinant
// exactly with floating-point expansions (sums of non-overlapping doubles). The sign of the result
// is therefore always the sign of the exact determinant; its magnitude is only an estimate. Every
// decision of the Boolean operations about sides, touching and coplanarity rests on these signs, so
// no two such decisions can contradict each other.
#pragma once

#include <cmath>

namespace reference {

// (a - d) . ((b - d) x (c - d)): zero when the four points lie in one plane; its sign tells on
// which side of the plane through a, b, c the point d lies.
double Orient3d(const double a[3], const double b[3], const double c[3], const double d[3]);

// (a - c) x (b - c): positive when a, b, c turn counter-clockwise, zero when they are collinear.
double Orient2d(const double a[2], const double b[2], const double c[2]);

// The axis (0, 1 or 2) along which n has its largest component: projecting along it keeps a
// plane with normal n from collapsing.
inline int DominantAxis(const double n[3]) {
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(n[k]) > std::fabs(n[axis])) axis = k;
  return axis;
}

// p projected along `axis` onto the other two coordinates, in cyclic order.
inline void Project(const double p[3], int axis, double out[2]) {
  out[0] = p[(axis + 1) % 3];
  out[1] = p[(axis + 2) % 3];
}

// -1, 0 or 1 by the sign of x.
inline int Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// True when a, b and c lie exactly on one line: collinear in all three axis projections.
inline bool Collinear(const double* a, const double* b, const double* c) {
  for (int axis = 0; axis < 3; ++axis) {
    double pa[2], pb[2], pc[2];
    Project(a, axis, pa), Project(b, axis, pb), Project(c, axis, pc);
    if (Orient2d(pa, pb, pc) != 0) return false;
  }
  return true;
}

}  // namespace reference
