// kelvane-cli build, info and export-obj: project files made, inspected and exported without a
// window. Every scene starts as the editor's does at start-up (the gizmo prefix in front), because
// project files carry absolute indices that assume exactly that prefix.
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/json_text.h"
#include "app/resources.h"
#include "cli/commands.h"
#include "files/project_file.h"
#include "files/wavefront_file.h"
#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "scene/lifecycle.h"

namespace {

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

// One JSON object: user counts, the light and every user object with absolute indices.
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
  AppendObjectListJson(out, s);
  out += '}';
  return out;
}

}  // namespace

int CliBuild(const CliArgs& args) {
  if (args.size() < 2) return CliUsage("build OUT.kvx ID [ID ...]");
  // Every id is checked before anything is built, so a bad one leaves no file behind.
  std::vector<int32_t> ids;
  for (size_t k = 1; k < args.size(); ++k) {
    const int32_t id = ParseCatalogueId(args[k]);
    if (id == 0) return CliFail("unknown primitive id '" + args[k] + "'");
    ids.push_back(id);
  }
  auto s = NewStartupScene();
  for (int32_t id : ids) {
    std::array<int32_t, 4> selection = {0, 0, 0, 0};
    if (!RunCatalogueEntry(*s, id, selection)) return CliFail(SceneFullMessage);
    PlaceNewestPrimitive(*s);
  }
  AllObjects(*s);
  if (!WriteProjectFile(*s, args[0], StartupLight)) return CliFail(LoadString(StrSaveFailed));
  return 0;
}

int CliInfo(const CliArgs& args) {
  if (args.size() != 1) return CliUsage("info FILE.kvx");
  auto s = NewStartupScene();
  float light[3];
  if (!ReadProjectFile(*s, args[0], light)) return CliFail(LoadString(StrOpenFailed));
  std::printf("%s\n", ProjectSummary(*s, light).c_str());
  return 0;
}

int CliExportObj(const CliArgs& args) {
  if (args.size() != 2) return CliUsage("export-obj FILE.kvx OUT.obj");
  auto s = NewStartupScene();
  float light[3];
  if (!ReadProjectFile(*s, args[0], light)) return CliFail(LoadString(StrOpenFailed));
  // As in the editor, a scene without user objects has nothing to export.
  if (AllObjects(*s) == 0) return CliFail("the project holds no objects; nothing was exported");
  if (!WriteWavefrontFile(*s, args[1])) return CliFail(LoadString(StrSaveFailed));
  return 0;
}
