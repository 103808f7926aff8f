// The exports read by programs that are not ours: admesh finds every STL closed, outward facing
// and of the scene's volume; assimp (Debian's assimp-utils) reads every STL,
// OBJ, 3MF and glTF export of every closed primitive, of painted scenes and of Boolean results
// with the expected triangles and bounds (STL and 3MF standing on print axes, glTF in metres);
// the Khronos glTF validator finds no error or warning; glTF colours (assimp) and 3MF colours
// (assimp per object, Python's ZIP and XML readers per triangle) are compared face by face. Also
// the command line of the exports and the import. Tests that need a missing tool are skipped with a
// message saying how to install it (scripts/deps does).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "exchange_fixtures.h"
#include "files/gltf_file.h"
#include "files/project_file.h"
#include "files/stl_file.h"
#include "files/threemf_file.h"
#include "files/wavefront_file.h"
#include "scene/transforms.h"
#include "support/file_fixtures.h"
#include "support/mesh_fixtures.h"

namespace {

// [SECTION] Running the tools

struct ToolOutput {
  int Status;
  std::string Out;
};

ToolOutput Capture(const std::string& command) {
  ToolOutput r{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.Out.append(buffer, n);
  const int raw = pclose(pipe);
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

bool HaveAssimp() { return Capture("command -v assimp").Status == 0; }
bool HaveAdmesh() { return Capture("command -v admesh").Status == 0; }
bool HavePython() { return Capture("command -v python3").Status == 0; }

// The NODE_PATH under which the validator was installed (npm install -g), or empty.
const std::string& ValidatorNodePath() {
  static const std::string path = [] {
    const ToolOutput root = Capture("npm root -g");
    if (root.Status != 0) return std::string();
    std::string p = root.Out.substr(0, root.Out.find('\n'));
    return Capture("NODE_PATH='" + p + "' node -e \"require('gltf-validator')\"").Status == 0 ? p
                                                                                              : "";
  }();
  return path;
}

#define REQUIRE_ASSIMP() \
  if (!HaveAssimp())     \
  GTEST_SKIP() << "assimp is not installed (apt-get install assimp-utils, or scripts/deps)"

#define REQUIRE_ADMESH() \
  if (!HaveAdmesh())     \
  GTEST_SKIP() << "admesh is not installed (apt-get install admesh, or scripts/deps)"

#define REQUIRE_PYTHON() \
  if (!HavePython())     \
  GTEST_SKIP() << "python3 is not installed (apt-get install python3, or scripts/deps)"

#define REQUIRE_VALIDATOR()                                                                      \
  if (ValidatorNodePath().empty())                                                               \
  GTEST_SKIP() << "the Khronos glTF validator is not installed (npm install -g gltf-validator, " \
                  "or scripts/deps)"

// [SECTION] What assimp reads

struct AssimpInfo {
  long Faces = -1;
  std::array<double, 3> Min{}, Max{};
};

AssimpInfo ReadAssimpInfo(const std::string& path) {
  const ToolOutput r = Capture("assimp info '" + path + "'");
  EXPECT_EQ(0, r.Status) << r.Out;
  AssimpInfo info;
  std::istringstream lines(r.Out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Faces:", 0) == 0) info.Faces = std::stol(line.substr(6));
    std::array<double, 3>* point = line.rfind("Minimum point", 0) == 0   ? &info.Min
                                   : line.rfind("Maximum point", 0) == 0 ? &info.Max
                                                                         : nullptr;
    if (point != nullptr)
      std::sscanf(line.c_str() + line.find('('), "(%lf %lf %lf)", &(*point)[0], &(*point)[1],
                  &(*point)[2]);
  }
  return info;
}

// One face as a reader gives it: its centre and colour.
struct ReadFace {
  std::array<double, 3> Centre;
  uint32_t Rgb;
};

// The faces of an ASCII PLY file with vertex colours (assimp export FILE out.ply); every face's
// corners must carry one colour.
std::vector<ReadFace> ReadColouredPly(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  size_t vertices = 0, faces = 0;
  bool colours = false;
  for (std::string line; std::getline(in, line) && line != "end_header";) {
    std::istringstream words(line);
    std::string a, b, c;
    words >> a >> b >> c;
    if (a == "element" && b == "vertex") vertices = std::stoul(c);
    if (a == "element" && b == "face") faces = std::stoul(c);
    colours = colours || (a == "property" && c == "red");
  }
  EXPECT_TRUE(colours) << "no vertex colours in " << path;
  std::vector<std::array<double, 3>> at(vertices), normal(vertices);
  std::vector<uint32_t> rgb(vertices);
  for (size_t v = 0; v < vertices; ++v) {
    int red, green, blue, alpha;
    in >> at[v][0] >> at[v][1] >> at[v][2] >> normal[v][0] >> normal[v][1] >> normal[v][2] >> red >>
        green >> blue >> alpha;
    rgb[v] = static_cast<uint32_t>(red << 16 | green << 8 | blue);
  }
  std::vector<ReadFace> out;
  for (size_t f = 0; f < faces; ++f) {
    int n, v[3];
    in >> n >> v[0] >> v[1] >> v[2];
    EXPECT_EQ(3, n);
    EXPECT_TRUE(rgb[v[0]] == rgb[v[1]] && rgb[v[1]] == rgb[v[2]])
        << "face " << f << " has mixed colours";
    ReadFace face{{0, 0, 0}, rgb[v[0]]};
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) face.Centre[j] += at[v[k]][j] / 3;
    // Front faces wind counterclockwise: the winding's normal points the way the normals do.
    double u[3], w[3], sum[3] = {0, 0, 0};
    for (int j = 0; j < 3; ++j) {
      u[j] = at[v[1]][j] - at[v[0]][j], w[j] = at[v[2]][j] - at[v[0]][j];
      for (int k = 0; k < 3; ++k) sum[j] += normal[v[k]][j];
    }
    const double cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                             u[0] * w[1] - u[1] * w[0]};
    const double area = std::hypot(cross[0], cross[1], cross[2]);
    if (area > 1e-10) {
      EXPECT_GT((cross[0] * sum[0] + cross[1] * sum[1] + cross[2] * sum[2]) / area, 0.0)
          << "face " << f << " winds against its normals";
    }
    out.push_back(face);
  }
  return out;
}

// The faces of an OBJ file that assimp wrote with its materials (usemtl + the .mtl's Kd).
std::vector<ReadFace> ReadObjWithMaterials(const std::string& path, const std::string& mtlPath) {
  std::map<std::string, uint32_t> kd;
  std::ifstream mtl(mtlPath);
  std::string current;
  for (std::string line; std::getline(mtl, line);) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "newmtl") words >> current;
    if (tag == "Kd") {
      double c[3];
      words >> c[0] >> c[1] >> c[2];
      uint32_t rgb = 0;
      for (double v : c) rgb = rgb << 8 | static_cast<uint32_t>(std::lround(v * 255));
      kd[current] = rgb;
    }
  }
  std::ifstream obj(path);
  std::vector<std::array<double, 3>> at;
  std::vector<ReadFace> out;
  uint32_t colour = 0;
  for (std::string line; std::getline(obj, line);) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "v") {
      std::array<double, 3> p;
      words >> p[0] >> p[1] >> p[2];
      at.push_back(p);
    } else if (tag == "usemtl") {
      std::string name;
      words >> name;
      EXPECT_EQ(1u, kd.count(name)) << name;
      colour = kd[name];
    } else if (tag == "f") {
      std::vector<int> corners;
      for (std::string c; words >> c;) corners.push_back(std::stoi(c.substr(0, c.find('/'))) - 1);
      ReadFace face{{0, 0, 0}, colour};
      for (int v : corners)
        for (int j = 0; j < 3; ++j)
          face.Centre[j] += at[v][j] / static_cast<double>(corners.size());
      out.push_back(face);
    }
  }
  return out;
}

// [SECTION] What the scene holds

using Turn = std::array<double, 3> (*)(const std::array<float, 3>&);
std::array<double, 3> AsIs(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }
std::array<double, 3> OnPrintAxes(const std::array<float, 3>& p) {
  return {p[0], -double(p[2]), p[1]};
}
std::array<double, 3> InMetres(const std::array<float, 3>& p) {
  return {p[0] / 1000.0, p[1] / 1000.0, p[2] / 1000.0};
}

struct SceneFaces {
  long Triangles = 0;
  std::array<double, 3> Min{1e30, 1e30, 1e30}, Max{-1e30, -1e30, -1e30};
  std::vector<ReadFace> Faces;  // one per triangle, centre turned, with its polygon colour
};

SceneFaces FacesOf(const Scene& s, Turn turn, uint32_t (*colour)(uint32_t)) {
  SceneFaces out;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    if (!IsExportedObject(s, i)) continue;
    const SceneObject& o = s.ObjectTable[i];
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      const MeshPolygon& q = s.PolygonTable[p];
      const int32_t halves[2][3] = {{q.V1, q.V2, q.V3}, {q.V1, q.V3, q.V4}};
      for (int h = 0; h < (q.V4 != 0 ? 2 : 1); ++h) {
        ReadFace face{{0, 0, 0}, colour(PolygonRgb(q))};
        for (int32_t v : halves[h]) {
          const float* at = s.VertexTable[v].Position;
          const std::array<double, 3> t = turn({at[0], at[1], at[2]});
          for (int j = 0; j < 3; ++j) {
            face.Centre[j] += t[j] / 3;
            out.Min[j] = std::min(out.Min[j], t[j]);
            out.Max[j] = std::max(out.Max[j], t[j]);
          }
        }
        out.Faces.push_back(face);
        ++out.Triangles;
      }
    }
  }
  return out;
}

uint32_t SameColour(uint32_t rgb) { return rgb; }

// The 8-bit value of a channel after glTF's sRGB-to-linear conversion.
uint32_t LinearColour(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double c = ((rgb >> shift) & 0xFF) / 255.0;
    const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    out = out << 8 | static_cast<uint32_t>(std::lround(linear * 255));
  }
  return out;
}

void ExpectNear(const std::array<double, 3>& expected, const std::array<double, 3>& read,
                double tolerance, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(expected[k], read[k], tolerance) << what << " " << k;
}

// Every face read has the colour of the scene's face with the nearest centre; channels may differ
// by one where a reader rounds the linear value differently.
void ExpectColoursFaceByFace(const std::vector<ReadFace>& expected,
                             const std::vector<ReadFace>& read) {
  ASSERT_EQ(expected.size(), read.size());
  for (const ReadFace& f : read) {
    const ReadFace* nearest = nullptr;
    double best = 1e300;
    for (const ReadFace& e : expected) {
      const double d = std::hypot(e.Centre[0] - f.Centre[0], e.Centre[1] - f.Centre[1],
                                  e.Centre[2] - f.Centre[2]);
      if (d < best) best = d, nearest = &e;
    }
    for (int shift = 16; shift >= 0; shift -= 8) {
      const int a = (nearest->Rgb >> shift) & 0xFF, b = (f.Rgb >> shift) & 0xFF;
      EXPECT_LE(std::abs(a - b), 1)
          << "face at " << f.Centre[0] << "," << f.Centre[1] << "," << f.Centre[2];
    }
  }
}

// [SECTION] The corpus

struct ReaderScene {
  std::string Name;
  std::function<void(Scene&)> Build;
};
void PrintTo(const ReaderScene& c, std::ostream* os) { *os << c.Name; }

std::vector<ReaderScene> ReaderScenes() {
  std::vector<ReaderScene> scenes;
  for (int32_t id : ClosedPrimitiveIds())
    scenes.push_back({"Primitive" + std::to_string(id), [id](Scene& s) {
                        const int32_t g = AddPrimitive(s, id);
                        RotateObject(s, g, 30, 0, 1, 1, 0);
                        PaintRandomly(s, static_cast<uint32_t>(id));
                      }});
  scenes.push_back({"PaintedScene", [](Scene& s) {
                      for (int32_t id : {1300, 1500, 1600}) {
                        const int32_t g = AddPrimitive(s, id);
                        TranslateObject(s, g, static_cast<float>(id % 7) * 40, -30, 25);
                      }
                      PaintRandomly(s, 99);
                    }});
  for (int32_t op : {BooleanDifference, BooleanIntersection, BooleanUnion})
    scenes.push_back({"Boolean" + std::to_string(op), [op](Scene& s) {
                        AddBooleanResult(s, op);
                        PaintRandomly(s, static_cast<uint32_t>(op));
                      }});
  return scenes;
}

class ExternalReaders : public ::testing::TestWithParam<ReaderScene> {
 protected:
  void SetUp() override {
    GetParam().Build(*scene);
    ASSERT_GT(scene->PolygonCount, scene->SystemPolygonCount);
  }
  std::string Write(const char* name, int32_t (*write)(const Scene&, const std::string&)) {
    const std::string path = folder.File(name);
    EXPECT_EQ(1, write(*scene, path));
    return path;
  }
  std::unique_ptr<Scene> scene = StartupScene();
  ScratchFolder folder;
};

// Triangles and bounds as assimp reads them: OBJ in Kelvane's coordinates, STL and 3MF on print
// axes (x, -z, y), glTF in metres.
TEST_P(ExternalReaders, AssimpReadsEveryExportWithItsTrianglesAndBounds) {
  REQUIRE_ASSIMP();
  struct Case {
    const char* File;
    int32_t (*Write)(const Scene&, const std::string&);
    Turn Turned;
    double Tolerance;
  };
  const Case cases[] = {{"x.obj", WriteWavefrontFile, AsIs, 2e-6 * 1000},
                        {"x.stl", WriteStlFile, OnPrintAxes, 1e-3},
                        {"x.3mf", WriteThreeMfFile, OnPrintAxes, 1e-3},
                        {"x.glb", WriteGltfFile, InMetres, 2e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const SceneFaces expected = FacesOf(*scene, c.Turned, SameColour);
    const AssimpInfo read = ReadAssimpInfo(Write(c.File, c.Write));
    EXPECT_EQ(expected.Triangles, read.Faces);
    ExpectNear(expected.Min, read.Min, c.Tolerance, "minimum");
    ExpectNear(expected.Max, read.Max, c.Tolerance, "maximum");
  }
}

TEST_P(ExternalReaders, TheGltfValidatorFindsNoErrorOrWarning) {
  REQUIRE_VALIDATOR();
  const std::string path = Write("x.glb", WriteGltfFile);
  const ToolOutput r =
      Capture("NODE_PATH='" + ValidatorNodePath() +
              "' node '" KELVANE_TEST_DATA "/files/validate_gltf.js' '" + path + "'");
  EXPECT_EQ(0, r.Status) << r.Out;
  EXPECT_EQ(0u, r.Out.find("errors 0 warnings 0 ")) << r.Out;
}

// Also: each face winds counterclockwise about the normals its corners carry.
TEST_P(ExternalReaders, AssimpReadsTheGltfColoursFaceByFace) {
  REQUIRE_ASSIMP();
  const std::string glb = Write("x.glb", WriteGltfFile);
  const std::string ply = folder.File("x.ply");
  const ToolOutput r = Capture("assimp export '" + glb + "' '" + ply + "'");
  ASSERT_EQ(0, r.Status) << r.Out;
  ExpectColoursFaceByFace(FacesOf(*scene, InMetres, LinearColour).Faces, ReadColouredPly(ply));
}

// admesh, the STL checker slicers' users run, finds the STL closed as it is written: no
// disconnected facet, nothing reversed or fixed, and the volume the scene's objects enclose.
TEST_P(ExternalReaders, AdmeshFindsTheStlClosedOutwardAndOfTheScenesVolume) {
  REQUIRE_ADMESH();
  const ToolOutput r = Capture("admesh '" + Write("x.stl", WriteStlFile) + "'");
  ASSERT_EQ(0, r.Status) << r.Out;
  std::map<std::string, double> original, final;
  double volume = 0;
  std::istringstream lines(r.Out);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    key.erase(key.find_last_not_of(' ') + 1);
    std::istringstream values(line.substr(colon + 1));
    double a = 0, b = 0;
    values >> a >> b;
    original[key] = a, final[key] = b;
    const size_t at = line.find("Volume   :");
    if (at != std::string::npos) volume = std::stod(line.substr(at + 10));
  }
  EXPECT_EQ("Binary STL file", r.Out.substr(r.Out.find("File type          : ") + 21, 15));
  for (const char* key : {"Total disconnected facets", "Facets reversed", "Backwards edges",
                          "Normals fixed", "Edges fixed", "Facets added"}) {
    ASSERT_EQ(1u, original.count(key)) << key << "\n" << r.Out;
    EXPECT_EQ(0, original[key]) << key << "\n" << r.Out;
  }
  double expected = 0;
  for (int32_t i = scene->SystemObjectCount + 1; i <= scene->ObjectCount; ++i)
    if (IsExportedObject(*scene, i)) expected += SignedVolume(*scene, i);
  EXPECT_NEAR(expected, volume, std::fabs(expected) * 1e-4) << r.Out;
}

// The colour of every 3MF triangle, read by Python's own ZIP and XML readers
// (read_3mf_colours.py), is the colour of its polygon.
TEST_P(ExternalReaders, PythonReadsThe3mfColoursFaceByFace) {
  REQUIRE_PYTHON();
  const std::string path = Write("x.3mf", WriteThreeMfFile);
  const ToolOutput r =
      Capture("python3 '" KELVANE_TEST_DATA "/files/read_3mf_colours.py' '" + path + "'");
  ASSERT_EQ(0, r.Status) << r.Out;
  std::vector<ReadFace> read;
  std::istringstream lines(r.Out);
  for (std::string line; std::getline(lines, line);) {
    ReadFace f;
    char hex[7] = {};
    ASSERT_EQ(4, std::sscanf(line.c_str(), "%lf %lf %lf %6s", &f.Centre[0], &f.Centre[1],
                             &f.Centre[2], hex))
        << line;
    f.Rgb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    read.push_back(f);
  }
  ExpectColoursFaceByFace(FacesOf(*scene, OnPrintAxes, SameColour).Faces, read);
}

INSTANTIATE_TEST_SUITE_P(Exchange, ExternalReaders, ::testing::ValuesIn(ReaderScenes()),
                         [](const auto& info) { return info.param.Name; });

// assimp takes a 3MF object's colour from the object's material (it does not read the colours of
// single triangles), so objects painted in one colour each show the 3MF colours to it.
TEST(ExternalReaders3mf, AssimpReadsEachObjectsColour) {
  REQUIRE_ASSIMP();
  auto s = StartupScene();
  const uint8_t colours[3][3] = {{200, 30, 40}, {10, 220, 90}, {0, 0, 255}};
  for (int k = 0; k < 3; ++k) {
    const int32_t g = AddPrimitive(*s, k == 2 ? 1600 : 1300 + k);
    TranslateObject(*s, g, 120.0f * k, 0, 0);
    SetObjectColour(*s, g, colours[k][0], colours[k][1], colours[k][2]);
  }
  ScratchFolder folder;
  ASSERT_EQ(1, WriteThreeMfFile(*s, folder.File("x.3mf")));
  const ToolOutput r = Capture("cd '" + folder.File("") + "' && assimp export x.3mf y.obj");
  ASSERT_EQ(0, r.Status) << r.Out;
  ExpectColoursFaceByFace(FacesOf(*s, OnPrintAxes, SameColour).Faces,
                          ReadObjWithMaterials(folder.File("y.obj"), folder.File("y.mtl")));
}

// [SECTION] The command line

TEST(CliExchange, ExportsImportAndIntoAddToAProject) {
  ScratchFolder folder;
  ASSERT_EQ(0, RunCli(folder, {"build", "a.kvx", "1300#102030", "1500@150,0,0#405060"}).status);
  for (const char* command : {"export-3mf", "export-glb", "export-stl", "export-obj"}) {
    const std::string out = std::string("a.") + (command + 7);
    const CliResult r = RunCli(folder, {command, "a.kvx", out});
    ASSERT_EQ(0, r.status) << command << ": " << r.err;
  }
  // What the command line writes is what the writers write for the same project.
  auto s = StartupScene();
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(*s, folder.File("a.kvx"), light));
  EXPECT_EQ(ReadText(folder.File("a.glb")), GltfBinaryBytes(*s));
  ASSERT_EQ(1, WriteThreeMfFile(*s, folder.File("b.3mf")));
  EXPECT_TRUE(ReadBytes(folder.File("a.3mf")) == ReadBytes(folder.File("b.3mf")));

  const CliResult fresh = RunCli(folder, {"import", "i.kvx", "a.3mf", "a.stl"});
  ASSERT_EQ(0, fresh.status) << fresh.err;
  auto imported = StartupScene();
  ASSERT_EQ(1, ReadProjectFile(*imported, folder.File("i.kvx"), light));
  EXPECT_EQ(imported->SystemObjectCount + 3 + 1, imported->ObjectCount)
      << "two from 3MF, one from STL, the container";
  // The 3MF objects keep their colours; the STL object takes the build colour (white).
  const int32_t first = imported->SystemObjectCount + 1;
  std::multiset<SurfaceTriangle> from3mf = SurfaceOf(*imported, false, -1, first);
  const std::multiset<SurfaceTriangle> second = SurfaceOf(*imported, false, -1, first + 1);
  from3mf.insert(second.begin(), second.end());
  EXPECT_EQ(SurfaceOf(*s), from3mf);
  EXPECT_EQ(SurfaceOf(*s, false, 0xFFFFFF), SurfaceOf(*imported, false, -1, first + 2));

  const CliResult into = RunCli(folder, {"import", "--into", "a.kvx", "j.kvx", "a.obj"});
  ASSERT_EQ(0, into.status) << into.err;
  auto added = StartupScene();
  ASSERT_EQ(1, ReadProjectFile(*added, folder.File("j.kvx"), light));
  EXPECT_EQ(s->ObjectCount + 2, added->ObjectCount);
}

TEST(CliExchange, ARefusedImportNamesTheFileAndWritesNothing) {
  ScratchFolder folder;
  WriteBytes(folder.File("bad.stl"), {'x', 'y'});
  const CliResult r = RunCli(folder, {"import", "out.kvx", "bad.stl"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("kelvane-cli: cannot import 'bad.stl': it is too short to be STL\n", r.err);
  EXPECT_FALSE(std::filesystem::exists(folder.File("out.kvx")));
  const CliResult usage = RunCli(folder, {"import", "out.kvx"});
  EXPECT_EQ(1, usage.status);
  EXPECT_NE(std::string::npos, usage.err.find("usage: kelvane-cli import")) << usage.err;
}

TEST(CliExchange, VersionAndRenderHelp) {
  ScratchFolder folder;
  const CliResult version = RunCli(folder, {"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(0u, version.out.find("kelvane-cli ")) << version.out;
  EXPECT_GT(version.out.size(), std::string("kelvane-cli \n").size());
  const CliResult help = RunCli(folder, {"render", "--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("--view YAW,PITCH[,ZOOM]")) << help.out;
  const CliResult exportHelp = RunCli(folder, {"export-glb", "--help"});
  EXPECT_EQ("usage: kelvane-cli export-glb FILE.kvx OUT.glb|-\n", exportHelp.out);
}

}  // namespace
