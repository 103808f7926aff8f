// kelvane-cli: the engine without a window, for batch work and for the tests.
#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(const CliArgs&);
  const char* usage;
};

const Subcommand kSubcommands[] = {
    {"build", CliBuild, "build OUT.kvx ID [ID ...]"},
    {"info", CliInfo, "info FILE.kvx"},
    {"export-obj", CliExportObj, "export-obj FILE.kvx OUT.obj"},
    {"render", CliRender,
     "render FILE.kvx OUT.bmp [--mode wireframe-orthogonal|wireframe-perspective|flat|gouraud|phong]"
     " [--highlight OBJECT]"},
    {"run", CliRun, "run SCRIPT"},
};

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: kelvane-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const Subcommand& c : kSubcommands) std::fprintf(out, "  %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 1;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  for (const Subcommand& c : kSubcommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    CliArgs args(argv + 2, argv + argc);
    for (const std::string& a : args) {
      if (a == "--help" || a == "-h") {
        std::printf("usage: kelvane-cli %s\n", c.usage);
        return 0;
      }
    }
    return c.run(args);
  }
  std::fprintf(stderr, "kelvane-cli: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 1;
}
