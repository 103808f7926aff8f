// ZIP packages: the container of 3MF files (an OPC package is a ZIP archive of named parts).
//
// The writer deflates every part (zlib, raw deflate) and writes the local headers, the central
// directory and its end record, without ZIP64: a package and each part stay below 4 GiB, which a
// scene's tables cannot approach. The reader takes a package apart through its central directory,
// accepts stored and deflated parts only, checks every offset and size against the file before
// using it, inflates no part past its declared size and checks each part's CRC-32, so a damaged
// or hostile package is refused instead of read past its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One named part of a package and its bytes.
struct ZipPart {
  std::string Name;  // "3D/3dmodel.model": forward slashes, no leading slash
  std::string Data;
};

// The whole package of the parts, in order; empty when a part could not be compressed.
std::string BuildZipPackage(const std::vector<ZipPart>& parts);

// Largest part the reader inflates: far beyond what fits into the tables.
constexpr uint64_t ZipPartLimit = 512ull << 20;

// Takes the package apart; false with the cause in error (the parts are then unspecified).
bool ReadZipPackage(const std::string& bytes, std::vector<ZipPart>& parts, std::string& error);
