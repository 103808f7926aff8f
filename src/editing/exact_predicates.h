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

// The exact evaluation, for determinants too near zero for the double-precision filter.
double Orient3dExact(const double a[3], const double b[3], const double c[3], const double d[3]);

// (a - d) . ((b - d) x (c - d)): zero when the four points lie in one plane; its sign tells on
// which side of the plane through a, b, c the point d lies. The filter is inline, as the Boolean
// operations call it for nearly every test and it almost always decides.
inline double Orient3d(const double a[3], const double b[3], const double c[3], const double d[3]) {
  const double adx = a[0] - d[0], ady = a[1] - d[1], adz = a[2] - d[2];
  const double bdx = b[0] - d[0], bdy = b[1] - d[1], bdz = b[2] - d[2];
  const double cdx = c[0] - d[0], cdy = c[1] - d[1], cdz = c[2] - d[2];
  const double m0 = bdy * cdz - bdz * cdy, m1 = bdz * cdx - bdx * cdz, m2 = bdx * cdy - bdy * cdx;
  const double det = adx * m0 + ady * m1 + adz * m2;
  const double permanent = (std::fabs(bdy * cdz) + std::fabs(bdz * cdy)) * std::fabs(adx) +
                           (std::fabs(bdz * cdx) + std::fabs(bdx * cdz)) * std::fabs(ady) +
                           (std::fabs(bdx * cdy) + std::fabs(bdy * cdx)) * std::fabs(adz);
  // Error bound of the double evaluation (differences, products and sums each rounded once).
  const double bound = 1e-15 * permanent;
  if (det > bound || -det > bound) return det;
  return Orient3dExact(a, b, c, d);
}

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
