// kelvane-cli run: replays an event script through a fresh editor; `state` lines go to stdout.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include <sys/stat.h>

#include "app/event_script.h"
#include "cli/commands.h"

int CliRun(const CliArgs& args) {
  CliCall call;
  const std::string error = ParseCliCall(args, {}, {"--strict"}, call);
  if (!error.empty()) {
    CliFail(error);
    return CliUsage("run [--strict] SCRIPT");
  }
  if (call.Positional.size() != 1) return CliUsage("run [--strict] SCRIPT");
  const std::string& path = call.Positional[0];
  // A folder opens like a file but reads as empty: refuse it instead of replaying nothing.
  struct stat info = {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return CliFail("cannot read '" + path + "': " + std::strerror(EISDIR));
  std::ifstream script(path);
  if (!script) return CliFail("cannot read '" + path + "': " + std::strerror(errno));
  return RunEventScript(script, std::cout, std::cerr, call.Options.count("--strict") != 0);
}
