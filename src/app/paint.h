// Drawing steps the panel artwork and the status label need beyond render/draw.h: filled circles,
// single line segments and a tiny built-in bitmap font.
//
// Coordinates are top-down pixels of the target image; everything outside the image is clipped.
#pragma once

#include <cstdint>
#include <string_view>

#include "render/image.h"

// Fills every pixel whose centre lies within `radius` of (cx, cy).
void FillCircle(Image& img, float cx, float cy, float radius, ColourRef c);
// A one-pixel line from (x0, y0) towards (x1, y1), the last point excluded.
void DrawLine(Image& img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, ColourRef c);

// Height of the built-in font's cell in pixels: 2 rows above the capitals, 7 rows of capitals,
// 2 rows of descenders.
constexpr int32_t FontCellHeight = 11;
// Draws `text` with the built-in proportional font, the cell's top-left corner at (x, y), scaled
// by a whole factor. Returns the x just after the last glyph.
int32_t DrawText(Image& img, int32_t x, int32_t y, std::string_view text, ColourRef c,
                 int32_t scale = 1);
// The width in pixels `text` takes at scale 1.
int32_t TextWidth(std::string_view text);
