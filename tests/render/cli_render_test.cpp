// kelvane-cli render, run as a separate process: one frame of a project in each mode as a BMP.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/files_fixtures.h"

namespace {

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
      const uint8_t* p = bmp.data() + 54 + row * 1536 + x * 3;
      n += p[0] == blue && p[1] == green && p[2] == red;
    }
  return n;
}

int32_t CountNonBlack(const std::vector<uint8_t>& bmp) { return 511 * 414 - CountPixels(bmp, 0, 0, 0); }

// A project without a user object: the header alone, start-up light.
void WriteEmptyProject(const std::string& path) {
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
  ASSERT_EQ(b.size(), 635958u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), 635958u);
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 18), 511u);
  EXPECT_EQ(U32(b, 22), 414u);
  EXPECT_EQ(b[28], 24);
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

INSTANTIATE_TEST_SUITE_P(Modes, RenderEachMode,
                         ::testing::Values("wireframe-orthogonal", "wireframe-perspective", "flat",
                                           "gouraud", "phong"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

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

TEST(CliRender, HighlightOutlinesTheObjectInRed) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  const CliResult r = RunCli(folder, {"render", "s.kvx", "h.bmp", "--highlight", "12"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(CountPixels(ReadBytes(folder.File("h.bmp")), 255, 0, 0), 100);
}

TEST(CliRender, TakesTheLightFromTheProject) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  std::vector<uint8_t> project = ReadBytes(folder.File("s.kvx"));
  const float behind = -1000.0f;  // the light behind the white sphere: ambient everywhere we look
  std::memcpy(project.data() + 8, &behind, 4);
  WriteBytes(folder.File("dark.kvx"), project);
  ASSERT_EQ(RunCli(folder, {"render", "dark.kvx", "dark.bmp"}).status, 0);
  const std::vector<uint8_t> b = ReadBytes(folder.File("dark.bmp"));
  EXPECT_GT(CountPixels(b, 76, 76, 76), 1000);
  EXPECT_EQ(CountNonBlack(b), CountPixels(b, 76, 76, 76));
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class RenderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RenderErrors, ExitOneWithMessageAndNoImage) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1500"}).status, 0);
  WriteBytes(folder.File("bad.kvx"), std::vector<uint8_t>(40, 7));
  std::vector<std::string> args = {"render"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const CliResult r = RunCli(folder, args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("o.bmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderErrors,
    ::testing::Values(
        ErrorCase{"NoArguments", {}, "usage: kelvane-cli render"},
        ErrorCase{"OneArgument", {"s.kvx"}, "missing arguments"},
        ErrorCase{"ThreeFiles", {"s.kvx", "o.bmp", "x"}, "too many arguments"},
        ErrorCase{"UnknownMode", {"s.kvx", "o.bmp", "--mode", "cartoon"}, "unknown render mode"},
        ErrorCase{"ModeWithoutValue", {"s.kvx", "o.bmp", "--mode"}, "--mode needs a value"},
        ErrorCase{"UnknownOption", {"s.kvx", "o.bmp", "--size", "2"}, "unknown option"},
        ErrorCase{"HighlightNotANumber", {"s.kvx", "o.bmp", "--highlight", "x"}, "object index"},
        ErrorCase{"HighlightSystemObject", {"s.kvx", "o.bmp", "--highlight", "3"}, "no object 3"},
        ErrorCase{"HighlightBeyondObjects", {"s.kvx", "o.bmp", "--highlight", "99"}, "no object 99"},
        ErrorCase{"MissingProject", {"none.kvx", "o.bmp"}, "Unable to open the file you specified."},
        ErrorCase{"BrokenProject", {"bad.kvx", "o.bmp"}, "Unable to open the file you specified."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
