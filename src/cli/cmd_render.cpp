#include <cstdio>

#include "cli/commands.h"

int CliRender(const CliArgs&) {
  std::fprintf(stderr, "kelvane-cli: this command is not built yet\n");
  return 1;
}

