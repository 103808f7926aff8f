// Snap to Grid: the steps the gestures snap to and the snapped forms of their moves.
//
// A gesture under snapping remembers where it would have put things without snapping (the
// "ideal" pivot, extent or turn in GestureState) and shows the nearest step of that, so small
// moves add up and a move back undoes a step. Pivots snap to the world grid (multiples of the
// step) along every world axis the gesture has moved them on; turns go in whole steps from the
// press; sizes (largest minus smallest coordinate) snap to multiples of the step, never below
// one unit. World units throughout, whatever the view's turn and zoom.
#pragma once

#include <cstdint>

// What a gesture changes, for its grid step.
enum SnapKind : int32_t { SnapMove = 0, SnapTurn = 1, SnapSize = 2 };

// The step of a kind: moves 10 units (fine 1), turns 15 degrees (fine 1), sizes 1 unit (fine 0.1).
float GridStep(int32_t kind, bool fine);

// The multiple of `step` nearest to `value` (halves away from zero).
float SnapToStep(float value, float step);

// Adds the turn `add` (a rotation vector: axis times degrees) to `pending` and takes from it the
// whole steps it now holds: returns their angle (0 when less than a step is pending) and sets
// `axis` to the direction of the turn.
float TakeSnappedTurn(float pending[3], const float add[3], float step, float axis[3]);
