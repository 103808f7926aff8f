// The subcommands of kelvane-cli and what they share. Each subcommand takes the arguments after
// its name and returns the process exit status (0 success, 1 error with a message on stderr,
// 2 bad script line and 3 an error box under --strict for `run`).
//
// Messages name the file and the cause ("cannot write 'out/x.kvx': No such file or directory");
// the desktop's message texts stay the desktop's. Objects are given by their number: user objects
// count from 1 in table order (table index minus the system prefix).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/file_formats.h"
#include "scene/scene.h"

using CliArgs = std::vector<std::string>;

int CliBuild(const CliArgs& args);
int CliInfo(const CliArgs& args);
// An export of the format table (app/file_formats.h): export-obj, export-stl, export-3mf, ...
int CliExport(const FileFormat& format, const CliArgs& args);
int CliImport(const CliArgs& args);
int CliBoolean(const CliArgs& args);
int CliRender(const CliArgs& args);
int CliRun(const CliArgs& args);
int CliCatalogue(const CliArgs& args);
int CliCommands(const CliArgs& args);

// The usage line of an export of the format table: "export-stl FILE.kvx OUT.stl".
inline std::string ExportUsage(const FileFormat& format) {
  return std::string(format.CliName) + " FILE.kvx OUT." + format.Extension + "|-";
}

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

// [SECTION] Arguments

// The arguments of one call: positionals in order, options by name ("--mode") with their value
// (empty for a flag). Every subcommand parses through here, so "--opt value" and "--opt=value"
// work alike everywhere.
struct CliCall {
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Options;
};

// Splits args into positionals and the known options; valueOptions take a value, flagOptions
// none. An error text, or empty when the arguments are sound.
std::string ParseCliCall(const CliArgs& args, const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& flagOptions, CliCall& call);

// [SECTION] Files and objects

// A fresh scene as at start-up: the gizmo prefix in front, as project files expect.
std::unique_ptr<Scene> NewStartupScene();

// The path an output name of render and export-* stands for: "-" is standard output, written in
// place as it stands (the file, pipe or terminal it leads to is never replaced).
std::string OutputPath(const std::string& name);

// "cannot write 'path': reason" for a save that failed with the OS error osError (0: unknown).
std::string CannotWrite(const std::string& path, int osError);

// Opens a project into a start-up scene; false with a message naming the file and the cause.
bool OpenProject(Scene& s, const std::string& path, float light[3], std::string& error);

// Saves the scene as a project (the all-objects object spanning every user object first);
// false with a message naming the file and the OS reason.
bool SaveProject(Scene& s, const std::string& path, const float light[3], std::string& error);

// The table index of the user object numbered `text` (1 = first user object); false with a
// message saying which numbers exist.
bool FindObjectNumber(const Scene& s, const std::string& text, int32_t& index, std::string& error);
