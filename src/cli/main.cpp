// kelvane-cli: the engine without a window, for batch work and for the tests.
#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace {

// One entry of the dispatch table: the name matched against argv[1], the function given the
// arguments after it, and the usage line that help prints for it.
struct Subcommand {
  const char* name;
  int (*run)(const CliArgs&);
  const char* usage;
};

// Searched in order by main. The export commands are not listed here; they come from the format
// table and are tried after this one.
const Subcommand kSubcommands[] = {
    {"build", CliBuild, "build OUT.kvx ID[@X,Y,Z][~RX,RY,RZ][*S][#RRGGBB] ..."},
    {"info", CliInfo, "info FILE.kvx"},
    {"import", CliImport, "import [--into IN.kvx] OUT.kvx MESH.stl|MESH.obj|MESH.3mf ..."},
    {"boolean", CliBoolean, "boolean IN.kvx difference|intersection|union A B OUT.kvx"},
    {"render", CliRender,
     "render FILE.kvx OUT.png|OUT.bmp|- [--format png|bmp]"
     " [--mode wireframe-orthogonal|wireframe-perspective|flat|gouraud|phong] [--highlight NUMBER]"
     " [--view YAW,PITCH[,ZOOM]]"},
    {"run", CliRun, "run [--strict] SCRIPT"},
    {"catalogue", CliCatalogue, "catalogue"},
    {"commands", CliCommands, "commands"},
};

// True when --help or -h appears anywhere among a subcommand's arguments, even after its
// positionals.
bool HelpAsked(const CliArgs& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

// Prints each table usage line, then one line for each FormatExport entry of FileFormats(), then
// the notes every command shares.
void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: kelvane-cli COMMAND [ARGS]\n\ncommands:\n");
  for (const Subcommand& c : kSubcommands) std::fprintf(out, "  %s\n", c.usage);
  for (const FileFormat& f : FileFormats())
    if (f.Kind == FormatExport) std::fprintf(out, "  %s\n", ExportUsage(f).c_str());
  std::fprintf(out,
               "\nID: a primitive id (kelvane-cli catalogue lists them). A, B, NUMBER: an object\n"
               "number, user objects counted from 1 in table order (kelvane-cli info lists them).\n"
               "Options take --name VALUE or --name=VALUE. OUT given as - is standard output\n"
               "(render then writes PNG unless --format bmp). kelvane-cli --version prints the\n"
               "version.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // With no command, usage goes to stderr and the status is 1. Help that was asked for goes to
  // stdout with status 0.
  if (argc < 2) {
    PrintUsage(stderr);
    return 1;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("kelvane-cli %s\n", KELVANE_VERSION);
    return 0;
  }
  // Only the arguments after the command name: for "kelvane-cli info a.kvx", args holds just
  // "a.kvx".
  CliArgs args(argv + 2, argv + argc);
  const bool help = HelpAsked(args);
  for (const Subcommand& c : kSubcommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // Help wins over running: the subcommand is never called, and the status is 0.
    if (help) return std::printf("usage: kelvane-cli %s\n", c.usage), 0;
    return c.run(args);
  }
  // A name not in the table is looked up among the export formats by its CLI name, such as
  // export-stl.
  if (const FileFormat* format = FindExportFormatByCliName(argv[1])) {
    if (help) return std::printf("usage: kelvane-cli %s\n", ExportUsage(*format).c_str()), 0;
    return CliExport(*format, args);
  }
  // An unknown name gets an error, then the full usage, and status 1.
  std::fprintf(stderr, "kelvane-cli: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 1;
}
