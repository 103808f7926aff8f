// kelvane-cli build, info and the exports of the format table: project files made, inspected and
// exported without a window. Every scene starts as the editor's does at start-up (the gizmo prefix in
// front), because project files carry absolute indices that assume exactly that prefix.
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/json_text.h"
#include "app/resources.h"
#include "cli/commands.h"
#include "primitives/catalogue.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

// [SECTION] Placement of a built primitive

// One primitive of `build`: ID[@X,Y,Z][~RX,RY,RZ][*S][#RRGGBB].
struct PrimitivePlacement {
  int32_t Id = 0;
  float Move[3] = {0, 0, 0};
  float Turn[3] = {0, 0, 0};  // degrees about the world x, y and z axes, in that order
  float Scale = 1;
  bool Coloured = false;
  int32_t Colour[3] = {0, 0, 0};  // red, green, blue
};

bool ParseFloatText(const std::string& text, float& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

bool ParseTriple(const std::string& text, float out[3]) {
  const size_t a = text.find(',');
  const size_t b = a == std::string::npos ? a : text.find(',', a + 1);
  if (b == std::string::npos) return false;
  return ParseFloatText(text.substr(0, a), out[0]) &&
         ParseFloatText(text.substr(a + 1, b - a - 1), out[1]) &&
         ParseFloatText(text.substr(b + 1), out[2]);
}

bool ParseHexColour(const std::string& text, int32_t out[3]) {
  if (text.size() != 6) return false;
  for (int k = 0; k < 3; ++k) {
    const char* from = text.data() + 2 * k;
    const auto r = std::from_chars(from, from + 2, out[k], 16);
    if (r.ec != std::errc() || r.ptr != from + 2) return false;
  }
  return true;
}

// Splits "ID@..~..*..#.." at its markers; each placement part may come once, in any order.
std::string ParsePrimitivePlacement(const std::string& text, PrimitivePlacement& placement) {
  const std::string markers = "@~*#";
  const size_t idEnd = std::min(text.find_first_of(markers), text.size());
  const std::string id = text.substr(0, idEnd);
  const auto r = std::from_chars(id.data(), id.data() + id.size(), placement.Id);
  if (r.ec != std::errc() || r.ptr != id.data() + id.size() ||
      FindCatalogueEntry(placement.Id) == nullptr)
    return "unknown primitive id '" + id + "' in '" + text + "' (see kelvane-cli catalogue)";
  std::string seen;
  for (size_t at = idEnd; at < text.size();) {
    const char marker = text[at];
    const size_t end = std::min(text.find_first_of(markers, at + 1), text.size());
    const std::string part = text.substr(at + 1, end - at - 1);
    if (seen.find(marker) != std::string::npos)
      return std::string("'") + marker + "' given twice in '" + text + "'";
    seen += marker;
    bool sound = true;
    if (marker == '@') sound = ParseTriple(part, placement.Move);
    if (marker == '~') sound = ParseTriple(part, placement.Turn);
    if (marker == '*') sound = ParseFloatText(part, placement.Scale) && placement.Scale > 0;
    if (marker == '#') sound = placement.Coloured = ParseHexColour(part, placement.Colour);
    if (!sound)
      return "bad placement '" + std::string(1, marker) + part + "' in '" + text +
             "' (expected ID[@X,Y,Z][~RX,RY,RZ][*S][#RRGGBB], S above 0)";
    at = end;
  }
  return "";
}

// Scale, turn, move and paint the new primitive (or joint group) g with the editor's own scene
// operations; scaling and turning pivot on g's centre, as the editor's tools do. False when a
// step would take the primitive outside the scene's range (and so out of every project file).
bool PlacePrimitive(Scene& s, int32_t g, const PrimitivePlacement& placement) {
  const bool placed = ScaleObject(s, g, placement.Scale, placement.Scale, placement.Scale) == 1 &&
                      RotateObject(s, g, placement.Turn[0], 0, 1, 0, 0) == 1 &&
                      RotateObject(s, g, placement.Turn[1], 0, 0, 1, 0) == 1 &&
                      RotateObject(s, g, placement.Turn[2], 0, 0, 0, 1) == 1 &&
                      TranslateObject(s, g, placement.Move[0], placement.Move[1],
                                      placement.Move[2]) == 1;
  const int32_t* rgb = placement.Colour;
  if (placement.Coloured) SetObjectColour(s, g, rgb[0], rgb[1], rgb[2]);
  return placed;
}

// What the editor does after a catalogue command: the newest object's group (or the object
// itself) is brought to scene size and place. Returns that object.
int32_t PlaceNewestPrimitive(Scene& s) {
  const std::array<int32_t, 4> newest = NewestObjectSelection(s);
  const int32_t g = newest[0] != 0 ? newest[0] : newest[2];
  PlaceNewPrimitive(s, g);
  return g;
}

// [SECTION] JSON output

// One JSON object: user counts, the light and every user object with its table index and number.
std::string ProjectSummary(const Scene& s, const float light[3]) {
  std::string out = "{\"polygons\":";
  out += std::to_string(s.PolygonCount - s.SystemPolygonCount);
  out += ",\"objects\":";
  out += std::to_string(s.ObjectCount - s.SystemObjectCount);
  out += ",\"vertices\":";
  out += std::to_string(s.VertexCount - s.SystemVertexCount);
  out += ",\"light\":";
  AppendJsonFloats(out, light, 3);
  out += ",\"objectList\":";
  AppendObjectListJson(out, s, true);
  out += '}';
  return out;
}

// Opens the project of an export; an error text, or empty when it holds objects to export.
std::string OpenForExport(Scene& s, const std::string& path) {
  float light[3];
  std::string error;
  if (!OpenProject(s, path, light, error)) return error;
  // As in the editor, a scene without user objects has nothing to export.
  if (AllObjects(s) == 0) return "'" + path + "' holds no objects; nothing was exported";
  return "";
}

}  // namespace

int CliBuild(const CliArgs& args) {
  if (args.size() < 2) return CliUsage("build OUT.kvx ID[@X,Y,Z][~RX,RY,RZ][*S][#RRGGBB] ...");
  // Every primitive is checked before anything is built, so a bad one leaves no file behind.
  std::vector<PrimitivePlacement> placements(args.size() - 1);
  for (size_t k = 1; k < args.size(); ++k) {
    const std::string error = ParsePrimitivePlacement(args[k], placements[k - 1]);
    if (!error.empty()) return CliFail(error);
  }
  auto s = NewStartupScene();
  for (size_t k = 0; k < placements.size(); ++k) {
    std::array<int32_t, 4> selection = {0, 0, 0, 0};
    if (!RunCatalogueEntry(*s, placements[k].Id, selection)) return CliFail(SceneFullMessage);
    if (!PlacePrimitive(*s, PlaceNewestPrimitive(*s), placements[k])) {
      char range[64];
      std::snprintf(range, sizeof range, "%g to %g", -CoordinateLimit, CoordinateLimit);
      return CliFail("placement '" + args[k + 1] +
                     "' takes the primitive outside the scene's range (every coordinate from " +
                     range + "); nothing was saved");
    }
  }
  std::string error;
  if (!SaveProject(*s, args[0], StartupLight, error)) return CliFail(error);
  return 0;
}

int CliInfo(const CliArgs& args) {
  if (args.size() != 1) return CliUsage("info FILE.kvx");
  auto s = NewStartupScene();
  float light[3];
  std::string error;
  if (!OpenProject(*s, args[0], light, error)) return CliFail(error);
  std::printf("%s\n", ProjectSummary(*s, light).c_str());
  return 0;
}

int CliExport(const FileFormat& format, const CliArgs& args) {
  if (args.size() != 2) return CliUsage(ExportUsage(format).c_str());
  auto s = NewStartupScene();
  const std::string error = OpenForExport(*s, args[0]);
  if (!error.empty()) return CliFail(error);
  errno = 0;
  if (!format.Write(*s, OutputPath(args[1]))) return CliFail(CannotWrite(args[1], errno));
  return 0;
}
