#include <fstream>
#include <iostream>

#include "app/event_script.h"
#include "cli/commands.h"

// run SCRIPT: replays an event script through a fresh editor; `state` lines go to stdout.
int CliRun(const CliArgs& args) {
  if (args.size() != 1) return CliUsage("run SCRIPT");
  std::ifstream script(args[0]);
  if (!script) return CliFail("cannot read '" + args[0] + "'");
  return RunEventScript(script, std::cout, std::cerr);
}
