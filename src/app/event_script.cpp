/*
 * Replays a line-based text script of desktop events against an Editor running on a
 * ScriptedPlatform, and prints JSON snapshots of the editor's state. Each line is cut at '#' and
 * split into words; its verb is turned into the matching editor entry point, while "answer" lines
 * queue replies for the platform's message boxes, file, popup, properties and colour dialogs.
 * Mouse events outside the client area are dropped unless the platform holds the capture, as on
 * the desktop. RunEventScript builds the editor first, stops at the first line it cannot parse,
 * and in strict mode fails if any error box was shown.
 */
#include "app/event_script.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/editor.h"
#include "app/json_text.h"
#include "app/resources.h"
#include "app/scripted_platform.h"

namespace {

// [SECTION] Parsing

using Words = std::vector<std::string>;

Words SplitLine(const std::string& line) {
  // Everything from the first '#' is a comment; "move 120 40 left # drag" gives the four words
  // move, 120, 40, left, and a comment-only line gives none.
  const std::string code = line.substr(0, line.find('#'));
  std::istringstream stream(code);
  Words words;
  for (std::string w; stream >> w;) words.push_back(w);
  return words;
}

// Mouse coordinates as the desktop delivers them: signed 16-bit client positions, so a script
// cannot hand the editor a point no mouse could reach (such as 1e30).
constexpr float CoordinateLimit = 32767.0f;

bool ParseFloat(const std::string& text, float& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number within the 16-bit range: "12px" stops early and fails, "1e30"
  // is out of range, and "nan" parses but fails both range tests.
  return ec == std::errc() && ptr == end && value >= -CoordinateLimit - 1 && value <= CoordinateLimit;
}

bool ParseInt(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Only int32 overflow limits the value; an overflowing number makes from_chars report an error
  // and fails.
  return ec == std::errc() && ptr == end;
}

bool ParseButton(const std::string& text, int32_t& button) {
  // Only left and right: the middle button is handled apart in Mouse.
  if (text == "left") button = ButtonLeft;
  else if (text == "right") button = ButtonRight;
  else return false;
  return true;
}

bool ParseCount(const Words& w, int32_t& count) {
  count = 1;
  if (w.size() > 2) return false;
  // "tick" alone means one tick, "tick 5" five, "tick 0" none; "tick -1" and "tick 1 2" are
  // rejected.
  return w.size() == 1 || (ParseInt(w[1], count) && count >= 0);
}

// [SECTION] Replaying

struct Replay {
  // Declared before Ed so it is constructed first, and the Editor's reference binds to a live
  // object.
  ScriptedPlatform Platform;
  Editor Ed{Platform};
  std::ostream& Out;

  explicit Replay(std::ostream& out) : Out(out) {}

  // The desktop sends mouse events outside the window only to a window holding the capture.
  bool Reaches(float x, float y) {
    // The cursor is moved even when the event is then dropped; floor maps -0.5 to -1, so a point
    // just left of the window reads as outside.
    Platform.Cursor = ClientPoint{static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))};
    // x 610.9 is inside, x 611 is not.
    const bool inside = x >= 0 && y >= 0 && x < ClientWidth && y < ClientHeight;
    return inside || Platform.Captured;
  }

  void Ticks(int32_t timer, int32_t count) {
    // Ticks stop early once the timer is no longer running or the editor closed, so "tick 100"
    // after a drag ended delivers nothing.
    for (int32_t i = 0; i < count && Platform.TimerRunning(timer) && !Ed.Closed; ++i) Ed.Timer(timer);
  }

  bool Mouse(const Words& w);
  bool Answer(const Words& w);
  bool Line(const Words& w);
};

bool Replay::Mouse(const Words& w) {
  if ((w[0] == "press" || w[0] == "release") && w.size() >= 2 && w[1] == "middle") {
    // press middle X Y / release middle X Y: the view drag.
    float x = 0, y = 0;
    if (w.size() != 4 || !ParseFloat(w[2], x) || !ParseFloat(w[3], y)) return false;
    // A dropped event is still a parsed line.
    if (!Reaches(x, y)) return true;
    if (w[0] == "press")
      Ed.MouseDown(ButtonMiddle, x, y);
    else
      Ed.MouseUp(ButtonMiddle, x, y, 0);
    return true;
  }
  if (w[0] == "press" || w[0] == "release") {
    int32_t button = 0;
    float x = 0, y = 0;
    // A press takes exactly four words; a release takes four, or six with a held button.
    if (w.size() < 4 || !ParseButton(w[1], button) || !ParseFloat(w[2], x) || !ParseFloat(w[3], y))
      return false;
    if (w[0] == "press") {
      if (w.size() != 4) return false;
      if (Reaches(x, y)) Ed.MouseDown(button, x, y);
      return true;
    }
    uint32_t keyState = 0;
    if (w.size() == 6) {
      int32_t held = 0;
      // "release left 300 200 holding right" sends keyState MK_RBUTTON, which makes MouseUp keep
      // the capture; holding the released button itself is rejected.
      if (w[4] != "holding" || !ParseButton(w[5], held) || held == button) return false;
      keyState = held == ButtonLeft ? MK_LBUTTON : MK_RBUTTON;
    } else if (w.size() != 4) {
      return false;
    }
    if (Reaches(x, y)) Ed.MouseUp(button, x, y, keyState);
    return true;
  }
  // move X Y [left|right|middle|none] [shift] [ctrl]
  float x = 0, y = 0;
  if (w.size() < 3 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y)) return false;
  uint32_t keyState = 0;
  size_t i = 3;
  // The optional words come in fixed order: "move 10 10 ctrl shift" fails, as "shift" after "ctrl"
  // is never consumed and the words are not all used.
  if (i < w.size() && (w[i] == "left" || w[i] == "right" || w[i] == "middle" || w[i] == "none")) {
    keyState = w[i] == "left"     ? MK_LBUTTON
               : w[i] == "right"  ? MK_RBUTTON
               : w[i] == "middle" ? MK_MBUTTON
                                  : 0;
    ++i;
  }
  if (i < w.size() && w[i] == "shift") {
    keyState |= MK_SHIFT;
    ++i;
  }
  if (i < w.size() && w[i] == "ctrl") {
    keyState |= MK_CONTROL;
    ++i;
  }
  if (i != w.size()) return false;
  if (Reaches(x, y)) Ed.MouseMove(x, y, keyState);
  return true;
}

bool Replay::Answer(const Words& w) {
  if (w.size() < 3) return false;
  const std::string& kind = w[1];
  if (kind == "message" && w.size() == 3) {
    if (w[2] == "yes") Platform.MessageAnswers.push_back(AnswerYes);
    else if (w[2] == "no") Platform.MessageAnswers.push_back(AnswerNo);
    else if (w[2] == "cancel") Platform.MessageAnswers.push_back(AnswerCancel);
    else if (w[2] == "ok") Platform.MessageAnswers.push_back(AnswerOk);
    else return false;
    return true;
  }
  if ((kind == "open" || kind == "save") && w.size() == 3) {
    std::optional<std::string> path;
    // Any word but "cancel" is the path, so a path cannot hold spaces.
    if (w[2] != "cancel") path = w[2];
    (kind == "open" ? Platform.OpenAnswers : Platform.SaveAnswers).push_back(path);
    return true;
  }
  if (kind == "popup" && w.size() == 3) {
    int32_t id = 0;
    // A popup id must be positive; "cancel" queues 0.
    if (w[2] != "cancel" && (!ParseInt(w[2], id) || id <= 0)) return false;
    Platform.PopupAnswers.push_back(id);
    return true;
  }
  if (kind == "properties") {
    // answer properties X Y Z SX SY SZ RX RY RZ: any number, so that refusals can be tried.
    if (w.size() == 3 && w[2] == "cancel") {
      Platform.PropertiesAnswers.push_back(std::nullopt);
      return true;
    }
    if (w.size() != 11) return false;
    PropertiesValues v;
    float* fields[9] = {&v.Position[0], &v.Position[1], &v.Position[2], &v.Size[0], &v.Size[1],
                        &v.Size[2],     &v.Angles[0],   &v.Angles[1],   &v.Angles[2]};
    for (int32_t i = 0; i < 9; ++i) {
      const std::string& text = w[2 + i];
      // These values skip the coordinate limit of ParseFloat.
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *fields[i]);
      if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    }
    Platform.PropertiesAnswers.push_back(v);
    return true;
  }
  if (kind == "color") {
    if (w.size() == 3 && w[2] == "cancel") {
      Platform.ColourAnswers.push_back(std::nullopt);
      return true;
    }
    int32_t rgb[3] = {0, 0, 0};
    if (w.size() != 5) return false;
    // Each channel must lie in 0..255.
    for (int32_t i = 0; i < 3; ++i)
      if (!ParseInt(w[2 + i], rgb[i]) || rgb[i] < 0 || rgb[i] > 255) return false;
    Platform.ColourAnswers.push_back(MakeColourRef(rgb[0], rgb[1], rgb[2]));
    return true;
  }
  return false;
}

bool Replay::Line(const Words& w) {
  const std::string& verb = w[0];
  if (verb == "command") {
    int32_t id = 0;
    // The id is passed to Command without a range check.
    if (w.size() != 2 || !ParseInt(w[1], id)) return false;
    Ed.Command(id);
    return true;
  }
  if (verb == "press" || verb == "release" || verb == "move") return Mouse(w);
  if (verb == "tick" || verb == "hover-tick") {
    int32_t count = 0;
    if (!ParseCount(w, count)) return false;
    Ticks(verb == "tick" ? DragTimer : HoverTimer, count);
    return true;
  }
  if (verb == "key") {
    if (w.size() != 2) return false;
    // Any key word other than delete or home becomes code 0, which KeyDown does nothing with but
    // refresh the readout.
    Ed.KeyDown(w[1] == "delete" ? VirtualKeyDelete : w[1] == "home" ? VirtualKeyHome : 0);
    return true;
  }
  if (verb == "wheel") {
    // wheel N X Y: N notches at a client point, positive zooms in.
    int32_t notches = 0;
    float x = 0, y = 0;
    if (w.size() != 4 || !ParseInt(w[1], notches) || !ParseFloat(w[2], x) || !ParseFloat(w[3], y))
      return false;
    if (Reaches(x, y)) Ed.MouseWheel(notches, x, y);
    return true;
  }
  if (verb == "drop") {
    if (w.size() < 2) return false;
    // Every word after the verb is a path, so "drop a b" is two files and gets the single-file
    // warning.
    Ed.DropFiles(Words(w.begin() + 1, w.end()));
    return true;
  }
  if (verb == "answer") return Answer(w);
  if (verb == "close" && w.size() == 1) {
    Ed.Close();
    return true;
  }
  if (verb == "state" && w.size() == 1) {
    Out << EditorStateJson(Ed, Platform) << '\n';
    return true;
  }
  return false;
}

}  // namespace

// Keys come in a fixed order; "closed" reports whether the platform window was destroyed, not the
// Editor's own Closed flag.
std::string EditorStateJson(const Editor& e, ScriptedPlatform& platform) {
  const Scene& s = e.Model;
  std::string out = "{\"mode\":" + std::to_string(e.InteractionMode) + ",\"status\":";
  // Until the first mode change the label shows the artwork's "Select".
  AppendJsonString(out, e.StatusText.empty() ? std::string("Select") : e.StatusText);
  const int32_t selection[4] = {e.Selection.group, e.Selection.polygon, e.Selection.object,
                                e.Selection.kind};
  out += ",\"selection\":";
  AppendJsonInts(out, selection, 4);
  out += ",\"allSelected\":" + std::to_string(e.AllSelected);
  out += ",\"modified\":" + std::to_string(e.Modified);
  out += std::string(",\"undoEnabled\":") + (e.UndoEnabled ? "true" : "false");
  out += ",\"highlight\":" + std::to_string(e.HighlightSelection);
  out += ",\"renderMode\":" + std::to_string(e.View.RenderMode);
  out += ",\"projection\":" + std::to_string(e.View.Projection);
  const UserView& view = e.View.Camera;
  out += ",\"yaw\":";
  AppendJsonNumber(out, view.Yaw);
  out += ",\"pitch\":";
  AppendJsonNumber(out, view.Pitch);
  out += ",\"zoom\":";
  AppendJsonNumber(out, view.Zoom);
  out += ",\"pan\":";
  AppendJsonFloats(out, view.Pan, 3);
  out += ",\"currentColour\":";
  AppendJsonInts(out, e.CurrentColour, 3);
  out += ",\"light\":";
  AppendJsonFloats(out, e.LightSetting, 3);
  const int32_t counts[3] = {s.ObjectCount, s.PolygonCount, s.VertexCount};
  out += ",\"counts\":";
  AppendJsonInts(out, counts, 3);
  out += ",\"dragTimer\":" + std::to_string(e.DragTimerActive);
  out += std::string(",\"closed\":") + (platform.Destroyed ? "true" : "false");
  out += ",\"messages\":[";
  for (size_t i = 0; i < platform.Messages.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"caption\":";
    AppendJsonString(out, platform.Messages[i].Caption);
    out += ",\"text\":";
    AppendJsonString(out, platform.Messages[i].Text);
    out += '}';
  }
  out += "],\"popups\":[";
  for (size_t i = 0; i < platform.Popups.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonInts(out, platform.Popups[i].data(), platform.Popups[i].size());
  }
  out += "],\"aboutBoxes\":[";
  for (size_t i = 0; i < platform.AboutBoxes.size(); ++i) {
    if (i > 0) out += ',';
    // Each about box shows as "splash" or "about", by the flag it was shown with.
    out += platform.AboutBoxes[i] ? "\"splash\"" : "\"about\"";
  }
  out += std::string("],\"hoverTimer\":") + (platform.TimerRunning(HoverTimer) ? "1" : "0");
  out += ",\"objectList\":";
  AppendObjectListJson(out, s);
  out += ",\"snapToGrid\":" + std::to_string(e.SnapToGrid);
  out += ",\"readout\":";
  AppendJsonString(out, platform.Readout);
  out += '}';
  // The logs are emptied once reported, so each state line lists only what appeared since the
  // previous one.
  platform.Messages.clear();
  platform.Popups.clear();
  platform.AboutBoxes.clear();
  return out;
}

int32_t RunEventScript(std::istream& in, std::ostream& out, std::ostream& err, bool strict) {
  Replay replay(out);
  // The editor is built before any script line, so the first line meets a started editor.
  replay.Ed.Create();
  std::string line;
  // Numbering starts at 1 and counts blank and comment lines, so errors name the line as it
  // appears in the file.
  for (int32_t number = 1; std::getline(in, line); ++number) {
    const Words words = SplitLine(line);
    if (words.empty()) continue;
    if (!replay.Line(words)) {
      err << "line " << number << ": cannot parse '" << line << "'\n";
      return ScriptBadLine;
    }
  }
  // Error boxes are checked only after the whole script ran; each shown text is listed before
  // failing.
  if (strict && !replay.Platform.ErrorBoxes.empty()) {
    for (const std::string& text : replay.Platform.ErrorBoxes) err << "error shown: " << text << "\n";
    return ScriptErrorShown;
  }
  return 0;
}
