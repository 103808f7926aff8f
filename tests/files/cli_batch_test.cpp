// kelvane-cli for batch work, run as a separate process: STL export, the id listings and strict
// script runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "files_fixtures.h"
#include "primitives/catalogue.h"

namespace {

// [SECTION] Reading STL back

struct Facet {
  // The normal as stored in the facet, and the three corners in file order.
  std::array<float, 3> normal;
  std::array<std::array<float, 3>, 3> corner;
};

// The facets of a binary STL file; fails the test when the size does not match the count.
std::vector<Facet> ReadStl(const std::string& path) {
  // Binary STL layout: an 80-byte header, a 4-byte facet count at offset 80, then 50 bytes per
  // facet (a 12-byte normal, 36 bytes of corners, a 2-byte attribute); 12 facets give 84 + 600 =
  // 684 bytes.
  const std::vector<uint8_t> b = ReadBytes(path);
  std::vector<Facet> facets;
  if (b.size() < 84) {
    ADD_FAILURE() << "no STL header in " << path;
    return facets;
  }
  uint32_t count;
  std::memcpy(&count, b.data() + 80, 4);
  EXPECT_EQ(b.size(), 84u + 50u * count);
  // On a size mismatch it returns nothing rather than reading past the buffer; an empty list then
  // trips the callers' non-empty checks.
  if (b.size() != 84u + 50u * count) return facets;
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* at = b.data() + 84 + 50 * k;
    Facet f;
    std::memcpy(f.normal.data(), at, 12);
    for (int c = 0; c < 3; ++c) std::memcpy(f.corner[c].data(), at + 12 + 12 * c, 12);
    uint16_t attribute;
    std::memcpy(&attribute, at + 48, 2);
    // The attribute byte count must be zero in every facet.
    EXPECT_EQ(0, attribute);
    facets.push_back(f);
  }
  return facets;
}

// Subtracts in double, so the cross products built from these differences do not lose float
// precision.
std::array<double, 3> Minus(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
}

// Corners closer than a thousandth of a unit are one point: builders may compute a seam point
// twice with different rounding.
class PointWelder {
 public:
  // A linear search over every point seen so far; a match needs each axis within 1e-3, a box
  // rather than a sphere, and the first match in insertion order wins. A point with no match gets
  // the next index.
  int Id(const std::array<float, 3>& p) {
    for (size_t k = 0; k < points_.size(); ++k) {
      const std::array<double, 3> d = Minus(points_[k], p);
      if (std::abs(d[0]) < 1e-3 && std::abs(d[1]) < 1e-3 && std::abs(d[2]) < 1e-3)
        return static_cast<int>(k);
    }
    points_.push_back(p);
    return static_cast<int>(points_.size() - 1);
  }

 private:
  std::vector<std::array<float, 3>> points_;
};

class StlOfEverySolid : public ::testing::TestWithParam<const char*> {};

// Closed: every directed edge is matched by an edge running the other way, so the facets bound
// solids with consistent winding; every normal agrees with its facet's winding.
TEST_P(StlOfEverySolid, IsClosedAndWindsWithItsNormals) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "p.kvx", GetParam()}).status);
  const CliResult r = RunCli(folder, {"export-stl", "p.kvx", "p.stl"});
  ASSERT_EQ(0, r.status) << r.err;
  // A binary file must not start with the word that opens an ASCII STL.
  EXPECT_NE(0, std::memcmp(ReadBytes(folder.File("p.stl")).data(), "solid", 5));
  const std::vector<Facet> facets = ReadStl(folder.File("p.stl"));
  ASSERT_FALSE(facets.empty());
  PointWelder welder;
  std::map<std::pair<int, int>, int> edges;
  for (const Facet& f : facets) {
    const std::array<double, 3> u = Minus(f.corner[1], f.corner[0]);
    const std::array<double, 3> v = Minus(f.corner[2], f.corner[0]);
    // n = u × v follows the corner winding, and its length is twice the facet's area.
    const std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                     u[0] * v[1] - u[1] * v[0]};
    const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The stored normal must be of unit length to within 1e-4.
    EXPECT_NEAR(1.0, std::hypot(f.normal[0], f.normal[1], f.normal[2]), 1e-4);
    // Slivers with area2 at or below 1e-3 are skipped because their cross product's direction is
    // unreliable; otherwise a cosine above 0.5 keeps the normal within 60 degrees of the winding.
    if (area2 > 1e-3) {
      EXPECT_GT((n[0] * f.normal[0] + n[1] * f.normal[1] + n[2] * f.normal[2]) / area2, 0.5);
    }
    int id[3];
    for (int c = 0; c < 3; ++c) id[c] = welder.Id(f.corner[c]);
    // Edges whose two corners weld to one point are skipped, so a collapsed facet adds no
    // self-loops; the rest are counted as directed pairs.
    for (int c = 0; c < 3; ++c)
      if (id[c] != id[(c + 1) % 3]) ++edges[{id[c], id[(c + 1) % 3]}];
  }
  // Members of a joint touch at the hinge, so a welded edge may belong to two shells: closed
  // means each directed edge is used as often as its reverse.
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    // A missing reverse edge counts as 0, so it shows up as a mismatch.
    EXPECT_EQ(count, back == edges.end() ? 0 : back->second)
        << "edge " << edge.first << "-" << edge.second << " has no twin";
  }
  // Each facet adds up to three directed edges; a cube's 12 facets give 36, far above 17. This
  // catches welding that merges most corners into a few points.
  EXPECT_GT(edges.size(), 3 * facets.size() / 2 - 1) << "every facet contributes its own edges";
}

// Every primitive that builds closed meshes (all but the arrow and the two planes); the joints
// are groups of three closed members.
INSTANTIATE_TEST_SUITE_P(Solids, StlOfEverySolid,
                         ::testing::Values("800", "801", "802", "804", "900", "901", "1001", "1002",
                                           "1003", "1100", "1101", "1102", "1103", "1200", "1201",
                                           "1300", "1301", "1302", "1303", "1400", "1401", "1402",
                                           "1403", "1500", "1600", "1601", "1602"),
                         [](const auto& info) { return std::string("Primitive") + info.param; });

// The STL corners are the OBJ export's vertices turned to print axes (x stays, y becomes z, z
// becomes -y), one facet per triangle and two per quadrilateral, the quadrilateral split along its
// first and third corner.
TEST(CliStlExport, StandsTheWavefrontCoordinatesZUpAndSplitsQuadsAlongTheFirstDiagonal) {
  ScratchFolder folder;
  // Builds two primitives into one scene and exports the same scene to both STL and OBJ, so their
  // vertices can be compared.
  ASSERT_EQ(0, RunCli(folder, {"build", "c.kvx", "1300~10,20,30", "1103@-40,5,0"}).status);
  ASSERT_EQ(0, RunCli(folder, {"export-stl", "c.kvx", "c.stl"}).status);
  ASSERT_EQ(0, RunCli(folder, {"export-obj", "c.kvx", "c.obj"}).status);
  std::vector<std::string> vertices;
  std::vector<std::vector<int>> faces;
  std::istringstream lines(ReadText(folder.File("c.obj")));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    // Keeps the coordinates as the OBJ text has them; the comparison below is on strings, not
    // numbers.
    if (tag == "v") {
      std::string x, y, z;
      words >> x >> y >> z;
      vertices.push_back(x + " " + y + " " + z);
    } else if (tag == "f") {
      std::vector<int> corners;
      // OBJ face indices start at 1; they are shifted to index the vertices vector.
      for (int v; words >> v;) corners.push_back(v - 1);
      faces.push_back(corners);
    }
  }
  const std::vector<Facet> facets = ReadStl(folder.File("c.stl"));
  // OBJ faces list corners last to first, as the STL facets do: quad (4 3 2 1) gives the facets
  // (3 2 1) and (4 3 1).
  std::vector<std::vector<int>> expected;
  for (const std::vector<int>& f : faces) {
    if (f.size() == 3) expected.push_back(f);
    else expected.push_back({f[1], f[2], f[3]}), expected.push_back({f[0], f[1], f[3]});
  }
  // The facet count derived from the OBJ faces must match the STL facet count before comparing
  // corners one by one.
  ASSERT_EQ(expected.size(), facets.size());
  EXPECT_EQ(12u + 4u, facets.size());
  for (size_t k = 0; k < facets.size(); ++k)
    for (int c = 0; c < 3; ++c) {
      char text[128];
      const std::array<float, 3>& at = facets[k].corner[c];
      // Turns the STL corner back to OBJ axes (x, z, -y) and prints it with %f, so the OBJ export
      // must write its vertices with the same six-decimal text.
      std::snprintf(text, sizeof text, "%f %f %f", at[0], at[2], -at[1]);
      EXPECT_EQ(vertices[expected[k][c]], text) << "facet " << k << " corner " << c;
    }
}

// [SECTION] Listings

std::vector<std::vector<std::string>> TabLines(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

TEST(CliListings, CatalogueListsEveryPrimitiveIdWithButtonAndName) {
  ScratchFolder folder;
  const CliResult r = RunCli(folder, {"catalogue"});
  ASSERT_EQ(0, r.status) << r.err;
  const auto rows = TabLines(r.out);
  // 30 rows; the 27th, at index 26, is the sphere.
  ASSERT_EQ(30u, rows.size());
  EXPECT_EQ((std::vector<std::string>{"1500", "9", "Sphere"}), rows[26]);
  for (const auto& row : rows) {
    ASSERT_EQ(3u, row.size());
    // Each listed id must resolve in the catalogue, with the same button number and menu text.
    const CatalogueEntry* e = FindCatalogueEntry(std::stoi(row[0]));
    ASSERT_NE(nullptr, e) << row[0];
    EXPECT_EQ(std::to_string(e->Button), row[1]);
    EXPECT_EQ(e->MenuText, row[2]);
  }
}

TEST(CliListings, CommandsListsMenuContextAndPrimitiveIdsOnce) {
  ScratchFolder folder;
  const CliResult r = RunCli(folder, {"commands"});
  ASSERT_EQ(0, r.status) << r.err;
  std::map<int, std::vector<std::string>> byId;
  for (const auto& row : TabLines(r.out)) {
    ASSERT_EQ(3u, row.size());
    // emplace fails on an id already seen, which flags a duplicate listing.
    EXPECT_TRUE(byId.emplace(std::stoi(row[0]), row).second) << "listed twice: " << row[0];
  }
  // 70 distinct ids in all, 30 of them matching the catalogue's row count.
  EXPECT_EQ(28u + 12u + 30u, byId.size());
  EXPECT_EQ((std::vector<std::string>{"40029", "Interactions", "Snap to Grid"}), byId[40029]);
  EXPECT_EQ((std::vector<std::string>{"611", "context menu", "Properties..."}), byId[611]);
  EXPECT_EQ((std::vector<std::string>{"40025", "File", "Save As... (Ctrl+S)"}), byId[40025]);
  EXPECT_EQ((std::vector<std::string>{"40027", "File", "Export STL..."}), byId[40027]);
  EXPECT_EQ((std::vector<std::string>{"40028", "Render", "Reset View (Home)"}), byId[40028]);
  EXPECT_EQ((std::vector<std::string>{"40030", "Help", "User Guide"}), byId[40030]);
  EXPECT_EQ((std::vector<std::string>{"40031", "File", "Export 3MF..."}), byId[40031]);
  EXPECT_EQ((std::vector<std::string>{"40032", "File", "Export glTF..."}), byId[40032]);
  EXPECT_EQ((std::vector<std::string>{"40033", "File", "Import Mesh..."}), byId[40033]);
  EXPECT_EQ((std::vector<std::string>{"610", "context menu", "Top View"}), byId[610]);
  EXPECT_EQ((std::vector<std::string>{"1300", "button 7", "Cube"}), byId[1300]);
}

TEST(CliListings, HelpNamesEveryCommandAndPointsToTheListings) {
  ScratchFolder folder;
  const CliResult r = RunCli(folder, {"--help"});
  ASSERT_EQ(0, r.status) << r.err;
  // Each fragment must appear somewhere in stdout; the two leading spaces match the indentation of
  // the usage lines.
  for (const char* usage : {"  export-stl FILE.kvx OUT.stl", "  export-3mf FILE.kvx OUT.3mf",
                            "  export-glb FILE.kvx OUT.glb", "  import [--into IN.kvx] OUT.kvx",
                            "[--view YAW,PITCH[,ZOOM]]", "  boolean IN.kvx difference|intersection|union A B OUT.kvx",
                            "  run [--strict] SCRIPT", "  catalogue", "  commands",
                            "(kelvane-cli catalogue lists them)", "--name VALUE or --name=VALUE"})
    EXPECT_NE(std::string::npos, r.out.find(usage)) << usage;
}

// [SECTION] Strict script runs

struct StrictCase {
  const char* name;
  std::string script;
  bool strict;
  int status;
};
// Makes gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const StrictCase& c, std::ostream* os) { *os << c.name; }

class RunStrict : public ::testing::TestWithParam<StrictCase> {};

TEST_P(RunStrict, ExitsThreeOnlyWhenStrictAndAnErrorBoxWasShown) {
  ScratchFolder folder;
  const StrictCase& c = GetParam();
  // The script goes to s.kvs; bad.kvx is 40 bytes of 7, a file the failed-open case expects not to
  // load.
  WriteBytes(folder.File("s.kvs"), std::vector<uint8_t>(c.script.begin(), c.script.end()));
  WriteBytes(folder.File("bad.kvx"), std::vector<uint8_t>(40, 7));
  std::vector<std::string> args = {"run"};
  if (c.strict) args.push_back("--strict");
  args.push_back("s.kvs");
  const CliResult r = RunCli(folder, args);
  EXPECT_EQ(c.status, r.status) << r.err;
  // An exit status of 3 must come with stderr naming the error box that was shown.
  if (c.status == 3) {
    EXPECT_NE(std::string::npos, r.err.find("error shown: Unable to")) << r.err;
  }
}

// The failing scripts point their save answer into a folder that does not exist; 40027 is the STL
// export command and 40025 the save command, per the command listing.
const char* const kFailedSave = "command 1300\nanswer save missing/x.kvx\ncommand 40025\n";
const char* const kGoodSave = "command 1300\nanswer save x.kvx\ncommand 40025\n";
const char* const kFailedOpen = "answer open bad.kvx\ncommand 40002\n";
const char* const kFailedExport = "command 1300\nanswer save missing/x.stl\ncommand 40027\n";

// Without --strict a failed save still exits 0; a save with no answer line counts as cancelled,
// not as an error; an unrecognised line gives 2 even under --strict, ahead of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunStrict,
    ::testing::Values(StrictCase{"FailedSaveStrict", kFailedSave, true, 3},
                      StrictCase{"FailedSaveWithoutStrict", kFailedSave, false, 0},
                      StrictCase{"GoodSaveStrict", kGoodSave, true, 0},
                      StrictCase{"FailedOpenStrict", kFailedOpen, true, 3},
                      StrictCase{"FailedStlExportStrict", kFailedExport, true, 3},
                      StrictCase{"CancelledSaveStrict", "command 1300\ncommand 40025\n", true, 0},
                      StrictCase{"BadLineBeatsStrict", "command 1300\nanswer save missing/x.kvx\n"
                                                       "command 40025\nfly away\n", true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
