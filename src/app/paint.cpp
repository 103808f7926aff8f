/*
 * Draws into an Image: filled circles, straight lines through Polyline, and text in a built-in
 * bitmap font. Text is drawn glyph by glyph from a lookup of character patterns. TextWidth uses
 * the same advance rule as DrawText, so a width measured at scale 1 matches where the pen ends up.
 */
#include "app/paint.h"

#include <algorithm>
#include <cmath>

#include "render/draw.h"

void FillCircle(Image& img, float cx, float cy, float radius, ColourRef c) {
  // The box runs from floor to ceil of the edges, and a pixel is set when its centre lies within
  // the radius. With centre (2, 2) and radius 1, pixel (1, 1) has its centre at (1.5, 1.5), a
  // squared distance of 0.5, and is set; pixel (3, 3), centred at (3.5, 3.5), gives 4.5 and is
  // not.
  const int32_t top = static_cast<int32_t>(std::floor(cy - radius));
  const int32_t bottom = static_cast<int32_t>(std::ceil(cy + radius));
  const int32_t left = static_cast<int32_t>(std::floor(cx - radius));
  const int32_t right = static_cast<int32_t>(std::ceil(cx + radius));
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      const float ddx = static_cast<float>(x) + 0.5f - cx;
      const float ddy = static_cast<float>(y) + 0.5f - cy;
      if (ddx * ddx + ddy * ddy <= radius * radius) img.SetPixel(x, y, c);
    }
  }
}

void DrawLine(Image& img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, ColourRef c) {
  const PixelPoint points[2] = {{x0, y0}, {x1, y1}};
  Polyline(img, points, 2, c);
}

// [SECTION] Built-in font
// Glyphs are up to 5 columns wide and 11 rows tall ('#' = ink); the advance is the glyph's width
// plus one column of space. Rows 0..1 are above the capitals, 2..8 the capital height, 9..10 the
// descenders.
namespace {

// Rows holds FontCellHeight strings, one per row. A row may be shorter than the glyph or empty,
// and its missing columns are blank.
struct Glyph {
  char Code;
  const char* Rows[FontCellHeight];
};

constexpr Glyph kGlyphs[] = {
    {' ', {"", "", "", "", "", "", "", "", "", "", ""}},
    {'-', {"", "", "", "", "", "###", "", "", "", "", ""}},
    {'.', {"", "", "", "", "", "", "", "", "#", "", ""}},
    {'3', {"", "", "####", "   #", "  # ", " ## ", "   #", "#  #", " ## ", "", ""}},
    {'A', {"", "", " ## ", "#  #", "#  #", "####", "#  #", "#  #", "#  #", "", ""}},
    {'B', {"", "", "### ", "#  #", "#  #", "### ", "#  #", "#  #", "### ", "", ""}},
    {'C', {"", "", " ## ", "#  #", "#   ", "#   ", "#   ", "#  #", " ## ", "", ""}},
    {'D', {"", "", "### ", "#  #", "#  #", "#  #", "#  #", "#  #", "### ", "", ""}},
    {'E', {"", "", "####", "#   ", "#   ", "### ", "#   ", "#   ", "####", "", ""}},
    {'I', {"", "", "###", " # ", " # ", " # ", " # ", " # ", "###", "", ""}},
    {'K', {"", "", "#  #", "# # ", "##  ", "##  ", "# # ", "#  #", "#  #", "", ""}},
    {'L', {"", "", "#   ", "#   ", "#   ", "#   ", "#   ", "#   ", "####", "", ""}},
    {'P', {"", "", "### ", "#  #", "#  #", "### ", "#   ", "#   ", "#   ", "", ""}},
    {'R', {"", "", "### ", "#  #", "#  #", "### ", "# # ", "#  #", "#  #", "", ""}},
    {'S', {"", "", " ###", "#   ", "#   ", " ## ", "   #", "   #", "### ", "", ""}},
    {'T', {"", "", "#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "", ""}},
    {'U', {"", "", "#  #", "#  #", "#  #", "#  #", "#  #", "#  #", " ## ", "", ""}},
    {'a', {"", "", "", "", " ## ", "   #", " ###", "#  #", " ###", "", ""}},
    {'c', {"", "", "", "", " ## ", "#   ", "#   ", "#   ", " ## ", "", ""}},
    {'d', {"", "", "   #", "   #", " ###", "#  #", "#  #", "#  #", " ###", "", ""}},
    {'e', {"", "", "", "", " ## ", "#  #", "####", "#   ", " ## ", "", ""}},
    {'f', {"", "", " ##", "#  ", "###", "#  ", "#  ", "#  ", "#  ", "", ""}},
    {'g', {"", "", "", "", " ###", "#  #", "#  #", "#  #", " ###", "   #", " ## "}},
    {'h', {"", "", "#   ", "#   ", "### ", "#  #", "#  #", "#  #", "#  #", "", ""}},
    {'i', {"", "", "#", "", "#", "#", "#", "#", "#", "", ""}},
    {'k', {"", "", "#   ", "#   ", "#  #", "# # ", "##  ", "# # ", "#  #", "", ""}},
    {'l', {"", "", "#", "#", "#", "#", "#", "#", "#", "", ""}},
    {'m', {"", "", "", "", "## # ", "# # #", "# # #", "# # #", "# # #", "", ""}},
    {'n', {"", "", "", "", "### ", "#  #", "#  #", "#  #", "#  #", "", ""}},
    {'o', {"", "", "", "", " ## ", "#  #", "#  #", "#  #", " ## ", "", ""}},
    {'p', {"", "", "", "", "### ", "#  #", "#  #", "#  #", "### ", "#   ", "#   "}},
    {'r', {"", "", "", "", "# #", "## ", "#  ", "#  ", "#  ", "", ""}},
    {'s', {"", "", "", "", " ###", "#   ", " ## ", "   #", "### ", "", ""}},
    {'t', {"", "", " # ", " # ", "###", " # ", " # ", " # ", "  #", "", ""}},
    {'u', {"", "", "", "", "#  #", "#  #", "#  #", "#  #", " ###", "", ""}},
    {'v', {"", "", "", "", "# #", "# #", "# #", "# #", " # ", "", ""}},
    {'y', {"", "", "", "", "#  #", "#  #", "#  #", "#  #", " ###", "   #", " ## "}},
};

// A linear search over the table; a character without a row gives nullptr.
const Glyph* FindGlyph(char code) {
  for (const Glyph& g : kGlyphs)
    if (g.Code == code) return &g;
  return nullptr;
}

// Columns a glyph occupies: its widest row (a blank glyph is as wide as a space).
int32_t GlyphWidth(const Glyph* g) {
  // A character with no glyph draws nothing but still advances as if three columns wide. The
  // space's rows are all empty, so its width of 2 is set here rather than measured.
  if (g == nullptr) return 3;
  int32_t width = 0;
  for (const char* row : g->Rows) width = std::max(width, static_cast<int32_t>(std::string_view(row).size()));
  return g->Code == ' ' ? 2 : width;
}

}  // namespace

int32_t TextWidth(std::string_view text) {
  int32_t width = 0;
  // Counts columns at scale 1, each glyph plus its one column of space: "Ae" is (4 + 1) + (4 + 1)
  // = 10.
  for (char ch : text) width += GlyphWidth(FindGlyph(ch)) + 1;
  return width;
}

int32_t DrawText(Image& img, int32_t x, int32_t y, std::string_view text, ColourRef c,
                 int32_t scale) {
  for (char ch : text) {
    const Glyph* g = FindGlyph(ch);
    if (g != nullptr) {
      for (int32_t row = 0; row < FontCellHeight; ++row) {
        const std::string_view bits = g->Rows[row];
        // Each '#' becomes a scale-by-scale square at the cell's column and row times scale; any
        // other character in a row is blank.
        for (size_t col = 0; col < bits.size(); ++col) {
          if (bits[col] != '#') continue;
          const int32_t px = x + static_cast<int32_t>(col) * scale, py = y + row * scale;
          FillRect(img, px, py, px + scale, py + scale, c);
        }
      }
    }
    // The advance is applied even for a missing glyph. The returned x is the pen position after
    // the last glyph, e.g. x + 10 after "A" at scale 2.
    x += (GlyphWidth(g) + 1) * scale;
  }
  return x;
}
