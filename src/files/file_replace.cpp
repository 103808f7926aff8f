#include "files/file_replace.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include <unistd.h>

namespace {

// Creates a temporary file next to the target under a name no existing file has ("x" mode never
// opens an existing file, so a user's own file can never be overwritten by the temporary).
std::FILE* CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    tempPath = path + suffix;
    if (std::FILE* f = std::fopen(tempPath.c_str(), "wbx")) return f;
  }
  return nullptr;
}

bool WriteChunks(std::FILE* f, std::initializer_list<FileChunk> chunks) {
  for (const FileChunk& c : chunks)
    if (c.Size > 0 && std::fwrite(c.Data, 1, c.Size, f) != c.Size) return false;
  // The bytes must be on the disk before the rename makes them the file.
  return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::initializer_list<FileChunk> chunks) {
  std::string tempPath;
  std::FILE* f = CreateTemporaryBeside(path, tempPath);
  if (f == nullptr) return false;
  const bool written = WriteChunks(f, chunks);
  const bool closed = std::fclose(f) == 0;
  std::error_code error;
  if (written && closed) {
    std::filesystem::rename(tempPath, path, error);
    if (!error) return true;
  }
  std::filesystem::remove(tempPath, error);
  return false;
}
