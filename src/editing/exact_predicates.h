// Exact orientation predicates on double coordinates.
//
// Each predicate first evaluates its determinant in double precision and returns that value when
// it is far enough from zero for its sign to be certain; otherwise it evaluates the determinant
// exactly with floating-point expansions (sums of non-overlapping doubles). The sign of the result
// is therefore always the sign of the exact determinant; its magnitude is only an estimate. Every
// decision of the Boolean operations about sides, touching and coplanarity rests on these signs, so
// no two such decisions can contradict each other.
#pragma once

// (a - d) . ((b - d) x (c - d)): zero when the four points lie in one plane; its sign tells on
// which side of the plane through a, b, c the point d lies.
double Orient3d(const double a[3], const double b[3], const double c[3], const double d[3]);

// (a - c) x (b - c): positive when a, b, c turn counter-clockwise, zero when they are collinear.
double Orient2d(const double a[2], const double b[2], const double c[2]);

// -1, 0 or 1 by the sign of x.
inline int Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
