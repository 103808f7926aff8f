#include "files/file_replace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Symbolic links followed before a link loop is assumed (the kernel's own limit).
constexpr int LinkLimit = 40;

// A file-size limit then shortens a write (EFBIG) instead of killing the program mid-save.
void IgnoreFileSizeSignal() {
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1);
}

// The file a path finally names, following symbolic links (also a link to a file not yet made);
// false for a link loop or an unreadable link.
bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int k = 0; k < LinkLimit; ++k) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    target = link.front() == '/' ? link : FolderOf(target) + link;
  }
  return false;
}

bool WriteAll(int fd, std::initializer_list<FileChunk> chunks) {
  for (const FileChunk& c : chunks) {
    const char* data = static_cast<const char*>(c.Data);
    size_t left = c.Size;
    while (left > 0) {
      const ssize_t n = write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      left -= static_cast<size_t>(n);
    }
  }
  return true;
}

// Creates a temporary file next to the target under a name no existing file has (O_EXCL never
// opens an existing file, so a user's own file can never be overwritten by the temporary).
int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    tempPath = path + suffix;
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The new file takes over what the old one had: permission bits, owner and group.
bool KeepAttributes(int fd, const struct stat& old) {
  struct stat now;
  if (fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes into a temporary and renames it over target; `old` is the target's state if it exists.
bool ReplaceByRename(const std::string& target, const struct stat* old,
                     std::initializer_list<FileChunk> chunks) {
  std::string tempPath;
  const int fd = CreateTemporaryBeside(target, tempPath);
  if (fd < 0) return false;
  // The bytes must be on the disk before the rename makes them the file.
  bool ok = (old == nullptr || KeepAttributes(fd, *old)) && WriteAll(fd, chunks) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(tempPath.c_str(), target.c_str()) == 0) return true;
  const int reason = errno;  // the caller reports why the write failed, not the clean-up
  unlink(tempPath.c_str());
  errno = reason;
  return false;
}

// An export into a character device: the device takes the bytes as they come, nothing to rename.
bool WriteIntoDevice(const std::string& target, std::initializer_list<FileChunk> chunks) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && WriteAll(fd, chunks);
  return close(fd) == 0 && ok;
}

bool Replace(const std::string& path, std::initializer_list<FileChunk> chunks, bool allowDevice) {
  IgnoreFileSizeSignal();
  std::string target;
  if (!FollowLinks(path, target)) return false;
  struct stat st;
  if (lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    return ReplaceByRename(target, nullptr, chunks);
  }
  if (S_ISCHR(st.st_mode) && allowDevice) return WriteIntoDevice(target, chunks);
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  // A file its owner may not write is protected on purpose; the mode bits decide, since a
  // privileged user passes every access check.
  if ((st.st_mode & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  return ReplaceByRename(target, &st, chunks);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::initializer_list<FileChunk> chunks) {
  return Replace(path, chunks, true);
}

bool ReplaceRegularFileContents(const std::string& path, std::initializer_list<FileChunk> chunks) {
  return Replace(path, chunks, false);
}
