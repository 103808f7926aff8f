#include <cstdio>

#include "cli/commands.h"

int CliRun(const CliArgs&) {
  std::fprintf(stderr, "kelvane-cli: this command is not built yet\n");
  return 1;
}

