// The subcommands of kelvane-cli. Each takes the arguments after its name and returns the
// process exit status (0 success, 1 error with a message on stderr, 2 bad script line for `run`).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

using CliArgs = std::vector<std::string>;

int CliBuild(const CliArgs& args);
int CliInfo(const CliArgs& args);
int CliExportObj(const CliArgs& args);
int CliRender(const CliArgs& args);
int CliRun(const CliArgs& args);

// Where the light stands when the editor starts; a scene built here starts with it too.
constexpr float StartupLight[3] = {255.0f, 206.5f, 1000.0f};

// Reports an error on stderr; the exit status of a failed command.
inline int CliFail(const std::string& message) {
  std::fprintf(stderr, "kelvane-cli: %s\n", message.c_str());
  return 1;
}

// Reports a wrong call with the command's usage line; the exit status of a failed command.
inline int CliUsage(const char* usage) {
  std::fprintf(stderr, "usage: kelvane-cli %s\n", usage);
  return 1;
}
