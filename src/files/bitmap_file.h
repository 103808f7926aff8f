// BMP export: an Image saved as an uncompressed 24-bit Windows bitmap.
//
// The file is a 14-byte file header, a 40-byte info header and the pixels exactly as an Image
// keeps them: blue, green, red, rows bottom-up, each row padded with zero bytes to a multiple of 4.
// No colour table. All header fields are little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/image.h"

static_assert(std::endian::native == std::endian::little, "the headers are written as they lie in memory");

#pragma pack(push, 2)
struct BitmapFileHeader {
  uint16_t Type;        // "BM"
  uint32_t FileSize;    // 54 + image size
  uint16_t Reserved1;
  uint16_t Reserved2;
  uint32_t PixelOffset; // 54
};
#pragma pack(pop)
static_assert(sizeof(BitmapFileHeader) == 14);
static_assert(offsetof(BitmapFileHeader, FileSize) == 2);
static_assert(offsetof(BitmapFileHeader, PixelOffset) == 10);

struct BitmapInfoHeader {
  uint32_t HeaderSize;  // 40
  int32_t Width;
  int32_t Height;       // positive: rows stored bottom-up
  uint16_t Planes;      // 1
  uint16_t BitCount;    // 24
  uint32_t Compression; // 0, uncompressed
  uint32_t ImageSize;   // row size * height
  int32_t XPelsPerMeter;
  int32_t YPelsPerMeter;
  uint32_t ColoursUsed;
  uint32_t ColoursImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(offsetof(BitmapInfoHeader, Width) == 4);
static_assert(offsetof(BitmapInfoHeader, Height) == 8);
static_assert(offsetof(BitmapInfoHeader, Planes) == 12);
static_assert(offsetof(BitmapInfoHeader, BitCount) == 14);
static_assert(offsetof(BitmapInfoHeader, Compression) == 16);
static_assert(offsetof(BitmapInfoHeader, ImageSize) == 20);
static_assert(offsetof(BitmapInfoHeader, ColoursImportant) == 36);

// Bytes of one stored row of a 24-bit picture: three per pixel, rounded up to a multiple of 4.
constexpr int32_t BitmapRowSize(int32_t width) { return (width * 24 + 31) / 32 * 4; }

// Saves the image, replacing path only once the file is complete; 1 on success, 0 on failure
// (also for an empty image, which has nothing to show).
int32_t WriteBitmapFile(const Image& image, const std::string& path);
