// File helpers shared by the test suites: a scratch folder, whole-file reads and writes, and a
// runner for the kelvane-cli executable (its path is the KELVANE_CLI macro of every test).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// Its name is random and carries the process id, so tests running in parallel, also from other
// build folders, never share one.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("kelvane-test-" + std::to_string(getpid()) + "-" + std::to_string(seed()) +
             std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Names of everything in the folder, to show that no temporary file was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

struct CliResult {
  int status;
  std::string out, err;
};

// Runs kelvane-cli with the arguments (each quoted for the shell) inside the folder.
inline CliResult RunCli(const ScratchFolder& folder, const std::vector<std::string>& args) {
  std::string command = "cd '" + folder.File("") + "' && '" KELVANE_CLI "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >.out 2>.err";
  const int raw = std::system(command.c_str());
  CliResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(folder.File(".out")),
              ReadText(folder.File(".err"))};
  std::filesystem::remove(folder.File(".out"));
  std::filesystem::remove(folder.File(".err"));
  return r;
}
