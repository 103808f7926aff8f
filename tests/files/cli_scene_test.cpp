// kelvane-cli build, info and export-obj, run as a separate process the way users run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/resources.h"
#include "files_fixtures.h"

namespace {

const char* const kOpenFailed =
    "Unable to open the file you specified. The file may not be a valid Kelvane Project or the file "
    "may be corrupted.";
const char* const kSaveFailed =
    "Unable to save file. There may not be enough free disk space or the destination drive may be "
    "write-protected.";

int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
float FloatAt(const std::vector<uint8_t>& b, size_t at) {
  float v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(CliSceneTest, Build_OneSphereWritesTheStartUpLightAndItsRecords) {
  ScratchFolder folder;
  const CliResult r = RunCli(folder, {"build", "s.kvx", "1500"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  const std::vector<uint8_t> b = ReadBytes(folder.File("s.kvx"));
  ASSERT_EQ(31560u, b.size());
  EXPECT_EQ(255.0f, FloatAt(b, 0));
  EXPECT_EQ(206.5f, FloatAt(b, 4));
  EXPECT_EQ(1000.0f, FloatAt(b, 8));
  EXPECT_EQ(288, IntAt(b, 12));
  EXPECT_EQ(2, IntAt(b, 16));
  EXPECT_EQ(266, IntAt(b, 20));
  EXPECT_EQ(31560, IntAt(b, 24));
  EXPECT_EQ(14310, IntAt(b, 28));
}

TEST(CliSceneTest, ExportObj_SphereGivesItsVerticesOnTheRadiusAndOneGroupOfFaces) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "s.kvx", "1500"}).status);
  const CliResult r = RunCli(folder, {"export-obj", "s.kvx", "s.obj"});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string text = ReadText(folder.File("s.obj"));
  std::istringstream lines(text);
  std::string line;
  int vertices = 0, faces = 0;
  std::vector<std::string> groups;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty()) << "every line ends in CR LF";
    ASSERT_EQ('\r', line.back());
    line.pop_back();
    if (line.rfind("v  ", 0) == 0) {
      float x, y, z;
      ASSERT_EQ(3, std::sscanf(line.c_str(), "v %f %f %f", &x, &y, &z));
      EXPECT_NEAR(50.0, std::hypot(x - 75.0, y - 206.5, z), 1e-3) << line;
      ++vertices;
    } else if (line.rfind("f  ", 0) == 0) {
      ++faces;
    } else if (line.rfind("g ", 0) == 0) {
      groups.push_back(line);
    }
  }
  EXPECT_EQ(266, vertices);
  EXPECT_EQ(288, faces);
  EXPECT_EQ(std::vector<std::string>{"g 1"}, groups);
}

TEST(CliSceneTest, Info_SummarisesCountsLightAndObjectsWithAbsoluteIndices) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "s.kvx", "1500"}).status);
  const CliResult r = RunCli(folder, {"info", "s.kvx"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.out.find("{\"polygons\":288,\"objects\":2,\"vertices\":266,"
                           "\"light\":[255,206.5,1000],\"objectList\":["
                           "{\"index\":12,\"kind\":200,\"group\":0,\"closed\":1,"
                           "\"centre\":[75,206.5,0],\"axisB\":[0,1,0],\"axisC\":[0,0,1],"
                           "\"polygons\":[133,420],\"vertices\":[183,448]},"
                           "{\"index\":13,\"kind\":202,\"group\":0,\"closed\":0,\"centre\":["))
      << r.out;
  EXPECT_NE(std::string::npos,
            r.out.find("\"axisB\":[0,1,0],\"axisC\":[0,0,1],\"polygons\":[133,420],"
                       "\"vertices\":[183,448]}]}\n"))
      << r.out;
}

TEST(CliSceneTest, Info_JointIsAGroupOfThreeMembersEndingInItsLink) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "j.kvx", "1300", "900"}).status);
  const CliResult r = RunCli(folder, {"info", "j.kvx"});
  ASSERT_EQ(0, r.status) << r.err;
  // Cube 12, joint group 13 with members 14..16 (the last one the movable link), all-objects 17.
  EXPECT_NE(std::string::npos, r.out.find("\"objects\":6,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":13,\"kind\":201,\"group\":0,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":14,\"kind\":200,\"group\":13,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":15,\"kind\":200,\"group\":13,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":16,\"kind\":203,\"group\":13,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":17,\"kind\":202,\"group\":0,")) << r.out;
}

TEST(CliSceneTest, AllThirtyPrimitivesBuildInOneSceneAndExportEveryMesh) {
  ScratchFolder folder;
  std::vector<std::string> args = {"build", "all.kvx"};
  for (const char* id : {"700", "701", "702", "800", "801", "802", "804", "900", "901", "1001",
                         "1002", "1003", "1100", "1101", "1102", "1103", "1200", "1201", "1300",
                         "1301", "1302", "1303", "1400", "1401", "1402", "1403", "1500", "1600",
                         "1601", "1602"})
    args.push_back(id);
  ASSERT_EQ(0, RunCli(folder, args).status);
  // 28 single primitives, two joints of a group and three members each, the all-objects container.
  const CliResult info = RunCli(folder, {"info", "all.kvx"});
  ASSERT_EQ(0, info.status) << info.err;
  EXPECT_NE(std::string::npos, info.out.find("\"objects\":37,")) << info.out.substr(0, 80);
  ASSERT_EQ(0, RunCli(folder, {"export-obj", "all.kvx", "all.obj"}).status);
  const std::string text = ReadText(folder.File("all.obj"));
  size_t groups = 0;
  for (size_t at = text.find("\r\ng "); at != std::string::npos; at = text.find("\r\ng ", at + 1))
    ++groups;
  EXPECT_EQ(34u, groups);  // the two group records and the container write nothing
}

// Each failing command: its exit status, what stderr must contain, and no file it should not make.
struct CliErrorCase {
  const char* name;
  std::vector<std::string> args;
  std::string stderrText;
  const char* mustNotExist;
};
void PrintTo(const CliErrorCase& c, std::ostream* os) { *os << c.name; }

class CliSceneErrorTest : public ::testing::TestWithParam<CliErrorCase> {};

TEST_P(CliSceneErrorTest, FailsWithExitStatusOneAndAMessage) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "good.kvx", "1500"}).status);
  WriteBytes(folder.File("picture.bmp"), std::vector<uint8_t>(100, 'B'));
  const CliErrorCase& c = GetParam();
  const CliResult r = RunCli(folder, c.args);
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find(c.stderrText)) << r.err;
  EXPECT_EQ("", r.out);
  if (c.mustNotExist != nullptr) {
    EXPECT_FALSE(std::filesystem::exists(folder.File(c.mustNotExist)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSceneErrorTest,
    ::testing::Values(
        CliErrorCase{"BuildUnknownId", {"build", "x.kvx", "1500", "9999"}, "unknown primitive id '9999'", "x.kvx"},
        CliErrorCase{"BuildIdNotANumber", {"build", "x.kvx", "15OO"}, "unknown primitive id", "x.kvx"},
        CliErrorCase{"BuildWithoutIds", {"build", "x.kvx"}, "usage: kelvane-cli build", "x.kvx"},
        CliErrorCase{"BuildIntoMissingFolder", {"build", "no/x.kvx", "1500"}, kSaveFailed, nullptr},
        CliErrorCase{"InfoMissingFile", {"info", "absent.kvx"}, kOpenFailed, nullptr},
        CliErrorCase{"InfoNotAProject", {"info", "picture.bmp"}, kOpenFailed, nullptr},
        CliErrorCase{"InfoWithoutFile", {"info"}, "usage: kelvane-cli info", nullptr},
        CliErrorCase{"ExportNotAProject", {"export-obj", "picture.bmp", "x.obj"}, kOpenFailed, "x.obj"},
        CliErrorCase{"ExportIntoMissingFolder", {"export-obj", "good.kvx", "no/x.obj"}, kSaveFailed, nullptr},
        CliErrorCase{"ExportWithoutTarget", {"export-obj", "good.kvx"}, "usage: kelvane-cli export-obj", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverflowCase {
  const char* Name;
  int32_t Spheres;  // spheres of 288 polygons before the last id
  const char* Last;
};

class CliBuildOverflow : public ::testing::TestWithParam<OverflowCase> {};

// 51 spheres leave 180 polygons behind the 132 prefix polygons: a 52nd sphere or a Softest Cube
// (200 polygons) would be cut short. The build refuses it whole and writes no file at all.
TEST_P(CliBuildOverflow, APrimitiveThatDoesNotFitWholeFailsAndWritesNothing) {
  ScratchFolder folder;
  std::vector<std::string> args = {"build", "fits.kvx"};
  args.insert(args.end(), GetParam().Spheres, "1500");
  ASSERT_EQ(0, RunCli(folder, args).status);
  args[1] = "over.kvx";
  args.push_back(GetParam().Last);
  const CliResult r = RunCli(folder, args);
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find(SceneFullMessage)) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("over.kvx")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBuildOverflow,
    ::testing::Values(OverflowCase{"FiftySecondSphere", 51, "1500"},
                      OverflowCase{"SoftestCubeAfter51Spheres", 51, "1303"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CliSceneTest, HelpOfEachCommandPrintsItsUsage) {
  ScratchFolder folder;
  for (const char* command : {"build", "info", "export-obj"}) {
    const CliResult r = RunCli(folder, {command, "--help"});
    EXPECT_EQ(0, r.status) << command;
    EXPECT_EQ(0u, r.out.find(std::string("usage: kelvane-cli ") + command)) << r.out;
  }
}

}  // namespace
