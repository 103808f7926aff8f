// kelvane-cli build, info and export-obj, run as a separate process the way users run it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/resources.h"
#include "files_fixtures.h"

namespace {

// Copies four bytes starting at byte offset `at` into an int32_t in host byte order; memcpy avoids
// any alignment requirement, but the caller must know that at + 4 is within the buffer, which the
// tests ensure by asserting the size first.
int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
// Same as IntAt but reinterprets the four bytes as a float, so the exact stored value is compared
// and not a rounded one.
float FloatAt(const std::vector<uint8_t>& b, size_t at) {
  float v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Builds a scene holding one sphere (id 1500) and checks the fixed-position header fields of the
// written project file.
TEST(CliSceneTest, Build_OneSphereWritesTheStartUpLightAndItsRecords) {
  ScratchFolder folder;
  const CliResult r = RunCli(folder, {"build", "s.kvx", "1500"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  const std::vector<uint8_t> b = ReadBytes(folder.File("s.kvx"));
  // The size is asserted before any read so that IntAt and FloatAt below stay inside the buffer;
  // ASSERT stops the test if it differs.
  ASSERT_EQ(31560u, b.size());
  // The three floats at offsets 0, 4 and 8 are the light position that info reports as
  // [255,206.5,1000].
  EXPECT_EQ(255.0f, FloatAt(b, 0));
  EXPECT_EQ(206.5f, FloatAt(b, 4));
  EXPECT_EQ(1000.0f, FloatAt(b, 8));
  // Offsets 12, 16 and 20 hold the counts that info prints as polygons 288, objects 2 (the sphere
  // and the all-objects container) and vertices 266.
  EXPECT_EQ(288, IntAt(b, 12));
  EXPECT_EQ(2, IntAt(b, 16));
  EXPECT_EQ(266, IntAt(b, 20));
  // The int at offset 24 equals the whole file length asserted above, 31560.
  EXPECT_EQ(31560, IntAt(b, 24));
  EXPECT_EQ(14310, IntAt(b, 28));
}

// Exports the one-sphere scene to OBJ and checks line endings, the position of every vertex and
// the face and group counts.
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
    // std::getline strips only the LF, so a CR must remain at the end; checking for empty first
    // keeps line.back() from being called on an empty string.
    ASSERT_FALSE(line.empty()) << "every line ends in CR LF";
    ASSERT_EQ('\r', line.back());
    line.pop_back();
    // rfind(prefix, 0) == 0 is a starts-with test; the prefix has two spaces, so only lines
    // written as "v" followed by two spaces are counted, while the sscanf format accepts any
    // whitespace.
    if (line.rfind("v  ", 0) == 0) {
      float x, y, z;
      ASSERT_EQ(3, std::sscanf(line.c_str(), "v %f %f %f", &x, &y, &z));
      // Three-argument std::hypot gives the distance from the sphere's centre (75, 206.5, 0),
      // which info reports; every vertex must lie 50 from it within 1e-3.
      EXPECT_NEAR(50.0, std::hypot(x - 75.0, y - 206.5, z), 1e-3) << line;
      ++vertices;
    } else if (line.rfind("f  ", 0) == 0) {
      ++faces;
    } else if (line.rfind("g ", 0) == 0) {
      groups.push_back(line);
    }
  }
  // These counts equal the vertex and polygon counts in the file header, 266 and 288.
  EXPECT_EQ(266, vertices);
  EXPECT_EQ(288, faces);
  // Only object number 1 writes a group line; the all-objects container adds none.
  EXPECT_EQ(std::vector<std::string>{"g 1"}, groups);
}

// Checks the start and the end of the info JSON separately, leaving the container's centre
// unchecked between them.
TEST(CliSceneTest, Info_SummarisesCountsLightAndObjectsWithIndicesAndNumbers) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "s.kvx", "1500"}).status);
  const CliResult r = RunCli(folder, {"info", "s.kvx"});
  ASSERT_EQ(0, r.status) << r.err;
  // find returning 0 means stdout starts with this exact text. The sphere's polygon range
  // [133,420] holds 420 - 133 + 1 = 288 polygons and its vertex range [183,448] holds 266
  // vertices, matching the totals.
  EXPECT_EQ(0u, r.out.find("{\"polygons\":288,\"objects\":2,\"vertices\":266,"
                           "\"light\":[255,206.5,1000],\"objectList\":["
                           "{\"index\":12,\"number\":1,\"kind\":200,\"group\":0,\"closed\":1,"
                           "\"centre\":[75,206.5,0],\"axisB\":[0,1,0],\"axisC\":[0,0,1],"
                           "\"polygons\":[133,420],\"vertices\":[183,448]},"
                           "{\"index\":13,\"number\":2,\"kind\":202,\"group\":0,\"closed\":0,\"centre\":["))
      << r.out;
  // The container (kind 202, not closed) lists the same polygon and vertex ranges as the sphere,
  // and the output ends in a single newline.
  EXPECT_NE(std::string::npos,
            r.out.find("\"axisB\":[0,1,0],\"axisC\":[0,0,1],\"polygons\":[133,420],"
                       "\"vertices\":[183,448]}]}\n"))
      << r.out;
}

// A cube (1300) and a joint (900) give six objects: the cube, the joint's group record, its three
// members and the container.
TEST(CliSceneTest, Info_JointIsAGroupOfThreeMembersEndingInItsLink) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "j.kvx", "1300", "900"}).status);
  const CliResult r = RunCli(folder, {"info", "j.kvx"});
  ASSERT_EQ(0, r.status) << r.err;
  // Cube 12, joint group 13 with members 14..16 (the last one the movable link), all-objects 17.
  EXPECT_NE(std::string::npos, r.out.find("\"objects\":6,")) << r.out;
  // Group 0 marks a top-level record; the members below carry 13, the index of this group record.
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":13,\"number\":2,\"kind\":201,\"group\":0,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":14,\"number\":3,\"kind\":200,\"group\":13,")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":15,\"number\":4,\"kind\":200,\"group\":13,")) << r.out;
  // Kind 203 sets the last member apart from the two kind-200 members before it.
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":16,\"number\":5,\"kind\":203,\"group\":13,")) << r.out;
  // The container comes last, after every user object, and is numbered 6.
  EXPECT_NE(std::string::npos, r.out.find("{\"index\":17,\"number\":6,\"kind\":202,\"group\":0,")) << r.out;
}

// Builds every catalogue id in one project, then checks the object count and that each exported
// object writes its own group line.
TEST(CliSceneTest, AllThirtyPrimitivesBuildInOneSceneAndExportEveryMesh) {
  ScratchFolder folder;
  std::vector<std::string> args = {"build", "all.kvx"};
  for (const char* id : {"700", "701", "702", "800", "801", "802", "804", "900", "901", "1001",
                         "1002", "1003", "1100", "1101", "1102", "1103", "1200", "1201", "1300",
                         "1301", "1302", "1303", "1400", "1401", "1402", "1403", "1500", "1600",
                         "1601", "1602"})
    args.push_back(id);
  // 28 + 2 × (1 + 3) + 1 = 37 objects expected below.
  ASSERT_EQ(0, RunCli(folder, args).status);
  // 28 single primitives, two joints of a group and three members each, the all-objects container.
  const CliResult info = RunCli(folder, {"info", "all.kvx"});
  ASSERT_EQ(0, info.status) << info.err;
  // Only the first 80 characters are printed on failure, enough to show the counts at the front.
  EXPECT_NE(std::string::npos, info.out.find("\"objects\":37,")) << info.out.substr(0, 80);
  ASSERT_EQ(0, RunCli(folder, {"export-obj", "all.kvx", "all.obj"}).status);
  const std::string text = ReadText(folder.File("all.obj"));
  size_t groups = 0;
  // Counts group lines that follow a CR LF; searching again from at + 1 moves past the current
  // match. A "g " at the very start of the file would not be counted.
  for (size_t at = text.find("\r\ng "); at != std::string::npos; at = text.find("\r\ng ", at + 1))
    ++groups;
  // 37 objects minus two group records and one container leave 34 groups.
  EXPECT_EQ(34u, groups);  // the two group records and the container write nothing
}

// Each failing command: its exit status, what stderr must contain, and no file it should not make.
// The folder holds good.kvx (a sphere), two.kvx (two cubes), apart.kvx (two cubes that do not
// meet), inside.kvx (a small cube in a larger one), picture.bmp (not a project), a folder sub and
// a FIFO pipe that nobody writes to.
struct CliErrorCase {
  // Used both as the printed case and as the generated test name, so it must be unique and made
  // only of letters, digits or underscores.
  const char* name;
  // The command and its arguments, passed to the CLI run in the scratch folder.
  std::vector<std::string> args;
  // Needs only to appear somewhere in stderr, so a case can check just the start of a longer
  // message.
  std::string stderrText;
  // A file the failed command must not leave behind; nullptr skips the check.
  const char* mustNotExist;
};
// gtest calls this overload for a parameter value, so failures show the case name instead of the
// struct's raw bytes.
void PrintTo(const CliErrorCase& c, std::ostream* os) { *os << c.name; }

class CliSceneErrorTest : public ::testing::TestWithParam<CliErrorCase> {};

// Every case rebuilds all the input files in a fresh folder, so each case starts from the same
// contents.
TEST_P(CliSceneErrorTest, FailsWithExitStatusOneAndAMessageNamingFileAndCause) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "good.kvx", "1500"}).status);
  // The second cube is moved by (50,50,0), so the two cubes overlap; with the container the
  // project holds objects numbered 1 to 3, as the Boolean cases expect.
  ASSERT_EQ(0, RunCli(folder, {"build", "two.kvx", "1300", "1300@50,50,0"}).status);
  // Moved 200 along x, the second cube does not meet the first, so their intersection is empty.
  ASSERT_EQ(0, RunCli(folder, {"build", "apart.kvx", "1300", "1300@200,0,0"}).status);
  // The first cube, scaled by 0.5, lies inside the second, so subtracting the second from it
  // leaves nothing.
  ASSERT_EQ(0, RunCli(folder, {"build", "inside.kvx", "1300*0.5", "1300"}).status);
  // A hundred 'B' bytes give a file that exists and is readable but is not a project.
  WriteBytes(folder.File("picture.bmp"), std::vector<uint8_t>(100, 'B'));
  std::filesystem::create_directory(folder.File("sub"));
  // No process ever opens the pipe for writing; the case expects info to report it as not a
  // project rather than wait on it.
  ASSERT_EQ(0, mkfifo(folder.File("pipe").c_str(), 0600));
  const CliErrorCase& c = GetParam();
  const CliResult r = RunCli(folder, c.args);
  EXPECT_EQ(1, r.status);
  // On failure the whole of stderr is printed, so the wrong message is visible.
  EXPECT_NE(std::string::npos, r.err.find(c.stderrText)) << r.err;
  // The desktop's message texts stay the desktop's.
  EXPECT_EQ(std::string::npos, r.err.find("Unable to")) << r.err;
  // A failing command writes nothing to stdout; its message goes to stderr only.
  EXPECT_EQ("", r.out);
  if (c.mustNotExist != nullptr) {
    EXPECT_FALSE(std::filesystem::exists(folder.File(c.mustNotExist)));
  }
}

// The lambda names each generated test after its case, so a filter can select a single error case
// by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSceneErrorTest,
    ::testing::Values(
        CliErrorCase{"BuildUnknownId", {"build", "x.kvx", "1500", "9999"}, "unknown primitive id '9999'", "x.kvx"},
        CliErrorCase{"BuildIdNotANumber", {"build", "x.kvx", "15OO"}, "unknown primitive id", "x.kvx"},
        CliErrorCase{"BuildWithoutIds", {"build", "x.kvx"}, "usage: kelvane-cli build", "x.kvx"},
        CliErrorCase{"BuildMoveWithTwoNumbers", {"build", "x.kvx", "1300@1,2"}, "bad placement '@1,2'", "x.kvx"},
        CliErrorCase{"BuildTurnNotANumber", {"build", "x.kvx", "1300~a,0,0"}, "bad placement '~a,0,0'", "x.kvx"},
        CliErrorCase{"BuildScaleZero", {"build", "x.kvx", "1300*0"}, "bad placement '*0'", "x.kvx"},
        CliErrorCase{"BuildScaleNegative", {"build", "x.kvx", "1300*-2"}, "bad placement '*-2'", "x.kvx"},
        CliErrorCase{"BuildShortColour", {"build", "x.kvx", "1300#fff"}, "bad placement '#fff'", "x.kvx"},
        CliErrorCase{"BuildColourNotHex", {"build", "x.kvx", "1300#gg0000"}, "bad placement '#gg0000'", "x.kvx"},
        CliErrorCase{"BuildMoveTwice", {"build", "x.kvx", "1300@1,2,3@1,2,3"}, "'@' given twice", "x.kvx"},
        CliErrorCase{"BuildMoveBeyondTheRange", {"build", "x.kvx", "1300@2e9,0,0"}, "placement '1300@2e9,0,0' takes the primitive outside the scene's range", "x.kvx"},
        CliErrorCase{"BuildScaleBeyondTheRange", {"build", "x.kvx", "1300", "1300*1e8"}, "placement '1300*1e8' takes the primitive outside", "x.kvx"},
        CliErrorCase{"BuildJointMovedBeyondTheRange", {"build", "x.kvx", "900@0,-1.1e9,0"}, "placement '900@0,-1.1e9,0' takes", "x.kvx"},
        CliErrorCase{"BuildIntoMissingFolder", {"build", "no/x.kvx", "1500"}, "cannot write 'no/x.kvx': No such file or directory", nullptr},
        CliErrorCase{"BuildOverAFolder", {"build", "sub", "1500"}, "cannot write 'sub': Is a directory", nullptr},
        CliErrorCase{"InfoMissingFile", {"info", "absent.kvx"}, "cannot read 'absent.kvx': No such file or directory", nullptr},
        CliErrorCase{"InfoFolder", {"info", "sub"}, "cannot read 'sub': Is a directory", nullptr},
        CliErrorCase{"InfoNotAProject", {"info", "picture.bmp"}, "cannot open 'picture.bmp': not a Kelvane project", nullptr},
        CliErrorCase{"InfoFifoWithoutWriter", {"info", "pipe"}, "cannot open 'pipe': not a Kelvane project", nullptr},
        CliErrorCase{"InfoWithoutFile", {"info"}, "usage: kelvane-cli info", nullptr},
        CliErrorCase{"ExportNotAProject", {"export-obj", "picture.bmp", "x.obj"}, "cannot open 'picture.bmp'", "x.obj"},
        CliErrorCase{"ExportIntoMissingFolder", {"export-obj", "good.kvx", "no/x.obj"}, "cannot write 'no/x.obj': No such file or directory", nullptr},
        CliErrorCase{"ExportWithoutTarget", {"export-obj", "good.kvx"}, "usage: kelvane-cli export-obj", nullptr},
        CliErrorCase{"StlMissingProject", {"export-stl", "absent.kvx", "x.stl"}, "cannot read 'absent.kvx': No such file or directory", "x.stl"},
        CliErrorCase{"StlIntoMissingFolder", {"export-stl", "good.kvx", "no/x.stl"}, "cannot write 'no/x.stl': No such file or directory", nullptr},
        CliErrorCase{"StlOverAFolder", {"export-stl", "good.kvx", "sub"}, "cannot write 'sub': Is a directory", nullptr},
        CliErrorCase{"StlWithoutTarget", {"export-stl", "good.kvx"}, "usage: kelvane-cli export-stl", nullptr},
        CliErrorCase{"BooleanUnknownOperation", {"boolean", "two.kvx", "xor", "1", "2", "x.kvx"}, "unknown Boolean operation 'xor'", "x.kvx"},
        CliErrorCase{"BooleanNumberBeyondObjects", {"boolean", "two.kvx", "union", "1", "4", "x.kvx"}, "no object 4: its objects are numbered 1 to 3", "x.kvx"},
        CliErrorCase{"BooleanNumberZero", {"boolean", "two.kvx", "union", "0", "2", "x.kvx"}, "no object 0: its objects are numbered 1 to 3", "x.kvx"},
        CliErrorCase{"BooleanNumberNotANumber", {"boolean", "two.kvx", "union", "a", "2", "x.kvx"}, "no object 'a'", "x.kvx"},
        CliErrorCase{"BooleanDifferenceWithItself", {"boolean", "two.kvx", "difference", "2", "2", "x.kvx"}, "cannot subtract object 2 from itself", "x.kvx"},
        CliErrorCase{"BooleanUnionWithItself", {"boolean", "two.kvx", "union", "1", "1", "x.kvx"}, "the same object", "x.kvx"},
        CliErrorCase{"BooleanWithTheContainer", {"boolean", "two.kvx", "union", "1", "3", "x.kvx"}, "the all-objects object", "x.kvx"},
        CliErrorCase{"BooleanEmptyIntersection", {"boolean", "apart.kvx", "intersection", "1", "2", "x.kvx"}, "cannot combine objects 1 and 2: The result of the Boolean operation would be empty: the objects do not overlap", "x.kvx"},
        CliErrorCase{"BooleanDifferenceRemovingAll", {"boolean", "inside.kvx", "difference", "1", "2", "x.kvx"}, "would be empty", "x.kvx"},
        CliErrorCase{"BooleanMissingProject", {"boolean", "absent.kvx", "union", "1", "2", "x.kvx"}, "cannot read 'absent.kvx'", "x.kvx"},
        CliErrorCase{"BooleanIntoMissingFolder", {"boolean", "two.kvx", "union", "1", "2", "no/x.kvx"}, "cannot write 'no/x.kvx': No such file or directory", nullptr},
        CliErrorCase{"BooleanTooFewArguments", {"boolean", "two.kvx", "union", "1", "2"}, "usage: kelvane-cli boolean", nullptr},
        CliErrorCase{"RunFolder", {"run", "sub"}, "cannot read 'sub': Is a directory", nullptr},
        CliErrorCase{"RunMissingScript", {"run", "absent.kvs"}, "cannot read 'absent.kvs': No such file or directory", nullptr},
        CliErrorCase{"RunUnknownOption", {"run", "--fast", "absent.kvs"}, "unknown option '--fast'", nullptr},
        CliErrorCase{"RunStrictWithValue", {"run", "--strict=yes", "absent.kvs"}, "--strict takes no value", nullptr},
        CliErrorCase{"RenderUnknownFormat", {"render", "good.kvx", "-", "--format", "gif"}, "unknown image format 'gif'", nullptr},
        CliErrorCase{"RenderDashOfNoProject", {"render", "absent.kvx", "-"}, "cannot read 'absent.kvx'", nullptr},
        CliErrorCase{"CatalogueWithArgument", {"catalogue", "7"}, "usage: kelvane-cli catalogue", nullptr},
        CliErrorCase{"CommandsWithArgument", {"commands", "x"}, "usage: kelvane-cli commands", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverflowCase {
  // Becomes the generated test name.
  const char* Name;
  int32_t Spheres;  // spheres of 288 polygons before the last id
  // The id appended after the spheres, which must not fit whole.
  const char* Last;
};

class CliBuildOverflow : public ::testing::TestWithParam<OverflowCase> {};

// 51 spheres leave 180 polygons behind the 132 prefix polygons: a 52nd sphere or a Softest Cube
// (200 polygons) would be cut short. The build refuses it whole and writes no file at all.
TEST_P(CliBuildOverflow, APrimitiveThatDoesNotFitWholeFailsAndWritesNothing) {
  ScratchFolder folder;
  std::vector<std::string> args = {"build", "fits.kvx"};
  // Inserts Spheres copies of "1500": 51 × 288 = 14688 polygons of spheres.
  args.insert(args.end(), GetParam().Spheres, "1500");
  // The same spheres without the last id must build, so the failure below comes from the last
  // primitive alone.
  ASSERT_EQ(0, RunCli(folder, args).status);
  // A new target name keeps fits.kvx in place and lets the test check that over.kvx is never
  // created.
  args[1] = "over.kvx";
  args.push_back(GetParam().Last);
  const CliResult r = RunCli(folder, args);
  EXPECT_EQ(1, r.status);
  // SceneFullMessage is the shared text the CLI must print when the scene is full.
  EXPECT_NE(std::string::npos, r.err.find(SceneFullMessage)) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("over.kvx")));
}

// A sphere needs 288 polygons and the Softest Cube 200; both are more than the 180 left.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBuildOverflow,
    ::testing::Values(OverflowCase{"FiftySecondSphere", 51, "1500"},
                      OverflowCase{"SoftestCubeAfter51Spheres", 51, "1303"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The edge of the range: a primitive moved or scaled to just inside it builds, and the file opens.
TEST(CliSceneTest, Build_PlacementJustInsideTheRangeSavesAFileThatOpens) {
  ScratchFolder folder;
  // The cube spans 50 units about its pivot at x = 75: 9.9999e8 + 125 stays below 1e9.
  for (const char* placement : {"1300@999990000,0,0", "1300*1.9e7", "900@0,-999990000,0"}) {
    ASSERT_EQ(0, RunCli(folder, {"build", "edge.kvx", placement}).status) << placement;
    // Reading the file back with info shows that the saved coordinates are accepted when the
    // project is opened.
    EXPECT_EQ(0, RunCli(folder, {"info", "edge.kvx"}).status) << placement;
  }
}

// "-" is standard output for every image and export command: the same bytes as into a file.
TEST(CliSceneTest, DashAsOutputWritesTheFileToStandardOutput) {
  ScratchFolder folder;
  // The sphere plus a moved cube give two user objects, so every export carries more than one
  // mesh.
  ASSERT_EQ(0, RunCli(folder, {"build", "s.kvx", "1500", "1300@50,50,0"}).status);
  const std::vector<std::vector<std::string>> calls = {
      {"export-obj", "s.kvx", "FILE"},
      {"export-stl", "s.kvx", "FILE"},
      {"render", "s.kvx", "FILE", "--format", "png"},
      {"render", "s.kvx", "FILE", "--format=bmp", "--mode", "phong"},
  };
  // call is copied from calls, so setting its target in place leaves the table unchanged for the
  // next iteration.
  for (std::vector<std::string> call : calls) {
    // render with "--format" given separately writes f.png, "--format=bmp" writes f.bmp, and both
    // exports write f.out.
    call[2] = call[0] == "render" ? (call[3] == "--format" ? "f.png" : "f.bmp") : "f.out";
    ASSERT_EQ(0, RunCli(folder, call).status) << call[0];
    const std::string file = ReadText(folder.File(call[2]));
    // The second run is the same command with "-" as the target, so only the output destination
    // differs.
    call[2] = "-";
    const CliResult r = RunCli(folder, call);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_FALSE(r.out.empty()) << call[0];
    // Byte-for-byte equality: writing to stdout must not change line endings or image bytes.
    EXPECT_EQ(file, r.out) << call[0] << " " << call.back();
    // "-" must never be taken as a file name.
    EXPECT_FALSE(std::filesystem::exists(folder.File("-")));
  }
  // Without --format, standard output takes PNG.
  const CliResult png = RunCli(folder, {"render", "s.kvx", "-"});
  // The eight bytes are the standard PNG signature, checked at offset 0.
  EXPECT_EQ(0u, png.out.find("\x89PNG\r\n\x1a\n"));
}

// "kelvane-cli export-obj s.kvx - >> log": the log keeps its lines and gains the export.
TEST(CliSceneTest, DashAppendedToALogKeepsTheLog) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "s.kvx", "1300"}).status);
  ASSERT_EQ(0, RunCli(folder, {"export-obj", "s.kvx", "s.obj"}).status);
  // Both the dash and an explicit /dev/stdout must behave the same when stdout is a file opened
  // for appending.
  for (const char* target : {"-", "/dev/stdout"}) {
    // The temporary stream is closed at the end of the statement, so the earlier line is on disk
    // before the shell runs.
    std::ofstream(folder.File("log.txt")) << "earlier line\n";
    // KELVANE_CLI must be a string literal, since it is joined to the quoted pieces around it at
    // compile time.
    const std::string command = "cd '" + folder.File("") + "' && '" KELVANE_CLI "' export-obj s.kvx " +
                                target + " >> log.txt";
    // std::system returns 0 only if the shell ran and the command chain exited with status 0.
    ASSERT_EQ(0, std::system(command.c_str())) << target;
    // The log must be its earlier line followed by exactly the OBJ text, so the export may neither
    // truncate the log nor write over its start.
    EXPECT_EQ("earlier line\n" + ReadText(folder.File("s.obj")), ReadText(folder.File("log.txt")))
        << target;
  }
}

TEST(CliSceneTest, HelpOfEachCommandPrintsItsUsage) {
  ScratchFolder folder;
  for (const char* command :
       {"build", "info", "export-obj", "export-stl", "boolean", "run", "catalogue", "commands"}) {
    // --help is a success: exit status 0 and the usage text on stdout, unlike the usage errors
    // above, which exit with 1 and write to stderr.
    const CliResult r = RunCli(folder, {command, "--help"});
    EXPECT_EQ(0, r.status) << command;
    EXPECT_EQ(0u, r.out.find(std::string("usage: kelvane-cli ") + command)) << r.out;
  }
}

}  // namespace
