#include <cstdio>

#include "cli/commands.h"

int CliBuild(const CliArgs&) {
  std::fprintf(stderr, "kelvane-cli: this command is not built yet\n");
  return 1;
}

int CliInfo(const CliArgs&) {
  std::fprintf(stderr, "kelvane-cli: this command is not built yet\n");
  return 1;
}

int CliExportObj(const CliArgs&) {
  std::fprintf(stderr, "kelvane-cli: this command is not built yet\n");
  return 1;
}

