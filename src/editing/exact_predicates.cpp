// Exact orientation predicates: a double-precision filter, then exact expansion arithmetic.

#include "editing/exact_predicates.h"

#include <cmath>

namespace {

// A number held exactly as a sum of non-overlapping doubles in increasing magnitude. The capacity
// covers the largest intermediate of the 3 x 3 determinant of differences (3 x 64 components).
struct Expansion {
  int n = 0;
  double c[192];
};

// x + y = a + b exactly, x the rounded sum.
void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

// x + y = a * b exactly, x the rounded product.
void TwoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  y = std::fma(a, b, -x);
}

// out = e + f (merged by magnitude), dropping zero components; both in increasing magnitude.
void Add(const Expansion& e, const Expansion& f, Expansion& out) {
  int i = 0, j = 0;
  double q = 0;
  bool started = false;
  out.n = 0;
  while (i < e.n || j < f.n) {
    double next;
    if (j >= f.n || (i < e.n && std::fabs(e.c[i]) < std::fabs(f.c[j])))
      next = e.c[i++];
    else
      next = f.c[j++];
    if (!started) {
      q = next;
      started = true;
      continue;
    }
    double sum, error;
    TwoSum(q, next, sum, error);
    if (error != 0.0) out.c[out.n++] = error;
    q = sum;
  }
  if (q != 0.0 || out.n == 0) out.c[out.n++] = q;
}

// out = e * b.
void Scale(const Expansion& e, double b, Expansion& out) {
  out.n = 0;
  double q, h;
  TwoProduct(e.c[0], b, q, h);
  if (h != 0.0) out.c[out.n++] = h;
  for (int i = 1; i < e.n; ++i) {
    double p, t, sum;
    TwoProduct(e.c[i], b, p, t);
    TwoSum(q, t, sum, h);
    if (h != 0.0) out.c[out.n++] = h;
    TwoSum(p, sum, q, h);
    if (h != 0.0) out.c[out.n++] = h;
  }
  if (q != 0.0 || out.n == 0) out.c[out.n++] = q;
}

void CopyExpansion(const Expansion& from, Expansion& to) {
  to.n = from.n;
  for (int i = 0; i < from.n; ++i) to.c[i] = from.c[i];
}

// out = e * f.
void Multiply(const Expansion& e, const Expansion& f, Expansion& out) {
  Expansion part, sum;
  Scale(e, f.c[0], out);
  for (int i = 1; i < f.n; ++i) {
    Scale(e, f.c[i], part);
    Add(out, part, sum);
    CopyExpansion(sum, out);
  }
}

Expansion Difference(double a, double b) {
  Expansion e;
  double x, y;
  TwoSum(a, -b, x, y);
  if (y != 0.0) e.c[e.n++] = y;
  e.c[e.n++] = x;
  return e;
}

void Negate(Expansion& e) {
  for (int i = 0; i < e.n; ++i) e.c[i] = -e.c[i];
}

// The sign-carrying estimate of an expansion: its largest component decides the sign.
double Estimate(const Expansion& e) {
  double sum = 0.0;
  for (int i = 0; i < e.n; ++i) sum += e.c[i];
  const double top = e.c[e.n - 1];
  if (top == 0.0) return 0.0;
  return Sign(sum) == Sign(top) ? sum : top;
}

// x*w - y*z for expansions.
void CrossTerm(const Expansion& x, const Expansion& w, const Expansion& y, const Expansion& z,
               Expansion& out) {
  Expansion p, q;
  Multiply(x, w, p);
  Multiply(y, z, q);
  Negate(q);
  Add(p, q, out);
}

double Orient2dExact(const double a[2], const double b[2], const double c[2]) {
  const Expansion acx = Difference(a[0], c[0]), acy = Difference(a[1], c[1]);
  const Expansion bcx = Difference(b[0], c[0]), bcy = Difference(b[1], c[1]);
  Expansion det;
  CrossTerm(acx, bcy, acy, bcx, det);
  return Estimate(det);
}

}  // namespace

double Orient3dExact(const double a[3], const double b[3], const double c[3], const double d[3]) {
  Expansion ad[3], bd[3], cd[3];
  for (int k = 0; k < 3; ++k) {
    ad[k] = Difference(a[k], d[k]);
    bd[k] = Difference(b[k], d[k]);
    cd[k] = Difference(c[k], d[k]);
  }
  Expansion m0, m1, m2, t0, t1, t2, s, det;
  CrossTerm(bd[1], cd[2], bd[2], cd[1], m0);
  CrossTerm(bd[2], cd[0], bd[0], cd[2], m1);
  CrossTerm(bd[0], cd[1], bd[1], cd[0], m2);
  Multiply(ad[0], m0, t0);
  Multiply(ad[1], m1, t1);
  Multiply(ad[2], m2, t2);
  Add(t0, t1, s);
  Add(s, t2, det);
  return Estimate(det);
}

double Orient2d(const double a[2], const double b[2], const double c[2]) {
  const double left = (a[0] - c[0]) * (b[1] - c[1]);
  const double right = (a[1] - c[1]) * (b[0] - c[0]);
  const double det = left - right;
  const double bound = 4e-16 * (std::fabs(left) + std::fabs(right));
  if (det > bound || -det > bound) return det;
  return Orient2dExact(a, b, c);
}
