/*
 * Saves an Image as a BMP. It checks the image, fills the two headers and copies the pixel rows
 * into a zero-padded buffer, then hands the three blocks, in order, to ReplaceFileContents.
 */
#include "files/bitmap_file.h"

#include <cstring>
#include <vector>

#include "files/file_replace.h"

int32_t WriteBitmapFile(const Image& image, const std::string& path) {
  // For width 5: (120 + 31) / 32 * 4 = 16 bytes per row, 15 of pixels and 1 of padding.
  const int32_t rowSize = BitmapRowSize(image.Width);
  if (image.Width <= 0 || image.Height <= 0 || image.Stride < image.Width * 3 ||
      image.Bytes.size() != static_cast<size_t>(image.Stride) * static_cast<size_t>(image.Height))
    return 0;
  const uint32_t imageSize = static_cast<uint32_t>(rowSize) * static_cast<uint32_t>(image.Height);

  // 54 is the two headers' 14 + 40 bytes, where the pixels begin.
  BitmapFileHeader file = {0x4D42, imageSize + 54, 0, 0, 54};
  BitmapInfoHeader info = {40, image.Width, image.Height, 1, 24, 0, imageSize, 0, 0, 0, 0};

  // Rows are copied pixel bytes only, so the padding in the file is zero whatever the image's is.
  std::vector<uint8_t> pixels(imageSize, 0);
  const size_t pixelBytes = static_cast<size_t>(image.Width) * 3;
  for (int32_t row = 0; row < image.Height; ++row)
    std::memcpy(&pixels[static_cast<size_t>(row) * rowSize],
                &image.Bytes[static_cast<size_t>(row) * image.Stride], pixelBytes);

  const bool written = ReplaceFileContents(
      path, {{&file, sizeof file}, {&info, sizeof info}, {pixels.data(), pixels.size()}});
  return written ? 1 : 0;
}
