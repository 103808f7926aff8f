// kelvane-cli render: one frame of a project, as the editor would show it right after opening the
// file and choosing a render mode, saved as the viewport's image: PNG or BMP by --format or the
// file's name; "-" writes to standard output.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "files/bitmap_file.h"
#include "files/png_file.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "render/view.h"

namespace {

constexpr const char* RenderUsage =
    "render FILE.kvx OUT.png|OUT.bmp|- [--format png|bmp]"
    " [--mode wireframe-orthogonal|wireframe-perspective|flat|gouraud|phong] [--highlight NUMBER]"
    " [--view YAW,PITCH[,ZOOM]]";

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

enum ImageFormat { ImagePng, ImageBmp };

struct RenderOptions {
  std::string project, image;
  ImageFormat format = ImageBmp;
  const ModeName* mode = &ModeNames[2];  // flat, the start-up mode
  std::optional<std::string> highlight;  // number of the object to outline, if any
  float view[3] = {0, 0, 1};             // yaw, pitch (degrees) and zoom; home by default
};

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t k = 0; k < suffix.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + k])) != suffix[k])
      return false;
  return true;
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
  CliCall call;
  const std::string error =
      ParseCliCall(args, {"--mode", "--highlight", "--view", "--format"}, {}, call);
  if (!error.empty()) return error;
  if (call.Positional.size() < 2) return "missing arguments";
  if (call.Positional.size() > 2) return "too many arguments";
  options.project = call.Positional[0];
  options.image = call.Positional[1];
  // The format follows --format, else the name; standard output ("-") is PNG unless told.
  if (call.Options.count("--format") != 0) {
    const std::string& value = call.Options["--format"];
    if (value != "png" && value != "bmp") return "unknown image format '" + value + "'";
    options.format = value == "png" ? ImagePng : ImageBmp;
  } else if (options.image == "-" || EndsWithNoCase(options.image, ".png")) {
    options.format = ImagePng;
  } else if (EndsWithNoCase(options.image, ".bmp")) {
    options.format = ImageBmp;
  } else {
    return "cannot write '" + options.image + "': the name must end in .png or .bmp";
  }
  if (call.Options.count("--mode") != 0) {
    const std::string& value = call.Options["--mode"];
    options.mode = nullptr;
    for (const ModeName& m : ModeNames)
      if (value == m.name) options.mode = &m;
    if (options.mode == nullptr) return "unknown render mode '" + value + "'";
  }
  if (call.Options.count("--highlight") != 0) options.highlight = call.Options["--highlight"];
  if (call.Options.count("--view") != 0 && !ParseView(call.Options["--view"], options.view))
    return "--view needs YAW,PITCH[,ZOOM] with a zoom from 0.1 to 10, not '" +
           call.Options["--view"] + "'";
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
  std::string problem;
  if (!OpenProject(s, options.project, light, problem)) return CliFail(problem);
  for (int k = 0; k < 3; ++k) r.LightPosition[k] = light[k];
  int32_t highlight = 0;
  if (options.highlight && !FindObjectNumber(s, *options.highlight, highlight, problem))
    return CliFail(problem);

  // The Render menu: projection first, then the mode.
  if (options.mode->mode == RenderModeWireframe) SetProjection(r, options.mode->projection);
  SetRenderMode(r, s, options.mode->mode);
  const float noPan[3] = {0, 0, 0};
  SetView(r, s, options.view[0], options.view[1], options.view[2], noPan);
  RenderScene(r, s, highlight, highlight != 0 ? 1 : 0);

  errno = 0;
  const std::string out = OutputPath(options.image);
  const int32_t written = options.format == ImagePng ? WritePngFile(r.ViewportBitmap, out)
                                                     : WriteBitmapFile(r.ViewportBitmap, out);
  if (!written) return CliFail(CannotWrite(options.image, errno));
  return 0;
}
