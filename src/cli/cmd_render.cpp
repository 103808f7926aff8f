// kelvane-cli render: one frame of a project, as the editor would show it right after opening the
// file and choosing a render mode, saved as the viewport's BMP image.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/resources.h"
#include "cli/commands.h"
#include "files/bitmap_file.h"
#include "files/project_file.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "render/view.h"

namespace {

constexpr const char* RenderUsage =
    "render FILE.kvx OUT.bmp [--mode wireframe-orthogonal|wireframe-perspective|flat|gouraud|phong]"
    " [--highlight OBJECT] [--view YAW,PITCH[,ZOOM]]";

struct ModeName {
  const char* name;
  int32_t mode;
  int32_t projection;
};

// The Render menu's five choices.
constexpr ModeName ModeNames[] = {
    {"wireframe-orthogonal", RenderModeWireframe, ProjectionOrthogonal},
    {"wireframe-perspective", RenderModeWireframe, ProjectionPerspective},
    {"flat", RenderModeFlat, ProjectionPerspective},
    {"gouraud", RenderModeGouraud, ProjectionPerspective},
    {"phong", RenderModePhong, ProjectionPerspective},
};

struct RenderOptions {
  std::string project, image;
  const ModeName* mode = &ModeNames[2];  // flat, the start-up mode
  int32_t highlight = 0;                 // object to outline, 0 for none
  float view[3] = {0, 0, 1};             // yaw, pitch (degrees) and zoom; home by default
};

bool ParseObjectIndex(const std::string& text, int32_t& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// YAW,PITCH or YAW,PITCH,ZOOM: finite numbers, the zoom within MinZoom..MaxZoom.
bool ParseView(const std::string& text, float view[3]) {
  const char* at = text.data();
  const char* end = at + text.size();
  int32_t count = 0;
  while (count < 3) {
    const auto r = std::from_chars(at, end, view[count]);
    if (r.ec != std::errc() || !std::isfinite(view[count])) return false;
    ++count;
    at = r.ptr;
    if (at == end) break;
    if (*at++ != ',') return false;
  }
  return at == end && count >= 2 && view[2] >= MinZoom && view[2] <= MaxZoom;
}

// Fills options from the arguments; an error text, or empty when they are sound.
std::string ParseArguments(const CliArgs& args, RenderOptions& options) {
  std::string positional[2];
  int32_t count = 0;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--view") {
      if (k + 1 >= args.size()) return a + " needs a value";
      if (!ParseView(args[++k], options.view))
        return "--view needs YAW,PITCH[,ZOOM] with a zoom from 0.1 to 10, not '" + args[k] + "'";
    } else if (a == "--mode" || a == "--highlight") {
      if (k + 1 >= args.size()) return a + " needs a value";
      const std::string& value = args[++k];
      if (a == "--mode") {
        options.mode = nullptr;
        for (const ModeName& m : ModeNames)
          if (value == m.name) options.mode = &m;
        if (options.mode == nullptr) return "unknown render mode '" + value + "'";
      } else if (!ParseObjectIndex(value, options.highlight) || options.highlight < 1) {
        return "--highlight needs an object index, not '" + value + "'";
      }
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option '" + a + "'";
    } else {
      if (count == 2) return "too many arguments";
      positional[count++] = a;
    }
  }
  if (count != 2) return "missing arguments";
  options.project = positional[0];
  options.image = positional[1];
  return "";
}

}  // namespace

int CliRender(const CliArgs& args) {
  RenderOptions options;
  const std::string error = ParseArguments(args, options);
  if (!error.empty()) {
    CliFail(error);
    return CliUsage(RenderUsage);
  }

  // The editor's start-up: renderer, light, flat shading, then the gizmo prefix.
  Scene s;
  Renderer r;
  if (!InitialiseRenderer(r)) return CliFail("cannot allocate the viewport buffers");
  SetLightPosition(r, s, StartupLight[0], StartupLight[1], StartupLight[2]);
  SetRenderMode(r, s, RenderModeFlat);
  BuildStartupScene(s);

  // Opening a project takes its light as stored, without touching any object's stage.
  float light[3];
  if (!ReadProjectFile(s, options.project, light)) return CliFail(LoadString(StrOpenFailed));
  for (int k = 0; k < 3; ++k) r.LightPosition[k] = light[k];
  if (options.highlight != 0 &&
      (options.highlight <= s.SystemObjectCount || options.highlight > s.ObjectCount))
    return CliFail("the project has no object " + std::to_string(options.highlight));

  // The Render menu: projection first, then the mode.
  if (options.mode->mode == RenderModeWireframe) SetProjection(r, options.mode->projection);
  SetRenderMode(r, s, options.mode->mode);
  const float noPan[3] = {0, 0, 0};
  SetView(r, s, options.view[0], options.view[1], options.view[2], noPan);
  RenderScene(r, s, options.highlight, options.highlight != 0 ? 1 : 0);

  if (!WriteBitmapFile(r.ViewportBitmap, options.image)) return CliFail(LoadString(StrSaveFailed));
  return 0;
}
