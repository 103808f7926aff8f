// Image drawing: one-pixel lines that leave out their last point, alternate-rule polygons with
// their outline, rectangles and block copies, all clipped to the picture.
#include <gtest/gtest.h>

#include <cmath>

#include "render/draw.h"
#include "render/image.h"

namespace {

constexpr ColourRef White = MakeColourRef(255, 255, 255);

// Counts every pixel whose value is not 0, the value an untouched Image pixel reads back in these
// tests.
int32_t CountSet(const Image& image) {
  int32_t n = 0;
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x) n += image.GetPixel(x, y) != 0;
  return n;
}

TEST(Polyline, LeavesOutTheLastPoint) {
  Image image(20, 10);
  const PixelPoint line[2] = {{0, 0}, {5, 0}};
  Polyline(image, line, 2, White);
  // The line covers x = 0 to 4, which is five pixels, and the end point (5, 0) is left out.
  EXPECT_EQ(CountSet(image), 5);
  EXPECT_EQ(image.GetPixel(4, 0), White);
  EXPECT_EQ(image.GetPixel(5, 0), 0u);
}

TEST(Polyline, ClosedOutlineCoversEveryCorner) {
  Image image(20, 20);
  const PixelPoint square[5] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
  Polyline(image, square, 5, White);
  // Each side is 10 long and drawn without its end point, giving 4 * 10 = 40 pixels. Every corner
  // is still set as the start of the next side.
  EXPECT_EQ(CountSet(image), 40);
  for (const PixelPoint& p : square) EXPECT_EQ(image.GetPixel(p.x, p.y), White);
}

TEST(Polyline, SteppedDiagonalRoundsToNearestRow) {
  Image image(10, 10);
  const PixelPoint line[2] = {{0, 0}, {4, 2}};
  Polyline(image, line, 2, White);
  // For the slope 2/4, y is 0.5 at x = 1 and 1.5 at x = 3, and both round up. Together with x = 0
  // and 2 that gives four pixels before the excluded end.
  EXPECT_EQ(CountSet(image), 4);
  EXPECT_EQ(image.GetPixel(0, 0), White);
  EXPECT_EQ(image.GetPixel(1, 1), White);
  EXPECT_EQ(image.GetPixel(2, 1), White);
  EXPECT_EQ(image.GetPixel(3, 2), White);
}

TEST(Polyline, FarEndPointsAreClippedNotWalked) {
  Image image(50, 10);
  const PixelPoint across[2] = {{-100000000, 5}, {100000000, 5}};
  Polyline(image, across, 2, White);
  EXPECT_EQ(CountSet(image), 50);
  const PixelPoint steep[2] = {{25, -100000000}, {26, 100000000}};
  Polyline(image, steep, 2, White);
  // The steep line keeps to column 25 or 26 over the 10 visible rows. A line walked over 2e8
  // points would take far longer than clipping it.
  EXPECT_EQ(CountSet(image), 50 + 9);  // row 5 already set
}

TEST(Polygon, FillsInteriorAndOutlineInOneColour) {
  Image image(30, 30);
  const PixelPoint triangle[3] = {{5, 5}, {25, 5}, {5, 25}};
  Polygon(image, triangle, 3, White);
  EXPECT_EQ(image.GetPixel(10, 10), White);
  EXPECT_EQ(image.GetPixel(25, 5), White);  // corners and edges belong to the outline
  EXPECT_EQ(image.GetPixel(5, 25), White);
  // (20, 20) lies past the hypotenuse, since 20 + 20 is more than 5 + 25.
  EXPECT_EQ(image.GetPixel(20, 20), 0u);
  // Row y from 5 to 25 has 26 - y pixels including the outline, so the total is 21 + 20 + ... + 1
  // = 231.
  EXPECT_EQ(CountSet(image), 21 * 22 / 2);
}

TEST(Polygon, AlternateRuleLeavesDoublyCoveredRegionEmpty) {
  Image image(100, 100);
  // Five-pointed star drawn through every second tip: its centre pentagon is covered twice.
  PixelPoint star[5];
  for (int i = 0; i < 5; ++i) {
    // Stepping 144 degrees joins each tip to the tip after next.
    const double a = (90 + 144.0 * i) * 3.14159265358979 / 180;
    star[i] = {static_cast<int32_t>(50 + 45 * std::cos(a)), static_cast<int32_t>(50 - 45 * std::sin(a))};
  }
  Polygon(image, star, 5, White);
  EXPECT_EQ(image.GetPixel(50, 52), 0u);
  EXPECT_EQ(image.GetPixel(50, 15), White);  // inside the top tip
}

TEST(FillRect, RightAndBottomExcludedAndClipped) {
  Image image(10, 10);
  FillRect(image, -5, -5, 3, 2, White);
  // Covers x from -5 to 2 and y from -5 to 1. Clipped to the image that leaves 3 * 2 = 6 pixels.
  EXPECT_EQ(CountSet(image), 6);
  EXPECT_EQ(image.GetPixel(2, 1), White);
  EXPECT_EQ(image.GetPixel(3, 1), 0u);
}

TEST(Blit, CopiesClippedBlock) {
  Image src(4, 4), dst(6, 6);
  FillRect(src, 0, 0, 4, 4, White);
  src.SetPixel(0, 0, MakeColourRef(1, 2, 3));
  // The block would cover x from -1 to 2 and y from 4 to 7. Clipped it covers 3 columns by 2 rows,
  // and (0, 4) receives the white src(1, 0).
  Blit(dst, -1, 4, src, 0, 0, 4, 4);
  EXPECT_EQ(CountSet(dst), 3 * 2);
  EXPECT_EQ(dst.GetPixel(0, 4), White);
  Blit(dst, 0, 0, src, 0, 0, 1, 1);
  EXPECT_EQ(dst.GetPixel(0, 0), MakeColourRef(1, 2, 3));
}

}  // namespace
