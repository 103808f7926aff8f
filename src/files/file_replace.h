// Replacing a file's contents without ever destroying the previous file.
//
// The new contents go to a fresh temporary file in the target's folder; only when every byte has
// been written and flushed is the temporary renamed over the target, so a failed save leaves the
// old file exactly as it was and leaves no temporary behind. Where the file system allows it the
// temporary has no name until it is complete (an unnamed file linked in at the end); elsewhere it
// is TARGET.XXXXXXXX.tmp, locked while its save runs, and a save killed mid-write leaves it only
// until the next save of the same target, which removes such leftovers (its own naming, this
// user's files, no live save holding them). The writers of projects, bitmaps and Wavefront files
// all save through here.
//
// Like a careful desktop program, a save respects what it replaces: a symbolic link is followed
// and the file it names is replaced (the link stays); an existing file whose owner may not write
// it (judged by its mode bits, so also when running as root) is refused; the new file keeps the
// old one's permission bits, owner and group, or the save is refused. A target that is not a
// regular file is refused, except that an export may write into a character device (such as
// /dev/null) or a FIFO that has a reader directly, without a temporary. A path that names an
// open descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N: the file or pipe a shell redirected)
// is a stream and is always written in place, whatever it leads to, and never replaced. A
// file-size limit makes a save fail instead of killing the program (SIGXFSZ is ignored from the
// first save on).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// One block of bytes to be written, in order, into the new file.
struct FileChunk {
  const void* Data;
  size_t Size;
};

// Writes the chunks as the file's new contents and renames them into place; false on any failure.
// An export: a character device or a FIFO as target is written directly.
bool ReplaceFileContents(const std::string& path, std::initializer_list<FileChunk> chunks);
// As ReplaceFileContents, but only a regular file (or a new one) is ever the target in the file
// system: for documents that must be read back, such as projects. A stream the caller named as
// such (an open descriptor) is written in place all the same.
bool ReplaceRegularFileContents(const std::string& path, std::initializer_list<FileChunk> chunks);
