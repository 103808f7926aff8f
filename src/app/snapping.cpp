/*
 * Computes the grid steps for each snap kind, rounds a value to the nearest step in double
 * precision, and hands a rotation out in whole steps. TakeSnappedTurn keeps any remainder in the
 * caller's pending vector.
 */
#include "app/snapping.h"

#include <cmath>

float GridStep(int32_t kind, bool fine) {
  switch (kind) {
    case SnapTurn: return fine ? 1.0f : 15.0f;
    case SnapSize: return fine ? 0.1f : 1.0f;
    default: return fine ? 1.0f : 10.0f;
  }
}

float SnapToStep(float value, float step) {
  // In double, so that steps such as 0.1 land on the float nearest to the decimal value.
  const double steps = std::round(static_cast<double>(value) / static_cast<double>(step));
  return static_cast<float>(steps * static_cast<double>(step));
}

float TakeSnappedTurn(float pending[3], const float add[3], float step, float axis[3]) {
  for (int k = 0; k < 3; ++k) pending[k] += add[k];
  const float length =
      std::sqrt(pending[0] * pending[0] + pending[1] * pending[1] + pending[2] * pending[2]);
  // With step 15, pending (0, 0, 10) plus add (0, 0, 10) gives length 20 and whole 15. The axis
  // becomes (0, 0, 1) and pending is left at (0, 0, 5). A zero length makes whole 0, so the
  // function returns before dividing and leaves axis untouched.
  const float whole = std::floor(length / step) * step;
  if (whole <= 0.0f) return 0.0f;
  for (int k = 0; k < 3; ++k) {
    axis[k] = pending[k] / length;
    pending[k] -= axis[k] * whole;
  }
  return whole;
}
