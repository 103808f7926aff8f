// The exchange formats read back by the mesh import: every closed primitive, painted scenes and
// Boolean results survive an export and an import face by face (positions exactly for STL and
// 3MF, as printed for OBJ; colours where the format keeps them), imports are closed and take part
// in Booleans, and damaged files are refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "app/file_formats.h"
#include "exchange_fixtures.h"
#include "files/gltf_file.h"
#include "files/mesh_import.h"
#include "files/stl_file.h"
#include "files/threemf_file.h"
#include "files/wavefront_file.h"
#include "files/zip_package.h"
#include "scene/transforms.h"
#include "support/file_fixtures.h"
#include "support/mesh_fixtures.h"

namespace {

// [SECTION] Round trips

struct RoundTripFormat {
  // Used in the generated test names and by PrintTo, so it must stay a valid gtest name fragment
  // (letters and digits only).
  const char* Name;
  const char* Extension;
  // A writer reports success with 1; ExpectRoundTrip asserts on that before importing.
  int32_t (*Write)(const Scene&, const std::string&);
  bool Colours;    // the file keeps polygon colours
  bool Printed;    // coordinates pass through "%f" text
  bool PerObject;  // one imported object per exported object (else one per file)
};
// gtest calls this to print the parameter in failure messages, so a failing case shows the
// format's name instead of raw bytes.
void PrintTo(const RoundTripFormat& f, std::ostream* os) { *os << f.Name; }

// STL keeps neither colours nor object boundaries, so everything comes back as one uncoloured
// object. 3MF keeps both. OBJ keeps objects but writes coordinates as "%f" text, so its surface is
// compared after the same printing.
const RoundTripFormat kRoundTripFormats[] = {
    {"Stl", "stl", WriteStlFile, false, false, false},
    {"ThreeMf", "3mf", WriteThreeMfFile, true, false, true},
    {"Obj", "obj", WriteWavefrontFile, false, true, true},
};

// Exports the scene, imports the file into a fresh start-up scene and compares the surfaces.
void ExpectRoundTrip(const Scene& original, const RoundTripFormat& format) {
  ScratchFolder folder;
  const std::string path = folder.File(std::string("x.") + format.Extension);
  ASSERT_EQ(1, format.Write(original, path));
  auto back = StartupScene();
  // A distinctive build colour, so that faces from a format without colours can be seen to take it
  // rather than some leftover or default colour.
  SetBuildColour(*back, 7, 8, 9);
  std::string error;
  ASSERT_EQ(1, ImportMeshFiles(*back, {path}, error)) << error;
  // The build colour 7, 8, 9 packed as 7 << 16 | 8 << 8 | 9.
  const int64_t uncoloured = 0x070809;
  // For a format that keeps colours, the original's own polygon colours are expected (-1).
  // Otherwise every face is expected in the build colour set above.
  EXPECT_EQ(SurfaceOf(original, format.Printed, format.Colours ? -1 : uncoloured),
            SurfaceOf(*back));
  // The objects the import added, counted above the system objects of the fresh scene.
  const int32_t imported = back->ObjectCount - back->SystemObjectCount;
  // STL yields a single object per file however many objects were exported; the other formats
  // yield one object per exported object.
  EXPECT_EQ(format.PerObject ? ExportedObjectCount(original) : 1, imported);
  // Objects that touch (the members of a joint) make one STL surface that is not closed.
  const bool separate = format.PerObject || ExportedObjectCount(original) == 1;
  for (int32_t i = back->SystemObjectCount + 1; i <= back->ObjectCount; ++i) {
    // Whatever the source object's kind, every import becomes a plain mesh.
    EXPECT_EQ(KindMesh, back->ObjectTable[i].Kind);
    // Closedness is checked only when each imported object stands for exactly one exported object.
    if (separate) {
      EXPECT_EQ(1, back->ObjectTable[i].Closed) << "object " << i << " of " << format.Name;
    }
  }
}

// Each instance pairs one round-trip format with one closed primitive id.
class PrimitiveRoundTrip : public ::testing::TestWithParam<std::tuple<RoundTripFormat, int32_t>> {};

TEST_P(PrimitiveRoundTrip, ReadsBackTheSameColouredClosedSurface) {
  const auto& [format, id] = GetParam();
  auto s = StartupScene();
  ASSERT_NE(0, AddPrimitive(*s, id));
  RotateObject(*s, s->ObjectCount, 25, 0, 1, 0, 0);  // no face left on an axis plane
  // Seeding the paint with the primitive id gives each primitive its own colours, the same on
  // every run.
  PaintRandomly(*s, static_cast<uint32_t>(id));
  ExpectRoundTrip(*s, format);
}

// The full cross product of formats and closed primitives, named for example "StlPrimitive1300".
INSTANTIATE_TEST_SUITE_P(Exchange, PrimitiveRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kRoundTripFormats),
                                            ::testing::ValuesIn(ClosedPrimitiveIds())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "Primitive" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Scenes of several objects, run once per format.
class SceneRoundTrip : public ::testing::TestWithParam<RoundTripFormat> {};

// Several painted objects and groups on a seeded corpus of placements.
TEST_P(SceneRoundTrip, PaintedScenesOfSeveralObjects) {
  // Four fixed seeds. Each builds a scene of four randomly chosen primitives, turned and moved by
  // values drawn from the same seeded generator.
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto s = StartupScene();
    for (int k = 0; k < 4; ++k) {
      const int32_t id = ClosedPrimitiveIds()[random() % ClosedPrimitiveIds().size()];
      const int32_t g = AddPrimitive(*s, id);
      ASSERT_NE(0, g);
      // One range, -150 to 150, serves both the turning angle and the three offsets.
      std::uniform_real_distribution<float> place(-150, 150);
      RotateObject(*s, g, place(random), 0, 0, 1, 0);
      TranslateObject(*s, g, place(random), place(random), place(random));
    }
    // Painting comes after placement and reuses the seed, so each seed's scene and colours repeat
    // exactly.
    PaintRandomly(*s, seed);
    ExpectRoundTrip(*s, GetParam());
  }
}

TEST_P(SceneRoundTrip, BooleanResults) {
  // Each Boolean operation gets its own fresh scene, colours seeded by the operation's value.
  for (int32_t op : {BooleanDifference, BooleanIntersection, BooleanUnion}) {
    SCOPED_TRACE(op);
    auto s = StartupScene();
    ASSERT_NE(0, AddBooleanResult(*s, op));
    PaintRandomly(*s, static_cast<uint32_t>(op));
    ExpectRoundTrip(*s, GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Exchange, SceneRoundTrip, ::testing::ValuesIn(kRoundTripFormats),
                         [](const auto& info) { return std::string(info.param.Name); });

// [SECTION] Orientation

// STL and 3MF stand on print axes: x stays, y up becomes z, towards the viewer becomes -y.
TEST(PrintAxes, StlAnd3mfCarryXMinusZY) {
  auto s = StartupScene();
  // A single hand-built triangle with distinct, exactly representable coordinates, so each axis
  // swap and sign can be checked with exact float equality.
  BeginObject(*s, KindMesh, 0);
  AddVertex(*s, 1.5f, 2.25f, -3.125f);
  AddVertex(*s, 4, 5, 6);
  AddVertex(*s, 7, -8, 9);
  AddPolygon(*s, 1, 2, 3, 0, 1, 1);
  EndObject(*s, KindMesh, 0);
  ScratchFolder folder;
  // A binary STL of one facet: 80 header bytes plus a 4-byte count, then one 50-byte record.
  ASSERT_EQ(1, WriteStlFile(*s, folder.File("t.stl")));
  const std::vector<uint8_t> stl = ReadBytes(folder.File("t.stl"));
  ASSERT_EQ(84u + 50u, stl.size());
  float corners[9];
  // Skips the record's 12-byte normal to reach its nine corner floats.
  std::memcpy(corners, stl.data() + 84 + 12, sizeof corners);
  // Corners last to first: V3, V2, V1.
  const float expected[9] = {7, -9, -8, 4, -6, 5, 1.5f, 3.125f, 2.25f};
  // For example V3 = (7, -8, 9) becomes (x, -z, y) = (7, -9, -8). Negating and swapping floats is
  // exact, so equality holds.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(expected[k], corners[k]) << k;
  const std::string model = ThreeMfModelText(*s);
  // V1 = (1.5, 2.25, -3.125) in print axes is (1.5, 3.125, 2.25).
  EXPECT_NE(std::string::npos, model.find("<vertex x=\"1.5\" y=\"3.125\" z=\"2.25\"/>")) << model;
  EXPECT_NE(std::string::npos, model.find("<vertex x=\"7\" y=\"-9\" z=\"-8\"/>")) << model;
  // The 3MF triangle lists its corners last to first, as the STL facet does.
  EXPECT_NE(std::string::npos,
            model.find("<triangle v1=\"2\" v2=\"1\" v3=\"0\" pid=\"1\" p1=\"0\"/>"));
  EXPECT_NE(std::string::npos, model.find("unit=\"millimeter\""));
}

// [SECTION] Import of what other programs write

std::string ImportText(const std::string& name, const std::string& text, Scene& s) {
  // Writes the text to a scratch file and imports it into the given scene. Only the error text is
  // returned, so callers treat an empty string as success.
  ScratchFolder folder;
  const std::string path = folder.File(name);
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  std::string error;
  ImportMeshFiles(s, {path}, error);
  return error;
}

// Sums half the cross-product length of each triangle. For example, corners (0,0,0), (2,0,0),
// (0,1,0) give cross (0,0,2) and area 1. The colour argument of SurfaceOf has no bearing on the
// area.
double Area(const Scene& s, int32_t object) {
  double area = 0;
  for (const SurfaceTriangle& t : SurfaceOf(s, false, 0, object)) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k)
      u[k] = t.Corner[1][k] - t.Corner[0][k], v[k] = t.Corner[2][k] - t.Corner[0][k];
    area += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]) /
            2;
  }
  return area;
}

TEST(MeshImport, AsciiStlIsWeldedClosedAndTurnedBackToKelvaneAxes) {
  auto s = StartupScene();
  // A tetrahedron on print axes, facets counterclockwise from outside.
  const std::string text =
      "solid t\n"
      " facet normal 0 0 -1\n  outer loop\n   vertex 0 0 0\n   vertex 0 1 0\n   vertex 1 0 0\n"
      "  endloop\n endfacet\n"
      " facet normal 0 -1 0\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 0 1\n"
      "  endloop\n endfacet\n"
      " facet normal -1 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 0 0 1\n   vertex 0 1 0\n"
      "  endloop\n endfacet\n"
      " facet normal 1 1 1\n  outer loop\n   vertex 1 0 0\n   vertex 0 1 0\n   vertex 0 0 1\n"
      "  endloop\n endfacet\n"
      "endsolid t\n";
  ASSERT_EQ("", ImportText("t.stl", text, *s));
  const SceneObject& o = s->ObjectTable[s->ObjectCount];
  // Twelve facet corners share only four positions, so welding leaves four vertices.
  EXPECT_EQ(4, o.LastVertex - o.FirstVertex + 1);
  EXPECT_EQ(4, o.LastPolygon - o.FirstPolygon + 1);
  EXPECT_EQ(1, o.Closed);
  // Positive because the facets wind outward. The exact value is 1/6 ≈ 0.1667.
  EXPECT_GT(SignedVolume(*s, s->ObjectCount), 0.16);  // 1/6, outward
  // The print-axes point (0, 1, 0) is Kelvane's (0, 0, -1).
  bool found = false;
  // A print-axes point (X, Y, Z) comes back as Kelvane's (X, Z, -Y), the inverse of the export's
  // (x, -z, y).
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s->VertexTable[v].Position;
    found = found || (p[0] == 0 && p[1] == 0 && p[2] == -1);
  }
  EXPECT_TRUE(found);
}

TEST(MeshImport, ObjGroupsBecomeObjectsAndLargeFacesAreSplitInsideThemselves) {
  auto s = StartupScene();
  // Group a: an L-shaped (concave) hexagon; group b: one quadrilateral by negative indices,
  // an open sheet each.
  const std::string text =
      "# two groups\nv 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\n"
      "g a\nf 1 2 3 4 5 6\n"
      "v 5 0 0\nv 6 0 0\nv 6 1 0\nv 5 1 0\ng b\nusemtl x\ns off\nf -4/1/1 -3//2 -2 -1\n";
  // In group b, -4 to -1 name the four vertices defined just before the face (the seventh to the
  // tenth). The "/1/1" and "//2" texture and normal parts, "usemtl" and "s off" are accepted
  // without error.
  ASSERT_EQ("", ImportText("l.obj", text, *s));
  // Each "g" group becomes its own object.
  ASSERT_EQ(s->SystemObjectCount + 2, s->ObjectCount);
  const int32_t a = s->SystemObjectCount + 1, b = a + 1;
  // A six-cornered face splits into 6 - 2 = 4 triangles. The L shape covers a 2 by 1 strip plus a
  // 1 by 1 square, area 3, so any triangle reaching across the notch would show in the area below.
  EXPECT_EQ(4, s->ObjectTable[a].LastPolygon - s->ObjectTable[a].FirstPolygon + 1);
  EXPECT_NEAR(3.0, Area(*s, a), 1e-6);  // a fan from the first corner would cover 4 - 1 + ...
  // A flat sheet has open edges, so it is not marked closed.
  EXPECT_EQ(0, s->ObjectTable[a].Closed);
  EXPECT_EQ(1, s->ObjectTable[b].LastPolygon - s->ObjectTable[b].FirstPolygon + 1);
  EXPECT_NE(0, s->PolygonTable[s->ObjectTable[b].FirstPolygon].V4) << "a quadrilateral stays one";
  // Counterclockwise from +z in the file, so the stored (clockwise) normal points to +z.
  EXPECT_FLOAT_EQ(1.0f, s->PolygonTable[s->ObjectTable[b].FirstPolygon].Normal[2]);
}

TEST(MeshImport, ObjColoursComeFromTheMaterialLibrariesInItsFolder) {
  ScratchFolder folder;
  // The OBJ lies in sub, and its library lies in sub/lib, reached by a relative path.
  std::filesystem::create_directories(folder.File("sub/lib"));
  const std::string mtl = "newmtl red\nKd 1 0 0\nnewmtl half\nKd 0.5 0.25 2\n";
  WriteBytes(folder.File("sub/lib/m.mtl"), std::vector<uint8_t>(mtl.begin(), mtl.end()));
  // This library sits one folder above the OBJ and is named through "../".
  const std::string evil = "newmtl blue\nKd 0 0 1\n";
  WriteBytes(folder.File("evil.mtl"), std::vector<uint8_t>(evil.begin(), evil.end()));
  // Three libraries: one beside the file, one outside its folder and one that does not exist. The
  // import still succeeds, as asserted below.
  const std::string obj =
      "mtllib lib/m.mtl ../evil.mtl missing.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
      "usemtl red\nf 1 2 3\nusemtl half\nf 2 4 3\nusemtl blue\nf 1 3 4\nusemtl none\nf 1 4 2\n";
  WriteBytes(folder.File("sub/x.obj"), std::vector<uint8_t>(obj.begin(), obj.end()));
  auto s = StartupScene();
  // Faces whose material is not found take this build colour.
  SetBuildColour(*s, 7, 8, 9);
  std::string error;
  ASSERT_EQ(1, ImportMeshFiles(*s, {folder.File("sub/x.obj")}, error)) << error;
  const SceneObject& o = s->ObjectTable[s->ObjectCount];
  ASSERT_EQ(4, o.LastPolygon - o.FirstPolygon + 1);
  // Kd 0.5 0.25 2 gives 0.5 × 255 = 127.5 → 0x80 and 0.25 × 255 = 63.75 → 0x40, and 2 is held at
  // 0xFF. "blue" (from the outside library) and "none" (defined nowhere) fall back to 0x070809.
  const uint32_t expected[4] = {0xFF0000, 0x8040FF, 0x070809, 0x070809};  // "blue" lies outside
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(expected[k], PolygonRgb(s->PolygonTable[o.FirstPolygon + k])) << k;
}

// A 3MF package of the given model part, as another program might write it.
std::string ThreeMfPackage(const std::string& model) {
  // The package relationship points the reader to the model part at /3D/m.model.
  const std::string rels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships\"><Relationship Target=\"/3D/m.model\" Id=\"r\" "
      "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
  // A minimal package: a content-types part holding only an empty Types element, the relationships
  // and the model.
  return BuildZipPackage(
      {{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", rels}, {"3D/m.model", model}});
}

// Eight corners of a unit cube and twelve outward triangles. Only the first triangle names a
// property (group 9, index 1); the rest carry none.
const char kUnitCube[] =
    "<mesh><vertices>"
    "<vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"1\" "
    "z=\"0\"/>"
    "<vertex x=\"0\" y=\"1\" z=\"0\"/><vertex x=\"0\" y=\"0\" z=\"1\"/><vertex x=\"1\" y=\"0\" "
    "z=\"1\"/>"
    "<vertex x=\"1\" y=\"1\" z=\"1\"/><vertex x=\"0\" y=\"1\" z=\"1\"/></vertices><triangles>"
    "<triangle v1=\"0\" v2=\"2\" v3=\"1\" pid=\"9\" p1=\"1\"/><triangle v1=\"0\" v2=\"3\" "
    "v3=\"2\"/>"
    "<triangle v1=\"4\" v2=\"5\" v3=\"6\"/><triangle v1=\"4\" v2=\"6\" v3=\"7\"/>"
    "<triangle v1=\"0\" v2=\"1\" v3=\"5\"/><triangle v1=\"0\" v2=\"5\" v3=\"4\"/>"
    "<triangle v1=\"1\" v2=\"2\" v3=\"6\"/><triangle v1=\"1\" v2=\"6\" v3=\"5\"/>"
    "<triangle v1=\"2\" v2=\"3\" v3=\"7\"/><triangle v1=\"2\" v2=\"7\" v3=\"6\"/>"
    "<triangle v1=\"3\" v2=\"0\" v3=\"4\"/><triangle v1=\"3\" v2=\"4\" v3=\"7\"/>"
    "</triangles></mesh>";

// Object 1 is the cube, with base material 5, index 0 (#102030). Object 2 holds object 1 as a
// component under the 3MF 3×4 transform "2 0 0 0 2 0 0 0 2 10 0 0": scaled by 2 and moved 10 along
// x. The caller supplies the unit and the build items.
std::string CubeModel(const std::string& unit, const std::string& build) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"" + unit +
         "\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
         "xmlns:m=\"http://schemas.microsoft.com/3dmanufacturing/material/2015/02\" "
         "requiredextensions=\"m\"><!-- another writer -->"
         "<resources><basematerials id=\"5\"><base name=\"a\" "
         "displaycolor=\"#102030\"/></basematerials>"
         "<m:colorgroup id=\"9\"><m:color color=\"#FF000080\"/><m:color "
         "color=\"#00ff00\"/></m:colorgroup>"
         "<object id=\"1\" type=\"model\" pid=\"5\" pindex=\"0\">" +
         std::string(kUnitCube) +
         "</object><object id=\"2\"><components><component objectid=\"1\" "
         "transform=\"2 0 0 0 2 0 0 0 2 10 0 0\"/></components></object></resources><build>" +
         build + "</build></model>";
}

TEST(MeshImport, ThreeMfItemsWithComponentsTransformsUnitsAndColours) {
  auto s = StartupScene();
  const std::string package = ThreeMfPackage(CubeModel(
      "centimeter",
      "<item objectid=\"1\"/><item objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 0 0 5\"/>"));
  ASSERT_EQ("", ImportText("c.3mf", package, *s));
  // Two build items make two objects, the second flattened from its component.
  ASSERT_EQ(s->SystemObjectCount + 2, s->ObjectCount);
  const int32_t a = s->SystemObjectCount + 1, b = a + 1;
  // A 1 cm cube is 10 mm a side: 10³ = 1000 mm³.
  EXPECT_NEAR(1000.0, SignedVolume(*s, a), 1e-3);  // 1 cm = 10 mm
  // Doubled to 20 mm a side: 20³ = 8000 mm³.
  EXPECT_NEAR(8000.0, SignedVolume(*s, b), 1e-2);  // scaled by 2 in the component
  EXPECT_EQ(1, s->ObjectTable[a].Closed);
  // Component moved 10 cm along print x; item raised 5 cm along print z, which is Kelvane's y.
  float lowest[3] = {1e9f, 1e9f, 1e9f};
  for (int32_t v = s->ObjectTable[b].FirstVertex; v <= s->ObjectTable[b].LastVertex; ++v)
    for (int k = 0; k < 3; ++k) lowest[k] = std::min(lowest[k], s->VertexTable[v].Position[k]);
  // 10 cm along print x is 100 mm.
  EXPECT_FLOAT_EQ(100.0f, lowest[0]);
  // 5 cm up print z is 50 mm along Kelvane's y.
  EXPECT_FLOAT_EQ(50.0f, lowest[1]);
  // Kelvane's z is minus print y. The doubled cube spans print y 0 to 20 mm, so its lowest z is
  // -20.
  EXPECT_FLOAT_EQ(-20.0f, lowest[2]);
  // The first triangle names the colour group's green; the others take the object's material.
  std::multiset<uint32_t> colours;
  for (int32_t p = s->ObjectTable[a].FirstPolygon; p <= s->ObjectTable[a].LastPolygon; ++p)
    colours.insert(PolygonRgb(s->PolygonTable[p]));
  // Index 1 of colour group 9 is #00ff00. The half-transparent red at index 0 is not named by any
  // triangle.
  EXPECT_EQ(1u, colours.count(0x00FF00));
  // The remaining eleven triangles fall back to the object's base material.
  EXPECT_EQ(11u, colours.count(0x102030));
}

TEST(MeshImport, ImportedClosedMeshesTakePartInBooleans) {
  // Two cubes exported and imported again, then cut: the difference keeps the expected volume.
  auto source = StartupScene();
  const int32_t a = AddPrimitive(*source, 1300);
  const int32_t b = AddPrimitive(*source, 1300);
  // The test expects this shift to leave half of A outside B.
  TranslateObject(*source, b, 50, 0, 0);
  // Measured before export, to compare with the cut made on the imported copies.
  const double volumeA = SignedVolume(*source, a);
  ScratchFolder folder;
  // 3MF keeps one object per exported object, so the import yields two objects, ia and ib, in
  // order.
  ASSERT_EQ(1, WriteThreeMfFile(*source, folder.File("two.3mf")));
  auto s = StartupScene();
  std::string error;
  ASSERT_EQ(1, ImportMeshFiles(*s, {folder.File("two.3mf")}, error)) << error;
  const int32_t ia = s->SystemObjectCount + 1, ib = ia + 1;
  // A minus B, on meshes that came only from the file.
  const BooleanResult r = BooleanCombine(*s, BooleanDifference, ia, ib);
  ASSERT_EQ(BooleanDone, r.Status);
  EXPECT_NEAR(volumeA / 2, SignedVolume(*s, r.Object), volumeA * 1e-4);
}

// [SECTION] Refusals

struct DamagedFile {
  // Test name; the file name's extension picks the reader.
  const char* Name;
  const char* FileName;
  // Built on demand, so the large corpora are made only by the test that uses them.
  std::function<std::string()> Bytes;
  // A part of the message the refusal must contain.
  const char* Cause;
};
void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.Name; }

// An 80-byte zeroed header, the facet count copied at byte 80, then one 50-byte record per facet:
// zero normal, nine corner floats and a zero attribute. Two facets give 84 + 100 = 184 bytes.
std::string BinaryStl(const std::vector<std::array<float, 9>>& facets) {
  std::string b(84, '\0');
  const uint32_t count = static_cast<uint32_t>(facets.size());
  std::memcpy(b.data() + 80, &count, 4);
  for (const std::array<float, 9>& f : facets) {
    std::string record(50, '\0');
    std::memcpy(record.data() + 12, f.data(), 36);
    b += record;
  }
  return b;
}

// Triangle k spans (k,0,0), (k+1,0,0), (k,1,0). Neighbours meet only at a corner, so the strip is
// valid but never closed.
std::string ManyFacets(size_t n) {
  std::vector<std::array<float, 9>> facets;
  for (size_t k = 0; k < n; ++k) {
    const float x = static_cast<float>(k);
    facets.push_back({x, 0, 0, x + 1, 0, 0, x, 1, 0});
  }
  return BinaryStl(facets);
}

// The unit cube as a single build item in millimetres, the base from which the 3MF damages are
// made.
std::string GoodThreeMf() {
  return ThreeMfPackage(CubeModel("millimeter", "<item objectid=\"1\"/>"));
}

// Replaces only the first occurrence and returns the text unchanged when it is absent.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const float kNan = std::nanf("");

// Each entry is one file refused whole for one cause. The expected cause texts are matched as
// substrings of the error.
const DamagedFile kDamagedFiles[] = {
    {"StlTooShort", "a.stl", [] { return std::string("tiny"); }, "too short to be STL"},
    {"StlCountBeyondItsSize", "a.stl", [] { return ManyFacets(3).substr(0, 84 + 120); },
     "size does not match its facet count"},
    {"StlNoFacets", "a.stl", [] { return BinaryStl({}); }, "holds no faces"},
    {"StlNotANumber", "a.stl",
     [] {
       // A NaN corner must be refused like a coordinate beyond the limit.
       return BinaryStl({{0, 0, 0, 1, 0, 0, 0, kNan, 0}});
     },
     "outside the modelling space"},
    {"StlBeyondTheLimit", "a.stl",
     [] {
       // Finite, but beyond the modelling space.
       return BinaryStl({{0, 0, 0, 1, 0, 0, 0, 2e9f, 0}});
     },
     "outside the modelling space"},
    {"StlTooManyFacets", "a.stl", [] { return ManyFacets(PolygonCapacity + 1); }, "does not fit"},
    {"AsciiStlBadVertex", "a.stl",
     [] { return std::string("solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2\n"); },
     "line 4 is not a vertex of three numbers"},
    {"AsciiStlEndsInsideAFacet", "a.stl",
     [] { return std::string("solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\n"); },
     "ends inside a facet"},
    {"AsciiStlStrangeLine", "a.stl", [] { return std::string("solid x\nhello\n"); },
     "line 2 is not STL"},
    {"ObjUndefinedVertex", "a.obj",
     [] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"); },
     "line 4 names a vertex that is not defined"},
    {"ObjZeroIndex", "a.obj", [] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n"); },
     "line 4 names a vertex"},
    {"ObjTwoCorners", "a.obj", [] { return std::string("v 0 0 0\nv 1 0 0\nf 1 2\n"); },
     "line 3 has a face of fewer than three corners"},
    {"ObjShortVertex", "a.obj", [] { return std::string("v 0 0\n"); }, "line 1 is not a vertex"},
    {"ObjInfinite", "a.obj", [] { return std::string("v 0 0 inf\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"); },
     "outside the modelling space"},
    {"ObjFaceOfTooManyCorners", "a.obj",
     [] {
       std::string text, face = "f";
       for (int k = 1; k <= 1025; ++k) {
         text += "v " + std::to_string(std::cos(k * 0.006)) + " " +
                 std::to_string(std::sin(k * 0.006)) + " 0\n";
         face += " " + std::to_string(k);
       }
       return text + face + "\n";
     },
     "line 1026 has a face of more than 1024 corners"},
    {"ObjTooManyPolygons", "a.obj",
     [] {
       // Each "f 1 2 3 4" stays one polygon. The loop runs PolygonCapacity / 2 + 1 times, two
       // faces each, so it writes more polygons than PolygonCapacity.
       std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
       for (int k = 0; k <= PolygonCapacity / 2; ++k) text += "f 1 2 3 4\nf 4 3 2 1\n";
       return text;
     },
     "more than 15000 polygons"},
    {"ObjNoFaces", "a.obj", [] { return std::string("v 0 0 0\n"); }, "holds no faces"},
    {"ObjOnlyDegenerateFaces", "a.obj", [] { return std::string("v 0 0 0\nv 1 0 0\nf 1 2 1\n"); },
     "holds no faces"},
    {"ThreeMfNotAZip", "a.3mf", [] { return std::string("PK\x03\x04 not really"); },
     "not a ZIP package"},
    {"ThreeMfCutShort", "a.3mf", [] { return GoodThreeMf().substr(0, GoodThreeMf().size() / 2); },
     "not a ZIP package"},
    {"ThreeMfDamagedPart", "a.3mf",
     [] {
       // Flips bits in a byte 20 past the first place the part's name appears in the package.
       std::string b = GoodThreeMf();
       b[b.find("3D/m.model") + 20] ^= 0x55;  // inside the compressed model
       return b;
     },
     "damaged"},
    {"ThreeMfNoRelationships", "a.3mf",
     [] {
       // The model part is present, but no relationships part says where it is.
       return BuildZipPackage({{"3D/3dmodel.model", "<model/>"}});
     },
     "no _rels/.rels part"},
    {"ThreeMfVertexIndexOutOfRange", "a.3mf",
     [] {
       // The first v3="7" becomes "8", one past the cube's vertices 0 to 7.
       return ThreeMfPackage(
           Replaced(CubeModel("millimeter", "<item objectid=\"1\"/>"), "v3=\"7\"", "v3=\"8\""));
     },
     "a triangle names a vertex its mesh does not have"},
    {"ThreeMfColourOutOfRange", "a.3mf",
     [] {
       // Group 9 holds two colours, indices 0 and 1, so 2 is out of range.
       return ThreeMfPackage(
           Replaced(CubeModel("millimeter", "<item objectid=\"1\"/>"), "p1=\"1\"", "p1=\"2\""));
     },
     "names a colour its group does not have"},
    {"ThreeMfUnknownUnit", "a.3mf",
     [] { return ThreeMfPackage(CubeModel("furlong", "<item objectid=\"1\"/>")); }, "unknown unit"},
    {"ThreeMfUnknownRequiredExtension", "a.3mf",
     [] {
       // Declares a further namespace and lists its prefix as required. The refusal names the
       // extension by its namespace URI.
       return ThreeMfPackage(Replaced(CubeModel("millimeter", "<item objectid=\"1\"/>"),
                                      "requiredextensions=\"m\"",
                                      "xmlns:p=\"urn:elsewhere\" requiredextensions=\"m p\""));
     },
     "requires the 3MF extension urn:elsewhere"},
    {"ThreeMfDocumentType", "a.3mf",
     [] { return ThreeMfPackage("<!DOCTYPE model [<!ENTITY a \"aaaa\">]><model/>"); },
     "document type declaration"},
    {"ThreeMfComponentsInACircle", "a.3mf",
     [] {
       // Object 2's component now names object 2 itself, and the item builds object 2, so the
       // components never end.
       return ThreeMfPackage(Replaced(CubeModel("millimeter", "<item objectid=\"2\"/>"),
                                      "objectid=\"1\" transform", "objectid=\"2\" transform"));
     },
     "nest too deeply or in a circle"},
    {"ThreeMfItemOfNoObject", "a.3mf",
     [] { return ThreeMfPackage(CubeModel("millimeter", "<item objectid=\"7\"/>")); },
     "names no object"},
    {"ThreeMfNoItems", "a.3mf", [] { return ThreeMfPackage(CubeModel("millimeter", "")); },
     "holds no items"},
    {"ThreeMfUnclosedElement", "a.3mf",
     [] {
       // Removes the closing model tag, so the document ends with its root element open.
       return ThreeMfPackage(
           Replaced(CubeModel("millimeter", "<item objectid=\"1\"/>"), "</model>", ""));
     },
     "ends inside an element"},
    {"UnknownExtension", "a.ply", [] { return std::string("ply\n"); },
     "does not end in .stl, .obj or .3mf"},
};

// One instance per entry of the damaged-file table.
class DamagedImport : public ::testing::TestWithParam<DamagedFile> {};

// The file is refused with a message naming it and the cause; the scene is left exactly as it was
// (here with a painted primitive already in it).
TEST_P(DamagedImport, IsRefusedWholeNamingTheFileAndTheCause) {
  const DamagedFile& d = GetParam();
  ScratchFolder folder;
  const std::string path = folder.File(d.FileName);
  const std::string bytes = d.Bytes();
  WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  auto s = StartupScene();
  AddPrimitive(*s, 1300);
  const std::multiset<SurfaceTriangle> before = SurfaceOf(*s);
  // Object, polygon and vertex counts before the attempt, compared afterwards to show nothing was
  // appended.
  const int32_t counts[3] = {s->ObjectCount, s->PolygonCount, s->VertexCount};
  std::string error;
  // A sound file before the damaged one is not added either.
  std::vector<std::string> paths = {path};
  if (std::string(d.FileName) != "a.ply") {
    // The sound STL is written from the same scene, so importing it alone would add objects.
    ASSERT_EQ(1, WriteStlFile(*s, folder.File("good.stl")));
    paths.insert(paths.begin(), folder.File("good.stl"));
  }
  // Zero means refused; the error then begins with the damaged file's path.
  EXPECT_EQ(0, ImportMeshFiles(*s, paths, error));
  EXPECT_EQ(0u, error.find("cannot import '" + path + "': ")) << error;
  EXPECT_NE(std::string::npos, error.find(d.Cause)) << error;
  EXPECT_EQ(counts[0], s->ObjectCount);
  EXPECT_EQ(counts[1], s->PolygonCount);
  EXPECT_EQ(counts[2], s->VertexCount);
  // Beyond the counts, the surface triangles and their colours must match what was there before.
  EXPECT_EQ(before, SurfaceOf(*s));
}

INSTANTIATE_TEST_SUITE_P(Exchange, DamagedImport, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

// The facets of a binary STL file written as ASCII STL.
std::vector<uint8_t> AsciiStlOf(const std::vector<uint8_t>& binary) {
  // The facet count lies at byte 80, after the 80-byte header.
  uint32_t count;
  std::memcpy(&count, binary.data() + 80, 4);
  std::string text = "solid copy\n";
  for (uint32_t f = 0; f < count; ++f) {
    float v[12];
    // Each 50-byte record starts with twelve floats: the normal, then three corners. The trailing
    // 2-byte attribute is skipped.
    std::memcpy(v, binary.data() + 84 + 50 * f, sizeof v);
    char line[256];
    std::snprintf(line, sizeof line, "facet normal %g %g %g\n outer loop\n", v[0], v[1], v[2]);
    text += line;
    for (int c = 1; c <= 3; ++c) {
      // Nine significant digits print any float so that reading it back gives the same float, so
      // the ASCII copy keeps the binary file's positions exactly.
      std::snprintf(line, sizeof line, "  vertex %.9g %.9g %.9g\n", v[3 * c], v[3 * c + 1],
                    v[3 * c + 2]);
      text += line;
    }
    text += " endloop\nendfacet\n";
  }
  text += "endsolid copy\n";
  return {text.begin(), text.end()};
}

// A seeded corpus of damaged copies of sound files (bytes changed, cut short, lengthened): each is
// either imported whole, leaving sound tables, or refused leaving the scene as it was. Run under
// the sanitizers, this also shows that no reader reads outside what it was given.
TEST(MeshImport, DamagedCopiesAreImportedSoundlyOrRefusedWhole) {
  auto source = StartupScene();
  AddPrimitive(*source, 1500);
  AddPrimitive(*source, 1003);
  PaintRandomly(*source, 5);
  ScratchFolder folder;
  const char* longer =
      std::getenv("KELVANE_IMPORT_MUTATIONS");  // copies per format; 150 by default
  // An unset variable gives 150 copies; any value below 1, including text atoi reads as 0, gives
  // one.
  const int runs = longer != nullptr ? std::max(1, std::atoi(longer)) : 150;
  // "s.stl" is tested as binary STL and "a.stl" as ASCII, plus OBJ and 3MF.
  for (const char* name : {"s.stl", "a.stl", "s.obj", "s.3mf"}) {
    const std::string path = folder.File(name);
    // The part after "x.", which selects the writer and the comparison rules.
    const std::string extension = std::string(name).substr(2);
    ASSERT_EQ(1, FindImportFormat(path) != nullptr);
    int32_t (*const write)(const Scene&, const std::string&) = extension == "stl" ? WriteStlFile
                                                               : extension == "obj"
                                                                   ? WriteWavefrontFile
                                                                   : WriteThreeMfFile;
    ASSERT_EQ(1, write(*source, path));
    std::vector<uint8_t> sound = ReadBytes(path);
    // The STL goes in as ASCII text, so that both STL readers are exercised (the binary one by
    // the damaged copies whose size still matches their count).
    if (name == std::string("a.stl")) sound = AsciiStlOf(sound);
    {
      WriteBytes(path, sound);
      auto whole = StartupScene();
      // The build colour 1, 2, 3, packed as 0x010203, is expected on every face of the formats
      // without colours.
      SetBuildColour(*whole, 1, 2, 3);
      std::string error;
      ASSERT_EQ(1, ImportMeshFiles(*whole, {path}, error)) << error;
      EXPECT_EQ(SurfaceOf(*source, extension == "obj", extension == "3mf" ? -1 : 0x010203),
                SurfaceOf(*whole))
          << name;
    }
    // Seeded by the sound file's size, so each format gets its own sequence, the same on every
    // run.
    std::mt19937 random(static_cast<uint32_t>(sound.size()));
    for (int run = 0; run < runs; ++run) {
      std::vector<uint8_t> bytes = sound;
      const int kind = static_cast<int>(random() % 3);
      if (kind == 0) {
        // Overwrites one to eight bytes at random positions.
        for (int k = 1 + static_cast<int>(random() % 8); k > 0; --k)
          bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
      } else if (kind == 1) {
        // Cuts the file to a random length from 0 to one byte short of its size.
        bytes.resize(random() % bytes.size());
      } else {
        // Inserts one to 64 copies of one random byte at a random position.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(random() % bytes.size()),
                     1 + random() % 64, static_cast<uint8_t>(random()));
      }
      const std::string damaged = folder.File("d." + extension);
      WriteBytes(damaged, bytes);
      auto s = StartupScene();
      AddPrimitive(*s, 1300);
      const int32_t counts[3] = {s->ObjectCount, s->PolygonCount, s->VertexCount};
      std::string error;
      // A refusal must leave the counts unchanged and report with the usual prefix.
      if (ImportMeshFiles(*s, {damaged}, error) == 0) {
        EXPECT_EQ(counts[0], s->ObjectCount) << name << " run " << run;
        EXPECT_EQ(counts[1], s->PolygonCount);
        EXPECT_EQ(counts[2], s->VertexCount);
        EXPECT_EQ(0u, error.find("cannot import '")) << error;
        continue;
      }
      // An accepted copy must still be sound: every new object has polygons, their corners lie
      // inside the object's own vertex range, V4 is 0 or in range, and no coordinate exceeds
      // CoordinateLimit.
      for (int32_t i = counts[0] + 1; i <= s->ObjectCount; ++i) {
        const SceneObject& o = s->ObjectTable[i];
        ASSERT_LE(o.FirstPolygon, o.LastPolygon) << name << " run " << run;
        for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
          const MeshPolygon& q = s->PolygonTable[p];
          for (int32_t v : {q.V1, q.V2, q.V3})
            ASSERT_TRUE(v >= o.FirstVertex && v <= o.LastVertex) << name << " run " << run;
          ASSERT_TRUE(q.V4 == 0 || (q.V4 >= o.FirstVertex && q.V4 <= o.LastVertex));
        }
        for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v)
          for (float c : s->VertexTable[v].Position) ASSERT_LE(std::fabs(c), CoordinateLimit);
      }
    }
  }
}

TEST(MeshImport, FilesThatFitAloneButNotTogetherAreRefusedTogether) {
  ScratchFolder folder;
  const std::string a = folder.File("a.stl"), b = folder.File("b.stl");
  // Each file alone fits, but the two together exceed PolygonCapacity by 20 polygons.
  const std::string half = ManyFacets(PolygonCapacity / 2 + 10);
  WriteBytes(a, std::vector<uint8_t>(half.begin(), half.end()));
  WriteBytes(b, std::vector<uint8_t>(half.begin(), half.end()));
  auto s = StartupScene();
  std::string error;
  const int32_t polygons = s->PolygonCount;
  EXPECT_EQ(0, ImportMeshFiles(*s, {a, b}, error));
  // The refusal names the second file, the one that overflows.
  EXPECT_EQ(0u, error.find("cannot import '" + b + "': it does not fit")) << error;
  EXPECT_NE(std::string::npos, error.find("together with the files before it")) << error;
  // The first file, which fit, is not kept either.
  EXPECT_EQ(polygons, s->PolygonCount);
  EXPECT_EQ(1, ImportMeshFiles(*s, {a}, error)) << error;
  EXPECT_EQ(0, s->ObjectTable[s->ObjectCount].Closed) << "a strip of separate triangles is open";
}

TEST(MeshImport, AFolderAndAMissingFileAreRefusedWithTheSystemsReason) {
  ScratchFolder folder;
  // A folder with an STL name, to reach the file-reading step rather than the extension check.
  std::filesystem::create_directories(folder.File("d.stl"));
  auto s = StartupScene();
  std::string error;
  EXPECT_EQ(0, ImportMeshFiles(*s, {folder.File("d.stl")}, error));
  // The reason is the system's own text for the failed read.
  EXPECT_NE(std::string::npos, error.find("Is a directory")) << error;
  EXPECT_EQ(0, ImportMeshFiles(*s, {folder.File("none.obj")}, error));
  EXPECT_NE(std::string::npos, error.find("No such file or directory")) << error;
}

// [SECTION] glTF structure

TEST(GltfExport, IsOneGlbWithJsonAndBinaryChunksAndSplitsVerticesByColour) {
  auto s = StartupScene();
  AddTestBox(*s, {0, 0, 0}, {1000, 2000, 3000});  // faceted: 6 faces x 4 corners
  const std::string glb = GltfBinaryBytes(*s);
  // The 12-byte GLB header (magic, version, total length) followed by the first chunk's length and
  // type.
  uint32_t header[5];
  ASSERT_GE(glb.size(), sizeof header);
  std::memcpy(header, glb.data(), sizeof header);
  // The GLB magic. The next checks are version 2 and a total length equal to the bytes written.
  EXPECT_EQ(0x46546C67u, header[0]);
  EXPECT_EQ(2u, header[1]);
  EXPECT_EQ(glb.size(), header[2]);
  // The first chunk is the JSON chunk.
  EXPECT_EQ(0x4E4F534Au, header[4]);
  // The JSON starts at byte 20, after the 12-byte header and the 8-byte chunk header.
  const std::string json = glb.substr(20, header[3]);
  // 24 positions (4 per face, split so each face keeps its own corners). Bounds of 1000 by 2000 by
  // 3000 mm are written as 1, 2, 3 metres.
  EXPECT_NE(std::string::npos,
            json.find("\"count\":24,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,2,3]"))
      << json;
  // 36 indices: 6 faces × 2 triangles × 3 corners.
  EXPECT_NE(std::string::npos, json.find("\"count\":36,\"type\":\"SCALAR\"")) << json;
  // GLB pads every chunk to four bytes, so the whole file's length is a multiple of four.
  EXPECT_EQ(0u, glb.size() % 4);
}

}  // namespace
