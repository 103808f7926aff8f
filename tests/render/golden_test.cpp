// Reference pictures of one small scene in every mode, pinned by a hash of the viewport bitmap.
// The scene is built by hand (no primitives), so only the renderer and the scene core decide its
// pixels: a smooth octahedron in front of an open faceted plane, ten user polygons in all, so that
// the Phong picture carries the octahedron's shadow. On a mismatch the picture is written next to
// the test binary's working folder as golden-<mode>.bmp, to be looked at before a hash is renewed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/transforms.h"

namespace {

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

void WriteBmp(const Image& image, const std::string& path) {
  const uint32_t imageSize = static_cast<uint32_t>(image.Bytes.size());
  uint8_t header[54] = {'B', 'M'};
  auto put = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(2, 54 + imageSize), put(10, 54), put(14, 40), put(18, image.Width), put(22, image.Height);
  header[26] = 1, header[28] = 24;
  put(34, imageSize);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), 54);
  out.write(reinterpret_cast<const char*>(image.Bytes.data()), imageSize);
}

struct GoldenScene {
  Scene s;
  Renderer r;
  GoldenScene() {
    InitialiseRenderer(r);
    SetLightPosition(r, s, 420, 380, 600);
    SetRenderMode(r, s, RenderModeFlat);
    AddPlane();
    AddOctahedron();
  }
  void AddPlane() {
    SetBuildColour(s, 200, 200, 160);
    BeginObject(s, KindMesh, 0);
    AddVertex(s, 95, 367, -120);
    AddVertex(s, 415, 367, -120);
    AddVertex(s, 415, 47, -120);
    AddVertex(s, 95, 47, -120);
    AddPolygon(s, 1, 2, 3, 4, 1, 1);
    AddPolygon(s, 1, 2, 3, 4, 0, 1);  // its back side
    EndObject(s, KindMesh, 1);
  }
  void AddOctahedron() {
    SetBuildColour(s, 60, 140, 255);
    BeginObject(s, KindMesh, 1);
    const float c[3] = {240, 215, 40}, r = 85;
    const float corners[6][3] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    for (const auto& p : corners) AddVertex(s, c[0] + p[0], c[1] + p[1], c[2] + p[2]);
    // Faces (x, y, z) of the eight octants, each listed so that its normal points outwards.
    for (int32_t x : {1, 2})
      for (int32_t y : {3, 4})
        for (int32_t z : {5, 6}) {
          const bool outwardAsListed = ((x == 1) + (y == 3) + (z == 5)) % 2 == 1;
          AddPolygon(s, x, y, z, 0, outwardAsListed ? 0 : 1, 0);
        }
    EndObject(s, KindMesh, 1);
    SetObjectCentre(s, 0, c[0], c[1], c[2]);
    RotateObject(s, 0, 25, 0, 1, 2, 0.5f);
  }
};

struct GoldenCase {
  const char* name;
  int32_t mode, projection;
  uint64_t hash;
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, PictureIsUnchanged) {
  const GoldenCase& c = GetParam();
  GoldenScene f;
  // Every octahedron face points away from its centre.
  for (int32_t p = 3; p <= f.s.PolygonCount; ++p) {
    const MeshPolygon& q = f.s.PolygonTable[p];
    const float* k = f.s.ObjectTable[2].Centre;
    const float out = (q.Centroid[0] - k[0]) * q.Normal[0] + (q.Centroid[1] - k[1]) * q.Normal[1] +
                      (q.Centroid[2] - k[2]) * q.Normal[2];
    ASSERT_GT(out, 0) << "polygon " << p;
  }
  SetProjection(f.r, c.projection);
  SetRenderMode(f.r, f.s, c.mode);
  RenderScene(f.r, f.s, 2, 1);
  const uint64_t hash = Fnv1a(f.r.ViewportBitmap.Bytes);
  if (hash != c.hash) {
    const std::string path = std::string("golden-") + c.name + ".bmp";
    WriteBmp(f.r.ViewportBitmap, path);
    ADD_FAILURE() << "picture changed: hash 0x" << std::hex << hash << ", written to " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Golden,
    ::testing::Values(
        GoldenCase{"WireframeOrthogonal", RenderModeWireframe, ProjectionOrthogonal, 0x69b965f827d01b6full},
        GoldenCase{"WireframePerspective", RenderModeWireframe, ProjectionPerspective, 0x708b05eebae8d202ull},
        GoldenCase{"Flat", RenderModeFlat, ProjectionPerspective, 0x51b2802fee45de07ull},
        GoldenCase{"Gouraud", RenderModeGouraud, ProjectionPerspective, 0x728b6981885586d0ull},
        GoldenCase{"Phong", RenderModePhong, ProjectionPerspective, 0xa5435b102c6d8decull}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
