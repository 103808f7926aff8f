// The single undo level: the recorders every undoable gesture and command calls on its first
// step, and the Undo command that puts the one recorded thing back.
//
// A recording overwrites the whole record and enables the Undo item; operations that add, remove
// or renumber objects or polygons grey the item instead, so a reachable record always names the
// object or polygon it was taken for. Undo never undoes itself: it greys the item again.
// UndoProperties (the Object Properties dialog changing more than one of pivot, sizes and frame)
// keeps the pivot in A, axis B in B, axis C in UndoValueC and the extents in UndoValueD (zeros
// when the sizes did not change), and puts all of them back in one step.
#pragma once

#include <cstdint>

#include "scene/transforms.h"

struct Editor;

// Records `kind` for `object` (a polygon for UndoPolygonColour) with its saved triples, sets
// UndoTaken and enables Undo.
void RecordUndo(Editor& e, int32_t kind, int32_t object, const float a[3], const float b[3]);
// Records the turn of `object`: its present axes B and C (kept in PressAxes as well).
void RecordOrientationUndo(Editor& e, int32_t object);
// CmdUndo: restore by UndoKind, grey Undo, redraw view and dial, Modified = 1.
void UndoLastChange(Editor& e);
