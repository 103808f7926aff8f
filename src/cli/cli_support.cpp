// Argument parsing, file opening and object numbers shared by the subcommands.
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/commands.h"
#include "files/project_file.h"
#include "primitives/system_objects.h"
#include "scene/lifecycle.h"

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Why the path cannot be read as a file, or empty when it can: the OS reason, also for a folder.
// Opened without blocking, so a FIFO with no writer is left to the reader to refuse.
std::string UnreadableReason(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info = {};
  // A failed fstat counts as not a folder, so the path is taken as readable and the project reader
  // is left to refuse it.
  const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  close(fd);
  // Opening a folder for reading succeeds, so its refusal is given here with the EISDIR text.
  return folder ? std::strerror(EISDIR) : std::string();
}

}  // namespace

std::string ParseCliCall(const CliArgs& args, const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& flagOptions, CliCall& call) {
  // An argument not starting with "--", and the bare "--" itself, is positional, and options are
  // still read after it; "--out=a.kvx" and "--out a.kvx" both set Options["--out"] to "a.kvx", the
  // name keeping its dashes.
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a.rfind("--", 0) != 0 || a == "--") {
      call.Positional.push_back(a);
      continue;
    }
    const size_t equals = a.find('=');
    const std::string name = a.substr(0, equals);
    if (Contains(flagOptions, name)) {
      if (equals != std::string::npos) return name + " takes no value";
      // A flag stores an empty string; a repeated option overwrites the earlier value.
      call.Options[name] = "";
    } else if (Contains(valueOptions, name)) {
      if (equals != std::string::npos) {
        call.Options[name] = a.substr(equals + 1);
      } else {
        if (k + 1 >= args.size()) return name + " needs a value";
        // The next argument is taken as the value even when it starts with "--".
        call.Options[name] = args[++k];
      }
    } else {
      return "unknown option '" + name + "'";
    }
  }
  // An empty string means success; the first error stops parsing and leaves call partly filled.
  return "";
}

std::unique_ptr<Scene> NewStartupScene() {
  auto s = std::make_unique<Scene>();
  BuildStartupScene(*s);
  return s;
}

// "-" writes to standard output through its device path.
std::string OutputPath(const std::string& name) { return name == "-" ? "/dev/stdout" : name; }

std::string CannotWrite(const std::string& path, int osError) {
  // errno 0 means the write failed without an OS reason, so a generic text stands in.
  const char* reason = osError != 0 ? std::strerror(osError) : "the file could not be written";
  return "cannot write " + Quoted(path) + ": " + reason;
}

bool OpenProject(Scene& s, const std::string& path, float light[3], std::string& error) {
  const std::string reason = UnreadableReason(path);
  if (!reason.empty()) {
    error = "cannot read " + Quoted(path) + ": " + reason;
    return false;
  }
  if (ReadProjectFile(s, path, light) == 1) return true;
  error = "cannot open " + Quoted(path) + ": not a Kelvane project, or a damaged one";
  return false;
}

bool SaveProject(Scene& s, const std::string& path, const float light[3], std::string& error) {
  AllObjects(s);
  // The writers save through one temporary file and a rename; errno holds the failed call's reason.
  errno = 0;
  if (WriteProjectFile(s, path, light) == 1) return true;
  error = CannotWrite(path, errno);
  return false;
}

bool FindObjectNumber(const Scene& s, const std::string& text, int32_t& index, std::string& error) {
  // Users number only the non-system objects: with 3 system objects, number 1 maps to index 4 and
  // the highest number is ObjectCount minus 3.
  const int32_t count = s.ObjectCount - s.SystemObjectCount;
  int32_t number = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars must consume the whole text, so "2x" or " 2" is not a number and is quoted in the
  // error.
  const bool isNumber = r.ec == std::errc() && r.ptr == text.data() + text.size();
  if (isNumber && number >= 1 && number <= count) {
    index = s.SystemObjectCount + number;
    return true;
  }
  const std::string what = isNumber ? "no object " + text : "no object '" + text + "'";
  if (count == 0)
    error = "the project has " + what + ": it holds no objects";
  else
    error = "the project has " + what + ": its objects are numbered 1 to " + std::to_string(count);
  return false;
}
