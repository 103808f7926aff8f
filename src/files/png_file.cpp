#include "files/png_file.h"

#include <png.h>

#include <vector>

#include "files/file_replace.h"

namespace {

// The picture top-down as packed red, green, blue bytes, the layout libpng takes.
std::vector<uint8_t> PackedRgbRows(const Image& image) {
  std::vector<uint8_t> rgb(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 3);
  size_t at = 0;
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x) {
      const uint8_t* p = &image.Bytes[image.Offset(x, y)];
      rgb[at++] = p[2];
      rgb[at++] = p[1];
      rgb[at++] = p[0];
    }
  return rgb;
}

}  // namespace

int32_t WritePngFile(const Image& image, const std::string& path) {
  if (image.Width <= 0 || image.Height <= 0 || image.Stride < image.Width * 3 ||
      image.Bytes.size() != static_cast<size_t>(image.Stride) * static_cast<size_t>(image.Height))
    return 0;
  const std::vector<uint8_t> rgb = PackedRgbRows(image);

  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width);
  png.height = static_cast<png_uint_32>(image.Height);
  png.format = PNG_FORMAT_RGB;
  // Encoded once, into a buffer of the most any picture of this size can take.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) return 0;
  return ReplaceFileContents(path, {{encoded.data(), size}}) ? 1 : 0;
}
