// Image: a 24-bit picture in the device-independent bitmap layout the renderer and the files share.
//
// Pixels are three bytes in the order blue, green, red. Rows are stored bottom-up (row 0 of the
// memory block is the bottom row of the picture) and each row is padded with zero bytes to a
// multiple of 4. Callers address pixels top-down, (x, y) with y = 0 the top row, as the viewport
// does; the layout stays private to the accessors. The frame buffer, the viewport bitmap, the
// panel image, the dial face and the About image are all Images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A platform colour value: red in the low byte, then green, then blue.
using ColourRef = uint32_t;
constexpr ColourRef MakeColourRef(int red, int green, int blue) {
  return static_cast<ColourRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int ColourRed(ColourRef c) { return static_cast<int>(c & 0xFF); }
constexpr int ColourGreen(ColourRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColourBlue(ColourRef c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Image {
  Image() = default;
  Image(int32_t width, int32_t height)
      : Width(width), Height(height), Stride((width * 3 + 3) / 4 * 4),
        Bytes(static_cast<size_t>(Stride) * static_cast<size_t>(height), 0) {}

  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;          // bytes per stored row, a multiple of 4
  std::vector<uint8_t> Bytes;  // Stride * Height bytes, bottom-up rows

  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  // Byte offset of the blue byte of pixel (x, y), y counted from the top.
  size_t Offset(int32_t x, int32_t y) const {
    return static_cast<size_t>(Height - 1 - y) * static_cast<size_t>(Stride) +
           static_cast<size_t>(x) * 3;
  }
  // Pixels outside the image are ignored by SetPixel and read as black.
  void SetPixel(int32_t x, int32_t y, ColourRef c) {
    if (!Contains(x, y)) return;
    uint8_t* p = &Bytes[Offset(x, y)];
    p[0] = static_cast<uint8_t>(ColourBlue(c));
    p[1] = static_cast<uint8_t>(ColourGreen(c));
    p[2] = static_cast<uint8_t>(ColourRed(c));
  }
  ColourRef GetPixel(int32_t x, int32_t y) const {
    if (!Contains(x, y)) return 0;
    const uint8_t* p = &Bytes[Offset(x, y)];
    return MakeColourRef(p[2], p[1], p[0]);
  }
};
