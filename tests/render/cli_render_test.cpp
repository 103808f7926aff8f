// kelvane-cli render, run as a separate process: one frame of a project in each mode as a BMP.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/files_fixtures.h"

namespace {

// Copies four bytes at offset `at` in host byte order. The BMP header fields it reads are
// little-endian, so the values match on a little-endian host. The caller must keep at + 4 within
// the vector.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Pixels of a 511 x 414 bottom-up 24-bit BMP whose blue, green, red equal the given bytes.
int32_t CountPixels(const std::vector<uint8_t>& bmp, uint8_t red, uint8_t green, uint8_t blue) {
  int32_t n = 0;
  for (int32_t row = 0; row < 414; ++row)
    for (int32_t x = 0; x < 511; ++x) {
      // Pixel data starts after the 54-byte header. Each row of 511 pixels takes 1533 bytes and is
      // padded to a multiple of four, giving 1536 bytes per row. Because every row is visited, the
      // bottom-up row order does not change the count.
      const uint8_t* p = bmp.data() + 54 + row * 1536 + x * 3;
      n += p[0] == blue && p[1] == green && p[2] == red;
    }
  return n;
}

// Non-black is taken as the whole picture, 511 * 414 = 211554 pixels, less the pixels whose three
// bytes are all zero.
int32_t CountNonBlack(const std::vector<uint8_t>& bmp) { return 511 * 414 - CountPixels(bmp, 0, 0, 0); }

// A project without a user object: the header alone, start-up light.
void WriteEmptyProject(const std::string& path) {
  // The header is 32 bytes: three light floats at offsets 0 to 11, zeros at 12 to 23, then the
  // size at 24 and the magic value at 28. No object records follow.
  std::vector<uint8_t> b(32, 0);
  const float light[3] = {255.0f, 206.5f, 1000.0f};
  const int32_t size = 32, magic = 14310;
  std::memcpy(b.data(), light, 12);
  std::memcpy(b.data() + 24, &size, 4);
  std::memcpy(b.data() + 28, &magic, 4);
  WriteBytes(path, b);
}

class RenderEachMode : public ::testing::TestWithParam<const char*> {};

TEST_P(RenderEachMode, WritesTheViewportAsA24BitBmp) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  const CliResult r = RunCli(folder, {"render", "s.kvx", "s.bmp", "--mode", GetParam()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> b = ReadBytes(folder.File("s.bmp"));
  // 54 header bytes plus 414 rows of 1536 bytes gives 54 + 635904 = 635958 bytes.
  ASSERT_EQ(b.size(), 635958u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), 635958u);
  // Offset 10 holds where the pixels begin, 18 and 22 hold width and height, and 28 holds bits per
  // pixel.
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 18), 511u);
  EXPECT_EQ(U32(b, 22), 414u);
  EXPECT_EQ(b[28], 24);
  // More than 1000 non-black pixels shows that the built object was actually drawn, not just a
  // black frame.
  EXPECT_GT(CountNonBlack(b), 1000);
}

TEST_P(RenderEachMode, EmptyProjectIsBlack) {
  ScratchFolder folder;
  WriteEmptyProject(folder.File("e.kvx"));
  const CliResult r = RunCli(folder, {"render", "e.kvx", "e.bmp", "--mode", GetParam()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> b = ReadBytes(folder.File("e.bmp"));
  ASSERT_EQ(b.size(), 635958u);
  EXPECT_EQ(CountNonBlack(b), 0);
}

// gtest parameter names may only contain letters, digits and underscores, so each '-' in a mode
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Modes, RenderEachMode,
                         ::testing::Values("wireframe-orthogonal", "wireframe-perspective", "flat",
                                           "gouraud", "phong"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The default render must equal the flat render byte for byte. It must hold neither the red
// highlight colour nor the 191 grey that the wireframe render draws more than 500 times.
TEST(CliRender, DefaultIsFlatWithoutOutline) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  ASSERT_EQ(RunCli(folder, {"render", "s.kvx", "default.bmp"}).status, 0);
  ASSERT_EQ(RunCli(folder, {"render", "s.kvx", "flat.bmp", "--mode", "flat"}).status, 0);
  ASSERT_EQ(RunCli(folder, {"render", "s.kvx", "wire.bmp", "--mode", "wireframe-perspective"}).status, 0);
  const std::vector<uint8_t> plain = ReadBytes(folder.File("default.bmp"));
  EXPECT_EQ(plain, ReadBytes(folder.File("flat.bmp")));
  EXPECT_EQ(CountPixels(plain, 255, 0, 0), 0);
  EXPECT_EQ(CountPixels(plain, 191, 191, 191), 0);
  EXPECT_GT(CountPixels(ReadBytes(folder.File("wire.bmp")), 191, 191, 191), 500);
}

TEST(CliRender, HighlightOutlinesTheObjectNumberedFromOneInRed) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  const CliResult r = RunCli(folder, {"render", "s.kvx", "h.bmp", "--highlight", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(CountPixels(ReadBytes(folder.File("h.bmp")), 255, 0, 0), 100);
}

TEST(CliRender, TakesTheLightFromTheProject) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  std::vector<uint8_t> project = ReadBytes(folder.File("s.kvx"));
  const float behind = -1000.0f;  // the light behind the white sphere: ambient everywhere we look
  // Offset 8 is the third light float, as laid out in WriteEmptyProject, so only the light's z
  // changes.
  std::memcpy(project.data() + 8, &behind, 4);
  WriteBytes(folder.File("dark.kvx"), project);
  ASSERT_EQ(RunCli(folder, {"render", "dark.kvx", "dark.bmp"}).status, 0);
  const std::vector<uint8_t> b = ReadBytes(folder.File("dark.bmp"));
  EXPECT_GT(CountPixels(b, 76, 76, 76), 1000);
  // Every non-black pixel must have the single colour 76, 76, 76, so no pixel gets any light
  // beyond that one level.
  EXPECT_EQ(CountNonBlack(b), CountPixels(b, 76, 76, 76));
}

// The pixels of a PNG file decoded by libpng as top-down red, green, blue bytes.
std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& file, uint32_t& width, uint32_t& height) {
  // libpng's simplified API needs the struct zeroed and its version set before reading.
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) return {};
  png.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE is computed after the format is set to RGB, so the buffer holds width * 3 bytes
  // per row. The row stride of 0 passed below asks for those rows packed tightly.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  // On any failure the function returns an empty vector and leaves width and height untouched, so
  // the pixel comparison then fails.
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return {};
  width = png.width;
  height = png.height;
  return rgb;
}

// The same pixels out of a 511 x 414 bottom-up BMP.
std::vector<uint8_t> BmpAsTopDownRgb(const std::vector<uint8_t>& bmp) {
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < 414; ++y)
    for (int32_t x = 0; x < 511; ++x) {
      // Row y of the top-down picture is BMP row 413 - y. Each BMP pixel is stored blue, green,
      // red, so the bytes are reversed into red, green, blue.
      const uint8_t* p = bmp.data() + 54 + (413 - y) * 1536 + x * 3;
      rgb.insert(rgb.end(), {p[2], p[1], p[0]});
    }
  return rgb;
}

class RenderPngEachMode : public ::testing::TestWithParam<const char*> {};

// A .png name gives a PNG that decodes to exactly the BMP's pixels; "--mode=X" is "--mode X".
TEST_P(RenderPngEachMode, DecodesToTheSamePixelsAsTheBmp) {
  ScratchFolder folder;
  // The project gets two objects, so that --highlight 2 names a real object.
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500#c08040", "1300@-150,60,-50~20,30,0"}).status, 0);
  const std::string mode = GetParam();
  ASSERT_EQ(RunCli(folder, {"render", "s.kvx", "s.bmp", "--mode", mode, "--highlight", "2"}).status, 0);
  // This call uses the upper-case .PNG extension and the --opt=value form. The picture must still
  // match the BMP made with the separate-value form.
  const CliResult r = RunCli(folder, {"render", "s.kvx", "s.PNG", "--mode=" + mode, "--highlight=2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> png = ReadBytes(folder.File("s.PNG"));
  ASSERT_GT(png.size(), 8u);
  // Checks the eight-byte PNG signature.
  EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = DecodePng(png, width, height);
  EXPECT_EQ(width, 511u);
  EXPECT_EQ(height, 414u);
  const std::vector<uint8_t> bmp = ReadBytes(folder.File("s.bmp"));
  ASSERT_EQ(bmp.size(), 635958u);
  EXPECT_GT(CountNonBlack(bmp), 1000);
  // EXPECT_TRUE over == reports only the expression, not two vectors of over 600000 bytes.
  EXPECT_TRUE(pixels == BmpAsTopDownRgb(bmp));
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderPngEachMode,
                         ::testing::Values("wireframe-orthogonal", "flat", "gouraud", "phong"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The name becomes the test name, args follow "render" on the command line, and message must
// appear somewhere in stderr.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class RenderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RenderErrors, ExitOneWithMessageAndNoImage) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  // Forty bytes of 7 serve as the BrokenProject input.
  WriteBytes(folder.File("bad.kvx"), std::vector<uint8_t>(40, 7));
  std::vector<std::string> args = {"render"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const CliResult r = RunCli(folder, args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // A failing render must leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(folder.File("o.bmp")));
  EXPECT_EQ(r.err.find("Unable to"), std::string::npos) << "the desktop's texts stay the desktop's";
}

// The highlight messages show that the project built from "1500" has objects numbered 1 to 2. So
// both 0 and 12 are out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderErrors,
    ::testing::Values(
        ErrorCase{"NoArguments", {}, "usage: kelvane-cli render"},
        ErrorCase{"OneArgument", {"s.kvx"}, "missing arguments"},
        ErrorCase{"ThreeFiles", {"s.kvx", "o.bmp", "x"}, "too many arguments"},
        ErrorCase{"UnknownMode", {"s.kvx", "o.bmp", "--mode", "cartoon"}, "unknown render mode"},
        ErrorCase{"ModeWithoutValue", {"s.kvx", "o.bmp", "--mode"}, "--mode needs a value"},
        ErrorCase{"UnknownOption", {"s.kvx", "o.bmp", "--size", "2"}, "unknown option"},
        ErrorCase{"HighlightNotANumber", {"s.kvx", "o.bmp", "--highlight", "x"}, "no object 'x'"},
        ErrorCase{"HighlightZero", {"s.kvx", "o.bmp", "--highlight=0"}, "no object 0: its objects are numbered 1 to 2"},
        ErrorCase{"HighlightAbsoluteIndex", {"s.kvx", "o.bmp", "--highlight", "12"}, "no object 12: its objects are numbered 1 to 2"},
        ErrorCase{"HighlightWithoutValue", {"s.kvx", "o.bmp", "--highlight"}, "--highlight needs a value"},
        ErrorCase{"HighlightEmptyAfterEquals", {"s.kvx", "o.bmp", "--highlight="}, "no object ''"},
        ErrorCase{"UnknownModeAfterEquals", {"s.kvx", "o.bmp", "--mode=cartoon"}, "unknown render mode 'cartoon'"},
        ErrorCase{"UnknownOptionWithEquals", {"s.kvx", "o.bmp", "--size=2"}, "unknown option '--size'"},
        ErrorCase{"JpegName", {"s.kvx", "o.jpg"}, "cannot write 'o.jpg': the name must end in .png or .bmp"},
        ErrorCase{"NameWithoutExtension", {"s.kvx", "o"}, "the name must end in .png or .bmp"},
        ErrorCase{"MissingProject", {"none.kvx", "o.bmp"}, "cannot read 'none.kvx': No such file or directory"},
        ErrorCase{"ProjectIsAFolder", {".", "o.bmp"}, "cannot read '.': Is a directory"},
        ErrorCase{"BrokenProject", {"bad.kvx", "o.bmp"}, "cannot open 'bad.kvx': not a Kelvane project"},
        ErrorCase{"PngIntoMissingFolder", {"s.kvx", "no/o.png"}, "cannot write 'no/o.png': No such file or directory"},
        ErrorCase{"BmpIntoMissingFolder", {"s.kvx", "no/o.bmp"}, "cannot write 'no/o.bmp': No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
