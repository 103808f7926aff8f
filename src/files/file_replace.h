// Replacing a file's contents without ever destroying the previous file.
//
// The new contents go to a fresh temporary file in the target's folder; only when every byte has
// been written and flushed is the temporary renamed over the target, so a failed save leaves the
// old file exactly as it was and leaves no temporary behind. The writers of projects, bitmaps and
// Wavefront files all save through here.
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
bool ReplaceFileContents(const std::string& path, std::initializer_list<FileChunk> chunks);
