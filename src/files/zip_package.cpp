/*
 * Writes and reads ZIP archives whose header fields are little-endian. BuildZipPackage deflates
 * each part and appends its local header, name and data to the file. It adds the matching central
 * header to a separate directory string, then appends that directory and the end record that
 * locates it. ReadZipPackage reverses this: FindEndRecord finds the end record, which gives the
 * directory's place and entry count. ReadPart then walks the central headers in order, following
 * each one to its local header and data.
 */
#include "files/zip_package.h"

#include <zlib.h>

namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndRecordSignature = 0x06054b50;
constexpr uint16_t MethodStored = 0, MethodDeflated = 8;
constexpr size_t LocalHeaderSize = 30, CentralHeaderSize = 46, EndRecordSize = 22;
// 1980-01-01 00:00, the earliest DOS date: packages of the same scene are the same bytes.
constexpr uint16_t DosTime = 0, DosDate = (0 << 9) | (1 << 5) | 1;

// Low byte first. Put32 writes the low half first, so 0x12345678 becomes 78 56 34 12.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

uint32_t Crc32(const std::string& data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  size_t at = 0;
  while (at < data.size()) {
    // zlib takes a uInt length, so the data goes in pieces of at most 2^30 bytes, each continuing
    // the running CRC.
    const uInt n = static_cast<uInt>(std::min<size_t>(data.size() - at, 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + at), n);
    at += n;
  }
  return static_cast<uint32_t>(crc);
}

// Raw deflate (no zlib header), as ZIP's method 8 stores it; false when zlib fails.
bool Deflate(const std::string& data, std::string& out) {
  z_stream z = {};
  // Window bits of -15 select raw deflate with a 32 KiB window; memory level 8 is zlib's default.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // deflateBound sizes the output for the worst case, so a single Z_FINISH call can finish.
  // Z_STREAM_END confirms that all input was consumed.
  out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return status == Z_STREAM_END;
}

// Raw inflate of exactly `size` bytes; false when the stream is damaged or of another length.
bool Inflate(const char* data, size_t length, uint64_t size, std::string& out) {
  // The buffer holds exactly size bytes. A stream that would produce more stops short of
  // Z_STREAM_END, and one that produces fewer leaves total_out below size. Both return false, and
  // nothing is written beyond the buffer.
  out.assign(size, '\0');
  z_stream z = {};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(length);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const bool whole = status == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  return whole;
}

uint32_t Get16(const std::string& b, size_t at) {
  // Each char passes through uint8_t first, so a byte above 0x7F does not sign-extend into the
  // higher bits. There is no bounds check: callers test offsets first.
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}

uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// The end record's offset, searched from the end past a comment of up to 64 KiB; npos if none.
size_t FindEndRecord(const std::string& b) {
  if (b.size() < EndRecordSize) return std::string::npos;
  // The record is 22 bytes plus a comment of at most 0xFFFF bytes, so no record can start before
  // lowest.
  const size_t lowest = b.size() > EndRecordSize + 0xFFFF ? b.size() - EndRecordSize - 0xFFFF : 0;
  // Tries offsets from size - 22 down to lowest, inclusive; for a 100-byte file that is 78 down to
  // 0. The highest match wins.
  for (size_t at = b.size() - EndRecordSize + 1; at-- > lowest;)
    if (Get32(b, at) == EndRecordSignature) return at;
  return std::string::npos;
}

// Reads the part whose central header starts at `at`; advances `at` past that header.
bool ReadPart(const std::string& b, size_t& at, size_t directoryEnd, ZipPart& part,
              std::string& error) {
  if (at + CentralHeaderSize > directoryEnd || Get32(b, at) != CentralHeaderSignature) {
    error = "its directory of parts is damaged";
    return false;
  }
  // Central header fields sit at these offsets: flags 8, method 10, CRC 16, compressed size 20,
  // size 24, the name, extra and comment lengths at 28 to 32, and the local header offset 42.
  const uint32_t flags = Get16(b, at + 8), method = Get16(b, at + 10);
  const uint32_t crc = Get32(b, at + 16);
  const uint64_t packed = Get32(b, at + 20), size = Get32(b, at + 24);
  const size_t nameLength = Get16(b, at + 28), extra = Get16(b, at + 30),
               comment = Get16(b, at + 32);
  const uint64_t local = Get32(b, at + 42);
  if (at + CentralHeaderSize + nameLength + extra + comment > directoryEnd) {
    error = "its directory of parts is damaged";
    return false;
  }
  // The name is taken before the other checks so their messages can cite it. At this point at
  // already points to the next header, even when a later check fails.
  part.Name = b.substr(at + CentralHeaderSize, nameLength);
  at += CentralHeaderSize + nameLength + extra + comment;
  if ((flags & 1) != 0) {
    error = "part '" + part.Name + "' is encrypted";
    return false;
  }
  if (method != MethodStored && method != MethodDeflated) {
    error = "part '" + part.Name + "' uses an unknown compression method";
    return false;
  }
  if (size > ZipPartLimit) {
    error = "part '" + part.Name + "' is too large";
    return false;
  }
  if (local + LocalHeaderSize > b.size() || Get32(b, local) != LocalHeaderSignature) {
    error = "part '" + part.Name + "' is missing";
    return false;
  }
  // The local header's own name and extra lengths, at 26 and 28, decide where the data begins,
  // since they need not equal the central ones. Example: a header at 0 with a 16-byte name and no
  // extra field puts the data at 46.
  const uint64_t dataStart = local + LocalHeaderSize + Get16(b, local + 26) + Get16(b, local + 28);
  if (dataStart + packed > b.size()) {
    error = "part '" + part.Name + "' is cut short";
    return false;
  }
  const char* data = b.data() + dataStart;
  bool sound;
  if (method == MethodStored) {
    // A stored part must be exactly as long as declared; either way, the CRC is then compared over
    // the bytes obtained.
    sound = packed == size;
    if (sound) part.Data.assign(data, size);
  } else {
    sound = Inflate(data, packed, size, part.Data);
  }
  if (!sound || Crc32(part.Data) != crc) {
    error = "part '" + part.Name + "' is damaged";
    return false;
  }
  return true;
}

}  // namespace

std::string BuildZipPackage(const std::vector<ZipPart>& parts) {
  std::string file, directory;
  for (const ZipPart& part : parts) {
    std::string packed;
    // A part that fails to compress makes the whole result empty, never a partial package.
    if (!Deflate(part.Data, packed)) return "";
    const uint32_t crc = Crc32(part.Data);
    const uint32_t offset = static_cast<uint32_t>(file.size());
    // Fields shared, in the same order, by the local header after its signature and by the central
    // header after its made-by field. They take 26 bytes, which makes the local header 30 bytes
    // and, with the fields after it, the central header 46.
    auto common = [&](std::string& out) {
      Put16(out, 20);  // version needed: deflate
      Put16(out, 0);   // flags
      Put16(out, MethodDeflated);
      Put16(out, DosTime);
      Put16(out, DosDate);
      Put32(out, crc);
      Put32(out, static_cast<uint32_t>(packed.size()));
      Put32(out, static_cast<uint32_t>(part.Data.size()));
      Put16(out, static_cast<uint32_t>(part.Name.size()));
      Put16(out, 0);  // extra field length
    };
    Put32(file, LocalHeaderSignature);
    common(file);
    file += part.Name;
    file += packed;
    Put32(directory, CentralHeaderSignature);
    Put16(directory, 20);  // made by: MS-DOS attributes, version 2.0
    common(directory);
    Put16(directory, 0);  // comment length
    Put16(directory, 0);  // disk number
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += part.Name;
  }
  // The directory starts where the last part's data ends; with no parts the result is the 22-byte
  // end record alone.
  const uint32_t directoryOffset = static_cast<uint32_t>(file.size());
  file += directory;
  Put32(file, EndRecordSignature);
  Put16(file, 0);  // this disk
  Put16(file, 0);  // disk of the directory
  Put16(file, static_cast<uint32_t>(parts.size()));
  Put16(file, static_cast<uint32_t>(parts.size()));
  Put32(file, static_cast<uint32_t>(directory.size()));
  Put32(file, directoryOffset);
  Put16(file, 0);  // comment length
  return file;
}

bool ReadZipPackage(const std::string& bytes, std::vector<ZipPart>& parts, std::string& error) {
  const size_t end = FindEndRecord(bytes);
  if (end == std::string::npos) {
    error = "it is not a ZIP package";
    return false;
  }
  // Entry count at 10, directory size at 12, offset at 16. FindEndRecord guarantees these 22 bytes
  // lie inside the file.
  const uint32_t count = Get16(bytes, end + 10);
  const uint64_t directorySize = Get32(bytes, end + 12), directoryOffset = Get32(bytes, end + 16);
  // Both disk numbers must be 0, and the directory must end at or before the end record.
  if (Get16(bytes, end + 4) != 0 || Get16(bytes, end + 6) != 0 ||
      directoryOffset + directorySize > end) {
    error = "its directory of parts is damaged";
    return false;
  }
  // Parts are filled in directory order. Each ReadPart call moves at on to the next header and is
  // bounded by the directory's end.
  parts.assign(count, ZipPart{});
  size_t at = directoryOffset;
  for (ZipPart& part : parts)
    if (!ReadPart(bytes, at, directoryOffset + directorySize, part, error)) return false;
  return true;
}
