// The Undo command: restores what the single UndoRecord saved, then greys the item.
#pragma once

struct Editor;

// CmdUndo: restore by UndoKind, grey Undo, redraw view and dial, Modified = 1.
void UndoLastChange(Editor& e);
