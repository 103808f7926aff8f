#include "files/file_replace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Symbolic links followed before a link loop is assumed (the kernel's own limit).
constexpr int LinkLimit = 40;
// statfs's type of the process file system, whose descriptor links name open files, not paths.
constexpr long ProcFileSystem = 0x9fa0;
// A temporary is named TARGET.XXXXXXXX.tmp: eight lower-case hexadecimal digits.
constexpr size_t TemporaryDigits = 8;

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

std::string NameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

// The folder for calls that need one: "." for a name without a folder.
std::string FolderOrHere(const std::string& path) {
  const std::string folder = FolderOf(path);
  return folder.empty() ? std::string(".") : folder;
}

// [SECTION] Targets

// True when the symbolic link at `path` is a descriptor link of the process file system
// (/proc/PID/fd/N, which /dev/stdout and /dev/fd/N lead to): it stands for an open file, such as
// the file or pipe a shell redirected, and must be written through, never replaced.
bool IsDescriptorLink(const std::string& path) {
  struct statfs fs;
  return statfs(FolderOrHere(path).c_str(), &fs) == 0 && fs.f_type == ProcFileSystem;
}

// Where a path finally leads, following symbolic links (also a link to a file not yet made).
// Stops at a descriptor link, with `stream` set. False for a link loop or an unreadable link.
bool FollowLinks(const std::string& path, std::string& target, bool& stream) {
  target = path;
  stream = false;
  for (int k = 0; k < LinkLimit; ++k) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (IsDescriptorLink(target)) {
      stream = true;
      return true;
    }
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    target = link.front() == '/' ? link : FolderOf(target) + link;
  }
  return false;
}

// The number N when `link` is /proc/self/fd/N of this very process (under any of its names),
// else -1: the program's own descriptor is then written as it is, keeping its position and
// append mode (a shell's ">>" appends, ">" writes from where the output stands).
int OwnDescriptor(const std::string& link) {
  struct stat folder, own;
  if (stat(FolderOrHere(link).c_str(), &folder) != 0 || stat("/proc/self/fd", &own) != 0 ||
      folder.st_dev != own.st_dev || folder.st_ino != own.st_ino)
    return -1;
  const std::string digits = NameOf(link);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::atoi(digits.c_str());
}

bool WriteAll(int fd, std::initializer_list<FileChunk> chunks) {
  for (const FileChunk& c : chunks) {
    const char* data = static_cast<const char*>(c.Data);
    size_t left = c.Size;
    while (left > 0) {
      const ssize_t n = write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // A stream left non-blocking by whoever opened it: wait until it takes more.
        pollfd ready{fd, POLLOUT, 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
        continue;
      }
      if (n <= 0) return false;
      data += n;
      left -= static_cast<size_t>(n);
    }
  }
  return true;
}

// Opens a stream for writing without waiting for a reader (a FIFO nobody reads is refused at
// once, ENXIO), then lets writes wait as usual.
int OpenStream(const std::string& path, int flags) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Writes the chunks where a descriptor link leads: into the program's own descriptor when it is
// one of them, else into the file it names opened anew (appending, so that a regular file behind
// it loses nothing).
bool WriteIntoDescriptorLink(const std::string& link, std::initializer_list<FileChunk> chunks) {
  const int own = OwnDescriptor(link);
  int fd = -1;
  if (own >= 0) {
    const int mode = fcntl(own, F_GETFL);
    if (mode < 0) return false;
    if ((mode & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return false;
    }
    fd = fcntl(own, F_DUPFD_CLOEXEC, 0);
  } else {
    fd = OpenStream(link, O_APPEND);
  }
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, chunks);
  return close(fd) == 0 && ok;
}

// An export into a character device or a FIFO: the bytes go in as they come, nothing to rename.
bool WriteIntoStream(const std::string& target, std::initializer_list<FileChunk> chunks) {
  const int fd = OpenStream(target, 0);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = fstat(fd, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) &&
                  WriteAll(fd, chunks);
  return close(fd) == 0 && ok;
}

// [SECTION] Temporaries

// True when `name` is a temporary of a save of `target`'s name: NAME.XXXXXXXX.tmp.
bool IsTemporaryName(const std::string& name, const std::string& targetName) {
  const std::string tail = ".tmp";
  if (name.size() != targetName.size() + 1 + TemporaryDigits + tail.size()) return false;
  if (name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.' ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string digits = name.substr(targetName.size() + 1, TemporaryDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Removes the temporary at `path` if it is a leftover: a regular file of this user that no live
// save holds. Every save holds an exclusive lock on its temporary from its creation to its
// rename, and the system drops the lock when the saving process dies, so a lock that can be
// taken marks a save that was killed.
void RemoveIfLeftover(const std::string& path) {
  struct stat named;
  if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid())
    return;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened;
  if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
      flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Still the same file under that name: nobody made a new one there meanwhile.
    struct stat now;
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
      unlink(path.c_str());
  }
  close(fd);
}

// A save that was killed left its temporary beside the target; the next save of the same target
// removes every one of them (and only those: by their name, owner and lock).
void RemoveLeftoverTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target), targetName = NameOf(target);
  DIR* dir = opendir(FolderOrHere(target).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (IsTemporaryName(name, targetName)) RemoveIfLeftover(folder + name);
  }
  closedir(dir);
}

std::string TemporaryName(const std::string& target, std::mt19937& random) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  return target + suffix;
}

std::mt19937 Seeded() {
  std::random_device seed;
  return std::mt19937(seed());
}

// An unnamed temporary file in the target's folder, locked; -1 where the file system cannot make
// one. Nothing of it shows in the folder until it is linked in, so a save killed while writing
// leaves nothing behind.
int CreateUnnamedTemporary(const std::string& target) {
  const int fd = open(FolderOrHere(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) flock(fd, LOCK_EX);
  return fd;
}

// A named temporary file next to the target, under a name no existing file has (O_EXCL never opens
// an existing file, so a user's own file can never be overwritten by the temporary), locked.
int CreateNamedTemporary(const std::string& target, std::string& tempPath) {
  std::mt19937 random = Seeded();
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = TemporaryName(target, random);
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    flock(fd, LOCK_EX);
    // Another save's clean-up may have taken the new file for a leftover before it was locked.
    struct stat opened, named;
    if (fstat(fd, &opened) == 0 && lstat(tempPath.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
      return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Gives the unnamed temporary a name: the target itself when it did not exist (nothing to
// replace), else a fresh temporary name in `tempPath` for the rename. False when the system has
// no way to name it.
bool NameUnnamedTemporary(int fd, const std::string& target, bool targetExists,
                          std::string& tempPath, bool& placed) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const auto link = [&](const std::string& name) {
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           (errno != EEXIST && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0);
  };
  placed = !targetExists && link(target);
  if (placed) return true;
  std::mt19937 random = Seeded();
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = TemporaryName(target, random);
    if (link(tempPath)) return true;
    if (errno != EEXIST) break;
  }
  tempPath.clear();
  return false;
}

// The new file takes over what the old one had: its permission bits at once (so that a private
// file's contents are never readable by others), its owner and group at the end, so that a
// temporary a killed save left is still this user's own and the next save can remove it.
bool KeepOwner(int fd, const struct stat& old) {
  struct stat now;
  if (fstat(fd, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  // A change of owner may clear the set-user and set-group bits; they are given back after it.
  return fchown(fd, old.st_uid, old.st_gid) == 0 && fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes everything into fd and makes it durable; the attributes of `old` when replacing a file.
bool FillTemporary(int fd, const struct stat* old, std::initializer_list<FileChunk> chunks) {
  return (old == nullptr || fchmod(fd, old->st_mode & 07777) == 0) && WriteAll(fd, chunks) &&
         fsync(fd) == 0 && (old == nullptr || KeepOwner(fd, *old));
}

// Closes the temporary and renames it over the target, holding its lock to the end through a
// second descriptor, so that no clean-up takes it for a leftover in between.
bool CommitTemporary(int fd, const std::string& tempPath, const std::string& target, bool placed) {
  const int holder = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  bool ok = close(fd) == 0 && holder >= 0;
  if (ok && !placed) ok = std::rename(tempPath.c_str(), target.c_str()) == 0;
  const int reason = errno;  // the caller reports why the write failed, not the clean-up
  if (!ok && !tempPath.empty()) unlink(tempPath.c_str());
  if (!ok && placed) unlink(target.c_str());
  if (holder >= 0) close(holder);
  errno = reason;
  return ok;
}

// Writes into a temporary and renames it over target; `old` is the target's state if it exists.
// The temporary has no name while it is written where the file system allows it; elsewhere it
// is named and locked, and the next save removes it should this one be killed.
bool ReplaceByRename(const std::string& target, const struct stat* old,
                     std::initializer_list<FileChunk> chunks) {
  RemoveLeftoverTemporaries(target);
  std::string tempPath;
  bool placed = false;
  int fd = CreateUnnamedTemporary(target);
  if (fd >= 0) {
    if (!FillTemporary(fd, old, chunks)) {
      const int reason = errno;
      close(fd);
      errno = reason;
      return false;
    }
    if (NameUnnamedTemporary(fd, target, old != nullptr, tempPath, placed))
      return CommitTemporary(fd, tempPath, target, placed);
    close(fd);  // no way to name it here: write it again under a name
  }
  fd = CreateNamedTemporary(target, tempPath);
  if (fd < 0) return false;
  if (!FillTemporary(fd, old, chunks)) {
    const int reason = errno;
    close(fd);
    unlink(tempPath.c_str());
    errno = reason;
    return false;
  }
  return CommitTemporary(fd, tempPath, target, false);
}

bool Replace(const std::string& path, std::initializer_list<FileChunk> chunks, bool allowStream) {
  IgnoreFileSizeSignal();
  std::string target;
  bool descriptorLink = false;
  if (!FollowLinks(path, target, descriptorLink)) return false;
  if (descriptorLink) return WriteIntoDescriptorLink(target, chunks);
  struct stat st;
  if (lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    return ReplaceByRename(target, nullptr, chunks);
  }
  if ((S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) && allowStream)
    return WriteIntoStream(target, chunks);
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
