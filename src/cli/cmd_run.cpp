#include <fstream>
#include <iostream>

#include "app/event_script.h"
#include "cli/commands.h"

// run SCRIPT: replays an event script through a fresh editor; `state` lines go to stdout.
int CliRun(const CliArgs& args) {
  if (args.size() != 1) {
    std::cerr << "usage: kelvane-cli run SCRIPT\n";
    return 1;
  }
  std::ifstream script(args[0]);
  if (!script) {
    std::cerr << "kelvane-cli run: cannot read '" << args[0] << "'\n";
    return 1;
  }
  return RunEventScript(script, std::cout, std::cerr);
}
