// kelvane-cli render --view YAW,PITCH[,ZOOM]: the project seen from a turned view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files_fixtures.h"

namespace {

// Blue, green, red of the viewport pixel (x, y) of a 511 x 414 bottom-up BMP.
std::vector<uint8_t> PixelAt(const std::vector<uint8_t>& bmp, int32_t x, int32_t y) {
  const uint8_t* p = bmp.data() + 54 + (413 - y) * 1536 + x * 3;
  return {p[0], p[1], p[2]};
}

TEST(CliRenderView, HomeViewGivesTheSamePictureAsNoView) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1300"}).status, 0);
  ASSERT_EQ(RunCli(folder, {"render", "s.kvx", "plain.bmp", "--mode", "phong"}).status, 0);
  const CliResult r =
      RunCli(folder, {"render", "s.kvx", "home.bmp", "--mode", "phong", "--view", "0,0,1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(folder.File("plain.bmp")), ReadBytes(folder.File("home.bmp")));
}

TEST(CliRenderView, TurnedViewShowsTheSideItTurnsTo) {
  // The cube sits at x = 75 (left of the centre); turned 90 degrees to the right its left side
  // faces the viewer and it lies in front of the centre, coloured by the side's ambient light.
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1300"}).status, 0);
  ASSERT_EQ(RunCli(folder, {"render", "s.kvx", "home.bmp"}).status, 0);
  const CliResult r = RunCli(folder, {"render", "s.kvx", "side.bmp", "--view", "90,0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> home = ReadBytes(folder.File("home.bmp"));
  const std::vector<uint8_t> side = ReadBytes(folder.File("side.bmp"));
  EXPECT_EQ(PixelAt(home, 255, 207), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_NE(PixelAt(side, 255, 207), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_NE(home, side);
  ASSERT_EQ(RunCli(folder, {"render", "s.kvx", "near.bmp", "--view", "0,0,2"}).status, 0);
  EXPECT_NE(ReadBytes(folder.File("near.bmp")), home);
}

class CliRenderBadView : public ::testing::TestWithParam<const char*> {};

TEST_P(CliRenderBadView, ExitsOneWithTheViewMessage) {
  ScratchFolder folder;
  ASSERT_EQ(RunCli(folder, {"build", "s.kvx", "1300"}).status, 0);
  const CliResult r = RunCli(folder, {"render", "s.kvx", "o.bmp", "--view", GetParam()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--view needs YAW,PITCH[,ZOOM]"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("o.bmp")));
}

INSTANTIATE_TEST_SUITE_P(Values, CliRenderBadView,
                         ::testing::Values("90", "90,", "a,b", "1,2,3,4", "1,2,0.05", "1,2,11",
                                           "1;2", "nan,0"));

}  // namespace
