// Event scripts: recorded user input replayed through a fresh Editor with a ScriptedPlatform.
//
// One event per line; '#' starts a comment; coordinates are window client coordinates as floats.
//   command ID | press left|right X Y | release left|right X Y [holding left|right]
//   move X Y [left|right|none] [shift] [ctrl] | tick [N] | hover-tick [N] | key NAME
//   drop PATH [PATH ...] | answer message yes|no|cancel|ok | answer open PATH|cancel
//   answer save PATH|cancel | answer popup ID|cancel | answer color R G B|cancel
//   answer properties X Y Z SX SY SZ RX RY RZ|cancel | close | state
// Mouse events outside the client area reach the editor only while it holds the capture; they
// always move the cursor. `state` prints one JSON line (EditorStateJson).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

struct Editor;
class ScriptedPlatform;

// Exit status of a run: 0 done, 2 a line that cannot be parsed (its number goes to `err`), 3 a
// strict run that showed an error box.
constexpr int32_t ScriptBadLine = 2;
constexpr int32_t ScriptErrorShown = 3;

// Replays the script from `in` through a new Editor (start-up included); `state` lines go to `out`.
// A strict run that completes but showed any error box (ScriptedPlatform::ErrorBoxes) ends with
// ScriptErrorShown, so batch jobs notice a failed save, open or export.
int32_t RunEventScript(std::istream& in, std::ostream& out, std::ostream& err, bool strict = false);

// One JSON line of the editor's state; the messages, popups and About boxes the platform shows
// since the previous call are listed and then forgotten.
std::string EditorStateJson(const Editor& e, ScriptedPlatform& platform);
