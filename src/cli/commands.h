// The subcommands of kelvane-cli. Each takes the arguments after its name and returns the
// process exit status (0 success, 1 error with a message on stderr, 2 bad script line for `run`).
#pragma once

#include <string>
#include <vector>

using CliArgs = std::vector<std::string>;

int CliBuild(const CliArgs& args);
int CliInfo(const CliArgs& args);
int CliExportObj(const CliArgs& args);
int CliRender(const CliArgs& args);
int CliRun(const CliArgs& args);
