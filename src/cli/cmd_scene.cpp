// kelvane-cli build, info and export-obj: project files made, inspected and exported without a
// window. Every scene starts as the editor's does at start-up (the gizmo prefix in front), because
// project files carry absolute indices that assume exactly that prefix.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/resources.h"
#include "cli/commands.h"
#include "files/project_file.h"
#include "files/wavefront_file.h"
#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "scene/lifecycle.h"

namespace {

// Where the light stands when the editor starts.
constexpr float StartupLight[3] = {255.0f, 206.5f, 1000.0f};

int Fail(const std::string& message) {
  std::fprintf(stderr, "kelvane-cli: %s\n", message.c_str());
  return 1;
}

int Usage(const char* usage) {
  std::fprintf(stderr, "usage: kelvane-cli %s\n", usage);
  return 1;
}

std::unique_ptr<Scene> NewStartupScene() {
  auto s = std::make_unique<Scene>();
  BuildStartupScene(*s);
  return s;
}

// A catalogue command id, or 0 when the text is not one.
int32_t ParseCatalogueId(const std::string& text) {
  int32_t id = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), id);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return 0;
  return FindCatalogueEntry(id) != nullptr ? id : 0;
}

// What the editor does after a catalogue command: the newest object's group (or the object
// itself) is brought to scene size and place.
void PlaceNewestPrimitive(Scene& s) {
  const std::array<int32_t, 4> newest = NewestObjectSelection(s);
  PlaceNewPrimitive(s, newest[0] != 0 ? newest[0] : newest[2]);
}

// [SECTION] JSON output

// Shortest text that reads back as the same float; JSON has no infinities or NaN.
void AppendNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

void AppendNumber(std::string& out, int32_t value) { out += std::to_string(value); }

void AppendVector(std::string& out, const float v[3]) {
  out += '[';
  for (int k = 0; k < 3; ++k) {
    if (k > 0) out += ',';
    AppendNumber(out, v[k]);
  }
  out += ']';
}

void AppendPair(std::string& out, int32_t first, int32_t last) {
  out += '[' + std::to_string(first) + ',' + std::to_string(last) + ']';
}

void AppendObject(std::string& out, const SceneObject& o, int32_t index) {
  out += "{\"index\":" + std::to_string(index);
  out += ",\"kind\":" + std::to_string(o.Kind);
  out += ",\"group\":" + std::to_string(o.GroupLink);
  out += ",\"closed\":" + std::to_string(o.Closed);
  out += ",\"centre\":";
  AppendVector(out, o.Centre);
  out += ",\"axisB\":";
  AppendVector(out, o.AxisB);
  out += ",\"axisC\":";
  AppendVector(out, o.AxisC);
  out += ",\"polygons\":";
  AppendPair(out, o.FirstPolygon, o.LastPolygon);
  out += ",\"vertices\":";
  AppendPair(out, o.FirstVertex, o.LastVertex);
  out += '}';
}

// One JSON object: user counts, the light and every user object with absolute indices.
std::string ProjectSummary(const Scene& s, const float light[3]) {
  std::string out = "{\"polygons\":";
  AppendNumber(out, s.PolygonCount - s.SystemPolygonCount);
  out += ",\"objects\":";
  AppendNumber(out, s.ObjectCount - s.SystemObjectCount);
  out += ",\"vertices\":";
  AppendNumber(out, s.VertexCount - s.SystemVertexCount);
  out += ",\"light\":";
  AppendVector(out, light);
  out += ",\"objectList\":[";
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    if (i > s.SystemObjectCount + 1) out += ',';
    AppendObject(out, s.ObjectTable[i], i);
  }
  out += "]}";
  return out;
}

}  // namespace

int CliBuild(const CliArgs& args) {
  if (args.size() < 2) return Usage("build OUT.kvx ID [ID ...]");
  // Every id is checked before anything is built, so a bad one leaves no file behind.
  std::vector<int32_t> ids;
  for (size_t k = 1; k < args.size(); ++k) {
    const int32_t id = ParseCatalogueId(args[k]);
    if (id == 0) return Fail("unknown primitive id '" + args[k] + "'");
    ids.push_back(id);
  }
  auto s = NewStartupScene();
  for (int32_t id : ids) {
    std::array<int32_t, 4> selection = {0, 0, 0, 0};
    if (!RunCatalogueEntry(*s, id, selection))
      return Fail("the scene is full: primitive " + std::to_string(id) + " was not built");
    PlaceNewestPrimitive(*s);
  }
  AllObjects(*s);
  if (!WriteProjectFile(*s, args[0], StartupLight)) return Fail(LoadString(StrSaveFailed));
  return 0;
}

int CliInfo(const CliArgs& args) {
  if (args.size() != 1) return Usage("info FILE.kvx");
  auto s = NewStartupScene();
  float light[3];
  if (!ReadProjectFile(*s, args[0], light)) return Fail(LoadString(StrOpenFailed));
  std::printf("%s\n", ProjectSummary(*s, light).c_str());
  return 0;
}

int CliExportObj(const CliArgs& args) {
  if (args.size() != 2) return Usage("export-obj FILE.kvx OUT.obj");
  auto s = NewStartupScene();
  float light[3];
  if (!ReadProjectFile(*s, args[0], light)) return Fail(LoadString(StrOpenFailed));
  // As in the editor, a scene without user objects has nothing to export.
  if (AllObjects(*s) == 0) return Fail("the project holds no objects; nothing was exported");
  if (!WriteWavefrontFile(*s, args[1])) return Fail(LoadString(StrSaveFailed));
  return 0;
}
