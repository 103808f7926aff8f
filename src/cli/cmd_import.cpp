// kelvane-cli import: mesh files (STL, OBJ, 3MF) as new objects of a fresh project, or added to
// an existing one with --into. Every file is read and checked before the project is written, so a
// refused file leaves no output behind.
#include "app/file_formats.h"
#include "cli/commands.h"

namespace {

constexpr const char* ImportUsage = "import [--into IN.kvx] OUT.kvx MESH.stl|MESH.obj|MESH.3mf ...";

}  // namespace

int CliImport(const CliArgs& args) {
  CliCall call;
  const std::string problem = ParseCliCall(args, {"--into"}, {}, call);
  if (!problem.empty()) {
    CliFail(problem);
    return CliUsage(ImportUsage);
  }
  if (call.Positional.size() < 2) return CliUsage(ImportUsage);
  auto s = NewStartupScene();
  float light[3] = {StartupLight[0], StartupLight[1], StartupLight[2]};
  std::string error;
  if (call.Options.count("--into") != 0 && !OpenProject(*s, call.Options["--into"], light, error))
    return CliFail(error);
  const std::vector<std::string> meshes(call.Positional.begin() + 1, call.Positional.end());
  if (ImportMeshFiles(*s, meshes, error) == 0) return CliFail(error);
  if (!SaveProject(*s, call.Positional[0], light, error)) return CliFail(error);
  return 0;
}
