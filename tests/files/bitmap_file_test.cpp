/*
 * Checks the 24-bit BMP writer by writing into a ScratchFolder and reading the bytes back. It
 * checks the header fields at their byte offsets, the bottom-up blue-green-red pixel layout with
 * zeroed row padding, the row size for a range of widths, and failures that create no file or
 * leave an existing file as it was. U32At and U16At read fixed-width fields out of the byte
 * vector.
 */
#include "files/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "files_fixtures.h"

namespace {

// Copies the field out with memcpy instead of casting, so an offset that is not a multiple of 4 is
// still read correctly; the value is in host byte order.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

TEST(BitmapFileTest, Write_ViewportSizedImageHasTheStandardHeaders) {
  ScratchFolder folder;
  const std::string path = folder.File("view.bmp");
  ASSERT_EQ(1, WriteBitmapFile(Image(511, 414), path));
  const std::vector<uint8_t> b = ReadBytes(path);
  // 511 pixels × 3 bytes = 1533, rounded up to a multiple of 4 gives 1536 per row; 414 × 1536 =
  // 635904 pixel bytes, plus the 54 header bytes, gives 635958.
  ASSERT_EQ(635958u, b.size());
  EXPECT_EQ('B', b[0]);
  EXPECT_EQ('M', b[1]);
  EXPECT_EQ(635958u, U32At(b, 2));
  EXPECT_EQ(0u, U32At(b, 6));  // both reserved words
  // 54 is the 14-byte file header plus the 40-byte info header checked next, so the pixels start
  // right after the headers.
  EXPECT_EQ(54u, U32At(b, 10));
  EXPECT_EQ(40u, U32At(b, 14));
  EXPECT_EQ(511u, U32At(b, 18));
  // A positive height marks the rows as stored bottom up, which the pixel test relies on.
  EXPECT_EQ(414u, U32At(b, 22));
  EXPECT_EQ(1, U16At(b, 26));
  EXPECT_EQ(24, U16At(b, 28));
  // Compression 0 means uncompressed; the image size that follows is the 635904 pixel bytes worked
  // out above.
  EXPECT_EQ(0u, U32At(b, 30));
  EXPECT_EQ(635904u, U32At(b, 34));
  // The resolution and palette-count fields are all written as zero.
  for (size_t at : {38, 42, 46, 50}) EXPECT_EQ(0u, U32At(b, at)) << "offset " << at;
}

TEST(BitmapFileTest, Write_StoresPixelsBottomUpInBlueGreenRedWithZeroPadding) {
  Image image(511, 414);
  image.SetPixel(0, 0, MakeColourRef(10, 20, 30));       // top left
  image.SetPixel(510, 413, MakeColourRef(40, 50, 60));   // bottom right
  image.SetPixel(3, 412, MakeColourRef(70, 80, 90));     // second row from the bottom
  // Whatever the image holds in its padding, the file's padding is zero.
  for (int32_t row = 0; row < image.Height; ++row)
    std::memset(&image.Bytes[static_cast<size_t>(row) * image.Stride + 1533], 0xEE, 3);
  ScratchFolder folder;
  const std::string path = folder.File("view.bmp");
  ASSERT_EQ(1, WriteBitmapFile(image, path));
  const std::vector<uint8_t> b = ReadBytes(path);
  const size_t row = 1536;
  // Image row 0 is the last row stored in the file: 54 + 413 × 1536.
  const size_t top = 54 + 413 * row;
  // MakeColourRef(10, 20, 30) is stored reversed, as 30 20 10.
  EXPECT_EQ((std::vector<uint8_t>{30, 20, 10}), std::vector<uint8_t>(b.begin() + top, b.begin() + top + 3));
  // Pixel (510, 413) sits in the first stored row, at column offset 510 × 3 = 1530.
  const size_t bottomRight = 54 + 510 * 3;
  EXPECT_EQ((std::vector<uint8_t>{60, 50, 40}),
            std::vector<uint8_t>(b.begin() + bottomRight, b.begin() + bottomRight + 3));
  // Pixel (3, 412) is in the second stored row, 3 × 3 = 9 bytes in.
  const size_t second = 54 + row + 9;
  EXPECT_EQ((std::vector<uint8_t>{90, 80, 70}), std::vector<uint8_t>(b.begin() + second, b.begin() + second + 3));
  for (size_t r = 0; r < 414; ++r)
    for (size_t k = 1533; k < row; ++k) ASSERT_EQ(0, b[54 + r * row + k]) << "row " << r;
}

struct RowCase {
  int32_t width, height;
  int32_t rowSize;
};

class BitmapRowTest : public ::testing::TestWithParam<RowCase> {};

// The row size is width × 3 rounded up to a multiple of 4: width 5 gives 15, then 16; width 4
// gives exactly 12.
TEST_P(BitmapRowTest, Write_PadsEachRowToAMultipleOfFour) {
  const RowCase c = GetParam();
  EXPECT_EQ(c.rowSize, BitmapRowSize(c.width));
  ScratchFolder folder;
  ASSERT_EQ(1, WriteBitmapFile(Image(c.width, c.height), folder.File("x.bmp")));
  const std::vector<uint8_t> b = ReadBytes(folder.File("x.bmp"));
  // The file size is 54 + rowSize × height, and the size field at offset 34 must agree with it.
  EXPECT_EQ(static_cast<size_t>(54 + c.rowSize * c.height), b.size());
  EXPECT_EQ(static_cast<uint32_t>(c.rowSize * c.height), U32At(b, 34));
}

INSTANTIATE_TEST_SUITE_P(Widths, BitmapRowTest,
                         ::testing::Values(RowCase{1, 1, 4}, RowCase{2, 3, 8}, RowCase{3, 2, 12},
                                           RowCase{4, 1, 12}, RowCase{5, 1, 16},
                                           RowCase{100, 7, 300}, RowCase{511, 414, 1536}));

// A default Image has no pixels; the writer returns 0 before creating any file.
TEST(BitmapFileTest, Write_EmptyImageFailsAndCreatesNothing) {
  ScratchFolder folder;
  EXPECT_EQ(0, WriteBitmapFile(Image(), folder.File("x.bmp")));
  EXPECT_TRUE(folder.Entries().empty());
}

TEST(BitmapFileTest, Write_IntoAMissingFolderFailsAndAnExistingFileSurvivesAFailure) {
  ScratchFolder folder;
  // The writer does not create the missing subfolder; it returns 0.
  EXPECT_EQ(0, WriteBitmapFile(Image(2, 2), folder.File("missing/x.bmp")));
  const std::string path = folder.File("x.bmp");
  WriteBytes(path, {1, 2});
  // The rejected empty image must leave the old two bytes untouched, so the path is not truncated
  // before the check.
  EXPECT_EQ(0, WriteBitmapFile(Image(), path));
  EXPECT_EQ((std::vector<uint8_t>{1, 2}), ReadBytes(path));
}

}  // namespace
