// The drawing, sorting and picking give byte for byte the outcomes recorded from the code as it
// stood when they were last made faster, the way the golden pictures pin one small scene. Each
// case builds a random scene (primitives of the whole catalogue, turned, scaled, painted,
// overlapping, near the eye plane and past the picture's edges, sometimes a Boolean result) and
// plays one random sequence of frames in all modes with and without the highlight, picks, moves,
// light changes, redraws of an unchanged scene and small changes made behind the renderer's back.
// After every step the pictures, the depth buffer, every table record and the picks go into one
// digest per case, which must equal the recorded one.
//
// To renew the records after an intended change of output, run the test with
// KELVANE_RECORD_DIGESTS=1: it prints every digest it computes ("digest <table> <case> <value>")
// and fails nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "editing/boolean.h"
#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "render/camera.h"
#include "render/draw.h"
#include "render/picking.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"
#include "support/work_pool.h"

namespace {

struct View {
  Scene s;
  Renderer r;
};

// FNV-1a over 64-bit words (the tail bytes one by one): every byte counts, at a word's cost.
class Digest {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      Mix(word);
    }
    for (; i < size; ++i) Mix(bytes[i]);
    Mix(size);
  }
  template <class T>
  void AddVector(const std::vector<T>& v) {
    Add(v.data(), v.size() * sizeof(T));
  }
  // Records 0..count of a table.
  template <class T>
  void AddRecords(const std::vector<T>& v, int32_t count) {
    Add(v.data(), static_cast<size_t>(std::max(count + 1, 0)) * sizeof(T));
  }
  void AddInt(int64_t n) { Mix(static_cast<uint64_t>(n)); }
  uint64_t Value() const { return h; }

 private:
  void Mix(uint64_t word) { h = (h ^ word) * 1099511628211ull; }
  uint64_t h = 14695981039346656037ull;
};

bool Recording() { return std::getenv("KELVANE_RECORD_DIGESTS") != nullptr; }

// Compares a digest with its record, or prints it when recording.
void ExpectRecorded(const char* table, size_t index, uint64_t got, const uint64_t* records, size_t count) {
  if (Recording()) {
    std::printf("digest %s %zu 0x%016llxull\n", table, index, static_cast<unsigned long long>(got));
    return;
  }
  ASSERT_LT(index, count) << table << ": no record for case " << index;
  EXPECT_EQ(got, records[index]) << table << ", case " << index << ": got 0x" << std::hex << got;
}

// Everything a step may change: the pictures, the depth buffer and the used table records.
void AddState(Digest& d, const View& v) {
  d.AddVector(v.r.ViewportBitmap.Bytes);
  d.AddVector(v.r.FrameBuffer.Bytes);
  d.AddVector(v.r.DepthBuffer);
  d.AddInt(v.s.PolygonCount), d.AddInt(v.s.VertexCount), d.AddInt(v.s.ObjectCount);
  d.AddRecords(v.s.PolygonTable, v.s.PolygonCount);
  d.AddRecords(v.s.VertexTable, v.s.VertexCount);
  d.AddRecords(v.s.ObjectTable, v.s.ObjectCount);
}

// First differing record of two tables, or -1.
template <class T>
int32_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b, int32_t count) {
  for (int32_t i = 0; i <= count; ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return i;
  return -1;
}

// The DrawOrder fields of positions 1..n.
void AddDrawOrder(Digest& d, const Scene& s, int32_t n) {
  for (int32_t k = 1; k <= n; ++k) d.AddInt(s.PolygonTable[k].DrawOrder);
}

class Corpus {
 public:
  explicit Corpus(uint32_t seed) : random(seed) {}

  int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

  // The start-up scene plus a few primitives anywhere in and around the view.
  View Build(int32_t primitives) {
    View v;
    InitialiseRenderer(v.r);
    SetLightPosition(v.r, v.s, 255.0f, 206.5f, 1000.0f);
    SetRenderMode(v.r, v.s, RenderModeFlat);
    BuildStartupScene(v.s);
    const auto entries = CatalogueEntries();
    for (int32_t k = 0; k < primitives; ++k) {
      std::array<int32_t, 4> selection{};
      const int32_t id = entries[static_cast<size_t>(Int(0, CatalogueSize - 1))].CommandId;
      if (!RunCatalogueEntry(v.s, id, selection)) break;
      PlaceNewPrimitive(v.s, selection[0] != 0 ? selection[0] : selection[2]);
      Disturb(v.s, v.s.ObjectCount);
    }
    for (int32_t k = Int(0, 6); k > 0 && v.s.PolygonCount > v.s.SystemPolygonCount; --k)
      SetPolygonColour(v.s, Int(v.s.SystemPolygonCount + 1, v.s.PolygonCount), Int(0, 255), Int(0, 255),
                       Int(0, 255));
    if (Int(0, 3) == 0) Combine(v.s);
    return v;
  }

  // Turns, scales and moves an object; some end up touching the eye plane or beyond an edge.
  void Disturb(Scene& s, int32_t o) {
    RotateObject(s, o, Real(-180, 180), 0, Real(-1, 1), Real(-1, 1), Real(-1, 1));
    const float f = Real(0.2f, 1.6f);
    ScaleObject(s, o, f, f * Real(0.5f, 1.5f), f);
    float dz = Real(-300, 300);
    if (Int(0, 5) == 0) dz = Real(700, 960);  // a corner may cross the eye plane
    TranslateObject(s, o, Real(-300, 500), Real(-250, 250), dz);
  }

  // Two mesh objects (not joint members) combined by a random operation. The digests of such a
  // case follow the Boolean's result as well as the drawing: record them again when the Boolean's
  // output changes on purpose.
  void Combine(Scene& s) {
    std::vector<int32_t> meshes;
    for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o)
      if (s.ObjectTable[o].Kind == KindMesh && s.ObjectTable[o].GroupLink == 0) meshes.push_back(o);
    if (meshes.size() < 2) return;
    const int32_t a = meshes[0], b = meshes[1];
    const Vec4 at = ObjectCentre(s, a), to = ObjectCentre(s, b);
    TranslateObject(s, b, at.x - to.x + Real(-30, 30), at.y - to.y + Real(-30, 30), at.z - to.z);
    BooleanCombine(s, BooleanDifference + Int(0, 2), a, b);
  }

 private:
  std::mt19937 random;
};

constexpr int32_t ModeChoices[5][2] = {{RenderModeWireframe, ProjectionOrthogonal},
                                       {RenderModeWireframe, ProjectionPerspective},
                                       {RenderModeFlat, ProjectionPerspective},
                                       {RenderModeGouraud, ProjectionPerspective},
                                       {RenderModePhong, ProjectionPerspective}};

// One small change the renderer is not told about: a byte or a float of one record, a renderer
// setting, or a scribble over a picture or the depth buffer. The next frame must not keep any
// of them but what a frame drawn from the changed state gives.
void PokeOneValue(Corpus& c, View& v) {
  const int32_t what = c.Int(0, 7);
  const float nudge = c.Int(0, 1) == 0 ? 0.5f : 1e-3f;
  Scene& s = v.s;
  Renderer& r = v.r;
  if (what == 0 && s.VertexCount > s.SystemVertexCount) {
    s.VertexTable[s.VertexCount - (s.VertexCount - s.SystemVertexCount) / 2].Position[2] += nudge;
  } else if (what == 1 && s.PolygonCount > s.SystemPolygonCount) {
    s.PolygonTable[s.PolygonCount].Red ^= 0x40;
  } else if (what == 2 && s.VertexCount > 0) {
    s.VertexTable[s.VertexCount].ScreenX += 3;
  } else if (what == 3) {
    r.AmbientLevel += 0.05f;
  } else if (what == 4) {
    r.ViewportBitmap.SetPixel(r.ViewportWidth / 2, r.ViewportHeight / 2, MakeColourRef(1, 2, 3));
  } else if (what == 5) {
    r.FrameBuffer.Bytes[r.FrameBuffer.Offset(r.ViewportWidth / 3, r.ViewportHeight / 3)] ^= 0xFF;
  } else if (what == 6) {
    r.DepthBuffer[r.DepthBuffer.size() / 2] = 500.0f;
  } else if (s.ObjectCount > s.SystemObjectCount) {
    s.ObjectTable[s.ObjectCount].Centre[1] += nudge;
  }
}

// Plays one random sequence, adding the state after every step (and every pick) to d.
void PlaySequence(Corpus& c, View& v, int32_t steps, Digest& d) {
  int32_t lastSelected = 0, lastHighlight = 0;
  for (int32_t step = 0; step < steps; ++step) {
    const int32_t what = c.Int(0, 9);
    d.AddInt(what);
    if (what <= 2) {  // a frame in a random mode
      const auto& m = ModeChoices[c.Int(0, 4)];
      const int32_t highlight = c.Int(0, 1);
      const int32_t selected = c.Int(0, v.s.ObjectCount + 1);
      SetProjection(v.r, m[1]);
      SetRenderMode(v.r, v.s, m[0]);
      RenderScene(v.r, v.s, selected, highlight);
      AddState(d, v);
      lastSelected = selected, lastHighlight = highlight;
    } else if (what == 8) {  // the last frame asked for again and again
      for (int32_t k = 0; k < 3; ++k) {
        RenderScene(v.r, v.s, lastSelected, lastHighlight);
        AddState(d, v);
      }
    } else if (what == 9) {  // a change behind the renderer's back, then the same frame
      PokeOneValue(c, v);
      RenderScene(v.r, v.s, lastSelected, lastHighlight);
      AddState(d, v);
    } else if (what == 3) {  // the same frame again, nothing changed
      RenderScene(v.r, v.s, v.s.ObjectCount, 1);
      AddState(d, v);
    } else if (what == 4) {  // picks, in the viewport and in the dial's range
      for (int32_t k = 0; k < 4; ++k) {
        const float x = static_cast<float>(c.Int(-5, 515)), y = static_cast<float>(c.Int(-5, 420));
        const int32_t systemOnly = c.Int(0, 5) == 0 ? 1 : 0;
        const PickResult hit = PickPolygon(v.r, v.s, x, y, systemOnly);
        d.Add(&hit, sizeof hit);
      }
      AddState(d, v);
    } else if (what == 5 && v.s.ObjectCount > v.s.SystemObjectCount) {  // a drag step
      const int32_t o = c.Int(v.s.SystemObjectCount + 1, v.s.ObjectCount);
      const float dx = c.Real(-20, 20), dy = c.Real(-20, 20);
      TranslateObject(v.s, o, dx, dy, 0);
    } else if (what == 6) {  // the light moves
      const float x = c.Real(-200, 700), y = c.Real(-200, 600), z = c.Real(-500, 1500);
      SetLightPosition(v.r, v.s, x, y, z);
    } else if (v.s.ObjectCount > v.s.SystemObjectCount) {  // an object goes or is copied
      const int32_t o = c.Int(v.s.SystemObjectCount + 1, v.s.ObjectCount);
      if (c.Int(0, 1) == 0)
        DeleteSceneObject(v.s, o);
      else
        DuplicateObject(v.s, o);
    }
  }
}

// The recorded digests, one per case (see the tests below).
constexpr uint64_t SceneRecords[] = {
    0x159be6e4c19a697eull, 0x93a1fcd3b07f297full, 0x7ad3a1316dbfc66bull,
    0x9decd00525bdba3cull, 0x5c10adb2981cc119ull, 0x39f7423d4a77bc20ull,
    0xe07ef204fc373739ull, 0x7dbc669c471b91bdull, 0x6d3937f3dc558b40ull,
    0x0834b0e8a5159abfull, 0xd87a2191456a2517ull, 0xd5df744c0bdfd5d1ull,
    0x76d7e7b60e5be10eull, 0xa9f512283274a65dull, 0xb1f07c0255083a04ull,
    0x2bc1defca779a073ull, 0xc174ec2aa3e8446bull, 0x2dc239c927fe3bdeull,
    0x2a056d0f4a83da80ull, 0xe6459e2eefe41f42ull, 0x1d2b29a986da54fdull,
    0xffd5515b755b7fcdull, 0x8934c958d63fe7f9ull, 0x2d7c444aff5282a5ull,
    0x0474b917f481e0d6ull, 0x0f15161b09d0362dull, 0x57796c88ca4d76efull,
    0x01672e6e996a3dbbull, 0xcac85abc6d0c7370ull, 0xa99e7ca3ab87c479ull,
    0x89add5b6b28654f8ull, 0x1883d67d16c4994cull, 0xb85ae06a2f946826ull,
    0xcc21b5e9287b16c5ull, 0x960f95001f52829bull, 0xef7ec0983b041036ull,
    0x89d27377b8d369f8ull, 0x648d84609f5952cbull, 0xe07ddef1cef94bdcull,
    0x94c99246bca6ea7bull,
};
constexpr uint64_t EqualKeyRecords[] = {
    0x5dc823e8440635e6ull, 0xf3483e0c59c5cbe4ull, 0x8b9cd2b05f6e2855ull,
    0xbdfbef94729258a5ull, 0xcd392c42c12999d9ull, 0x642b48a49d4506f1ull,
    0x8feeeb626d3dc38full, 0x2af92d3919080cc9ull, 0x48cd036775a5a646ull,
    0xe2a3bd14fcd579fcull, 0x4b581692dc9933c2ull, 0x0f0bbea9b4f46bfaull,
    0xe8f7848e844e814cull, 0x5b2290437a2bca29ull, 0xc68e2de437a91758ull,
    0xf40a676e35c38572ull, 0xdf6522ab6a2ccdbeull, 0x3779102ca97cbd73ull,
    0x8feb104496bc79a4ull, 0xc2d0ca2707c7c377ull, 0x6a624e995b6fe380ull,
    0x11410f4e522633d4ull, 0xa55efff1f095e593ull, 0xf624e0e23e528751ull,
    0x936c6d7e3fbf8781ull, 0x2a7df4a848ae9f49ull, 0xd29464a21eaee010ull,
    0xa882537aa6eaf381ull, 0x1ef8626d85d536bbull, 0x4e90f68ce71f89b4ull,
};
constexpr uint64_t PermutationRecords[] = {
    0x1b8d33da2d0afc57ull, 0x0d42bf34553704c2ull, 0xce43822bddc94de9ull,
    0x15589d33684eb962ull, 0x795833a52ba3880cull, 0xb06c61e6774d2b7dull,
    0x7e3cde7803c1f211ull, 0xe21e346fbb18a4afull, 0x448a9dfdddc3343eull,
    0xc18bdeb6eb8c5b81ull, 0xed7ec7ccb069a752ull, 0x8c1ffb3c5dd0a9feull,
    0xd6c80601787d431bull, 0xe26f5722213136d4ull, 0x0354d06d94512df1ull,
    0x4c2c2a3bd53a1341ull, 0x51e3e3be05a52888ull, 0xbaf9cb46f39536c2ull,
    0x8d20b25f26196d23ull, 0xe8f89862036e65f8ull, 0xa71ab08b999d80a2ull,
    0xfdc75ffdc3a4922cull, 0xa8b3b5592e4334d2ull, 0x3485def0609ff993ull,
    0xbdbad9cfc7eb3247ull, 0x2900dd58753d1857ull, 0x1d491a189638c6d4ull,
    0xe40c5c5056b9b1c2ull, 0x2307707fb32d9840ull, 0xdc219e38675662d8ull,
};
constexpr uint64_t UserOrderRecords[] = {
    0xe7565bd700496244ull, 0x6c5756d193a16c45ull, 0x74890078c79785d5ull,
    0xf35aa00f206d27a4ull, 0x38c1a964e7253c8eull, 0x7d4c0c43a5ce392cull,
    0xbd01da79d33efde5ull, 0xd5b8126e5ff768c2ull, 0x0ac42c28d075d436ull,
    0xa4a73ba029d2ff87ull, 0xc30624c4e3bf6b62ull, 0x81351c07cb3ce4d8ull,
    0xc937ab47909e2886ull, 0x2e230708ec6f2f48ull, 0xa6fffbc56040fef4ull,
    0xb1272ecce4c4d032ull, 0xf54d8abb33f85183ull, 0xf6c69488d4397357ull,
    0x944d429559b03a95ull, 0xa8fa4105d88f57d6ull, 0x065e416317c91fc1ull,
    0xd3d401bf30fe8bdcull, 0xe74a4d94dc3eede1ull, 0x3eddbf3726b1b4d5ull,
    0x73a644cf49eb7637ull, 0x2b9b8ba77f62d0faull, 0xaeca40376e7c84c0ull,
    0x0fdb13ed7ae42f55ull, 0x36e1569d094a170aull, 0xbc43b3aec98b8237ull,
    0x088beca180b56559ull, 0x16ca17004cbd9914ull, 0x603c5d54e45de7a6ull,
    0x6f2714f07ac683bdull, 0x4f8d128dfed4000cull, 0xbd69dcc269bfd830ull,
    0xd7f552b3be1ae7afull, 0x56131620614d9989ull, 0xeb64503d987e1d51ull,
    0xcfcec3c163c20a1bull,
};
constexpr uint64_t LargeUserOrderRecords[] = {
    0x3008b1b3181a3927ull, 0x5c119b6cdc2cb91bull, 0xff46f50394b33773ull,
    0x9c9a445702154915ull, 0x704263e03f039f33ull, 0x111079839a1ff55full,
    0x44fd69f3ef55b6e7ull, 0x77e64e7fbaf78085ull, 0xa34988161df59025ull,
    0xd45d269d2b716017ull, 0x86ea95799b3b6755ull, 0x62b63d6c7db512e5ull,
    0x8b0290e5d97a7407ull, 0x98debb9323f895b5ull, 0x345899606ab0220full,
    0x50899b81e24646abull, 0x2095426f489039a9ull, 0xd6bfa5f7e9202ec5ull,
    0x28fc1166745812a7ull, 0xf6012b2fc3f5ddb1ull, 0xd5120d8752007abdull,
    0xf672ad1985b710efull, 0xe590656e19d0a4ddull, 0xbc2fea02558b5e19ull,
};
constexpr uint64_t DeferredPhongRecords[] = {
    0x751ac3a46471facaull, 0x686edbb810c44d76ull, 0xd6f2840e0061c89bull,
    0x33e4c7dab7b0a8d8ull, 0xec8a166fd04ef285ull, 0xb299801bfbc7f47eull,
    0x75f084cc107514dfull, 0xd4cfbbf82a9b263aull, 0x75f084cc107514dfull,
    0xdadb022af25505ccull, 0xaa8ac08aa5327853ull, 0x75f084cc107514dfull,
};
constexpr uint64_t LineRecords[] = {
    0x4ed9d91470d0fd01ull, 0x20fc980908776a95ull, 0xce4f830938bbc626ull,
    0xebad4dea8926f27eull, 0x57fbcf2e440d7c27ull, 0x2f28a508a9199e08ull,
    0x6e7c126b3cabc80cull, 0xe04a6da3b2b0ca71ull, 0x50d7926657c0a590ull,
    0x6c2459033e26a517ull, 0x77ce9260c078f111ull, 0x1dec5bd86d774697ull,
    0xcccb69b4f2990b42ull, 0xe4eba8603df82da0ull, 0x5a726c9e0839b5e6ull,
    0x0e056744384eef50ull, 0x9a66d367cbaf43aaull, 0xea62bd3df6dc7976ull,
    0x673bf2c494f2a51cull, 0xe1f5d5bd3e8a9205ull, 0xd2bc581264d3c6f7ull,
    0x4ad24d9b44ab15c1ull, 0x7475fffe93d67f0dull, 0x6ba678a9f15daa18ull,
    0xd27304ed4af7a78dull, 0xc5d834ae3ac03fbbull, 0x36cb93585d455086ull,
    0x695f1688574bd591ull, 0x83e108f990e6095aull, 0xb7bac9293eb5112bull,
};

// Random scenes played by random sequences.
class RecordedRender : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RecordedRender, RandomScenesGiveTheRecordedOutcomes) {
  Corpus c(GetParam());
  // Small scenes too, so that Phong shading casts shadows (at most 12 user polygons).
  const int32_t primitives = GetParam() % 4 == 0 ? 1 : c.Int(2, 7);
  View v = c.Build(primitives);
  Digest d;
  PlaySequence(c, v, 24, d);
  ExpectRecorded("scenes", GetParam() - 1, d.Value(), SceneRecords, std::size(SceneRecords));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordedRender, ::testing::Range(1u, 41u));

// Scenes of a few hand-built triangles whose eye distances collide often: the sort's treatment
// of equal keys and the picks through overlapping outlines must not change either.
TEST(RecordedRender, EqualEyeDistancesSortAndPickAsRecorded) {
  Corpus c(7);
  for (int32_t round = 0; round < 30; ++round) {
    View v;
    InitialiseRenderer(v.r);
    SetRenderMode(v.r, v.s, RenderModeFlat);
    BuildStartupScene(v.s);
    BeginObject(v.s, KindMesh, c.Int(0, 1));
    const int32_t n = c.Int(1, 60);
    for (int32_t k = 0; k < n; ++k) {
      // Depths from a small set, so many centroids share a distance.
      const float x = static_cast<float>(c.Int(0, 10) * 40), y = static_cast<float>(c.Int(0, 10) * 35);
      const float z = static_cast<float>(c.Int(0, 3) * 50);
      AddVertex(v.s, x, y, z);
      AddVertex(v.s, x + 80, y, z);
      AddVertex(v.s, x, y + 90, z);
      AddPolygon(v.s, 3 * k + 1, 3 * k + 2, 3 * k + 3, 0, 1, 0);
    }
    EndObject(v.s, KindMesh, 1);
    Digest d;
    PlaySequence(c, v, 12, d);
    ExpectRecorded("equal", static_cast<size_t>(round), d.Value(), EqualKeyRecords, std::size(EqualKeyRecords));
  }
}

// Adds an object of `polygons` copies of one triangle, whose fields the tests then set.
void AddTriangles(Scene& s, int32_t polygons, int32_t closed) {
  BeginObject(s, KindMesh, closed);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 1, 0, 0);
  AddVertex(s, 0, 1, 0);
  const int32_t v = s.VertexCount - 2;
  for (int32_t k = 0; k < polygons; ++k) AddPolygon(s, v, v + 1, v + 2, 0, 1, 0);
  EndObject(s, KindMesh, 1);
}

// A sort key of round `round` over n polygons: repeated keys (of `distinct` values) in even
// rounds, keys most likely all different in odd ones; in every fourth round now and then an
// infinity or NaN.
float SortKey(Corpus& c, int32_t round, int32_t n, int32_t distinct) {
  if (round % 4 == 3 && c.Int(0, 2 * n) == 0) return c.Int(0, 2) == 0 ? NAN : c.Int(0, 1) ? INFINITY : -INFINITY;
  return round % 2 == 0 ? static_cast<float>(c.Int(0, distinct)) * 0.37f : c.Real(-2000, 2000);
}

// Random keys over a random starting permutation, sorted over a random range: the recorded
// orders, with repeated keys, distinct keys, infinities, NaN and overflowing pivots. One digest
// per ten rounds.
TEST(RecordedRender, SortDrawOrderFromAnyPermutationAsRecorded) {
  Corpus c(11);
  Digest d;
  for (int32_t round = 0; round < 300; ++round) {
    Scene s;
    BeginObject(s, KindMesh, 1);
    AddVertex(s, 0, 0, 0);
    AddVertex(s, 1, 0, 0);
    AddVertex(s, 0, 1, 0);
    const int32_t n = c.Int(0, 300), distinct = c.Int(1, 40);
    for (int32_t k = 1; k <= n; ++k) {
      AddPolygon(s, 1, 2, 3, 0, 1, 0);
      // Repeated keys, or keys of any sign that are most likely all different; now and then an
      // infinity, or keys so large that the pivot's sum overflows.
      float key = round % 2 == 0 ? static_cast<float>(c.Int(0, distinct)) * 0.37f : c.Real(-2000, 2000);
      if (c.Int(0, 50) == 0) key = c.Int(0, 1) ? INFINITY : -INFINITY;
      if (round % 5 == 1 && c.Int(0, 40) == 0) key = NAN;  // compares with nothing
      if (round % 7 == 3) key = c.Real(-1, 1) * 3e38f;
      s.PolygonTable[k].EyeDistance = key;
      s.PolygonTable[k].DrawOrder = k;
    }
    EndObject(s, KindMesh, 1);
    for (int32_t k = n; k > 1; --k) std::swap(s.PolygonTable[k].DrawOrder, s.PolygonTable[c.Int(1, k)].DrawOrder);
    const int32_t lo = c.Int(1, std::max(1, n)), hi = c.Int(lo - 1, n);
    SortDrawOrder(s, lo, hi);
    AddDrawOrder(d, s, n);
    if (round % 10 == 9) {
      ExpectRecorded("permutations", static_cast<size_t>(round / 10), d.Value(), PermutationRecords,
                     std::size(PermutationRecords));
      d = Digest();
    }
  }
}

// Orderings one after another as a drag makes them, each after a few keys changed (now and then
// many, or none, or some to an infinity or NaN, with the sort of a range run in between at
// times): every order is the recorded one. Small and large scenes.
TEST(RecordedRender, UserOrdersAfterFewChangedKeysAsRecorded) {
  struct Series {
    const char* table;
    uint32_t seed;
    int32_t rounds, steps, largest;
    const uint64_t* records;
    size_t count;
  };
  const Series series[] = {
      {"user-orders", 19, 40, 25, 3000, UserOrderRecords, std::size(UserOrderRecords)},
      {"large-user-orders", 23, 24, 6, 12000, LargeUserOrderRecords, std::size(LargeUserOrderRecords)},
  };
  Renderer r;  // one for all: its kept order must never leak into another scene's
  InitialiseRenderer(r);
  for (const Series& t : series) {
    Corpus c(t.seed);
    for (int32_t round = 0; round < t.rounds; ++round) {
      const int32_t n = c.Int(2, t.largest), distinct = c.Int(1, 40);
      Scene s;
      AddTriangles(s, n, 1);
      auto key = [&] { return SortKey(c, round, n, distinct); };
      for (int32_t k = 1; k <= n; ++k) s.PolygonTable[k].EyeDistance = key();
      Digest d;
      for (int32_t step = 0; step < t.steps; ++step) {
        const int32_t changes = step == 0 ? 0 : c.Int(0, 9) == 0 ? c.Int(0, n) : c.Int(0, n / 20 + 1);
        for (int32_t i = 0; i < changes; ++i) s.PolygonTable[c.Int(1, n)].EyeDistance = key();
        if (c.Int(0, 12) == 0) SortDrawOrder(s, 1, c.Int(1, n));
        OrderUserPolygons(r, s);
        AddDrawOrder(d, s, n);
      }
      ExpectRecorded(t.table, static_cast<size_t>(round), d.Value(), t.records, t.count);
    }
  }
}

// Polygons classified and measured four at a time get, field for field, what the one-polygon
// forms give them: random centroids and normals (some at the eye or at the light, some of no
// length), open and closed owners, random lights, eyes and light constants, ranges of any length.
TEST(RenderIdentity, PolygonsClassifiedFourAtATimeAsOneByOne) {
  Corpus c(31);
  for (int32_t round = 0; round < 200; ++round) {
    Renderer r;
    InitialiseRenderer(r);
    Scene fast;
    const int32_t objects = c.Int(1, 3);
    for (int32_t o = 0; o < objects; ++o) AddTriangles(fast, c.Int(1, 40), c.Int(0, 1));
    for (int i = 0; i < 3; ++i) {
      r.LightPosition[i] = c.Real(-1500, 1500);
      r.EyePoint[i] = c.Real(-1500, 1500);
    }
    r.AmbientLevel = c.Real(0, 1);
    const float* eye = WorldEye(r);
    for (int32_t p = 1; p <= fast.PolygonCount; ++p) {
      MeshPolygon& q = fast.PolygonTable[p];
      for (int i = 0; i < 3; ++i) {
        q.Centroid[i] = c.Real(-1000, 1000);
        q.Normal[i] = c.Real(-1, 1);
      }
      const int32_t odd = c.Int(0, 20);
      if (odd == 0) std::copy(eye, eye + 3, q.Centroid);
      if (odd == 1) std::copy(r.LightPosition, r.LightPosition + 3, q.Centroid);
      if (odd == 2) std::fill(q.Normal, q.Normal + 3, 0.0f);
      q.Visible = c.Int(0, 1), q.BackFacing = c.Int(0, 1), q.FlatLight = c.Real(0, 1);
    }
    Scene old = fast;
    const int32_t first = c.Int(1, fast.PolygonCount), last = c.Int(first - 1, fast.PolygonCount);
    ClassifyAndMeasure(r, fast, first, last);
    for (int32_t p = first; p <= last; ++p) {
      ClassifyPolygonFrom(r, old, p, eye);
      EyeDistanceFrom(old, p, eye);
    }
    ASSERT_EQ(FirstDifference(fast.PolygonTable, old.PolygonTable, fast.PolygonCount), -1) << "round " << round;
  }
}

// Phong pixels lit four at a time give, lane by lane, the bytes of the one-pixel form: random
// points, normals (some of no length), colours, lights and eyes (some at the point itself),
// weights and exponents (some weights so large that no int32 holds a channel), at the home view
// and turned.
TEST(RenderIdentity, PhongQuadsLightAsOnePixelDoes) {
  Corpus c(29);
  Scene s;
  AddTriangles(s, 4 * ShadowPolygonLimit, 1);
  ASSERT_FALSE(PhongShadows(s));
  for (int32_t k = 1; k <= s.PolygonCount; ++k) {
    MeshPolygon& q = s.PolygonTable[k];
    q.Blue = static_cast<uint8_t>(c.Int(0, 255)), q.Green = static_cast<uint8_t>(c.Int(0, 255));
    q.Red = static_cast<uint8_t>(c.Int(0, 255));
  }
  Renderer r;
  InitialiseRenderer(r);
  int64_t differing = 0, unlit = 0, lanes = 0;
  for (int32_t round = 0; round < 400; ++round) {
    const bool wild = round % 10 == 9;
    for (int i = 0; i < 3; ++i) {
      r.LightPosition[i] = c.Real(-1500, 1500);
      r.EyePoint[i] = c.Real(-1500, 1500);
      r.Camera.Light[i] = c.Real(-1500, 1500);
    }
    r.Camera.Transform.Home = round % 2 == 0;
    r.AmbientLevel = c.Real(0, 1);  // a surface's ambient bytes are this times a byte
    r.DiffuseWeight = wild ? c.Real(-1e9f, 1e9f) : c.Real(0, 1);
    r.SpecularWeight = wild ? c.Real(-1e9f, 1e9f) : c.Real(0, 1);
    r.SpecularExponent = c.Int(0, 3) == 0 ? 0 : c.Int(1, 40);
    PhongSurface surfaces[4];
    PhongQuad q;
    float P[4][3], N[4][3];
    for (int32_t sample = 0; sample < 500; ++sample) {
      for (int k = 0; k < 4; ++k) {
        surfaces[k] = PreparePhongSurface(r, s, c.Int(1, s.PolygonCount));
        const float* light = r.Camera.Transform.Home ? r.LightPosition : r.Camera.Light;
        for (int i = 0; i < 3; ++i) {
          P[k][i] = c.Real(-1000, 1000);
          N[k][i] = c.Real(-1, 1);
        }
        const int32_t odd = c.Int(0, 40);
        if (odd == 0) std::fill(N[k], N[k] + 3, 0.0f);
        if (odd == 1) std::copy(light, light + 3, P[k]);
        if (odd == 2) std::copy(r.EyePoint, r.EyePoint + 3, P[k]);
      }
      for (int i = 0; i < 3; ++i) {
        q.P[i] = _mm_set_ps(P[3][i], P[2][i], P[1][i], P[0][i]);
        q.N[i] = _mm_set_ps(N[3][i], N[2][i], N[1][i], N[0][i]);
        q.AmbientPart[i] = _mm_set_ps(surfaces[3].AmbientPart[i], surfaces[2].AmbientPart[i],
                                      surfaces[1].AmbientPart[i], surfaces[0].AmbientPart[i]);
        q.Fraction[i] = _mm_set_ps(surfaces[3].Fraction[i], surfaces[2].Fraction[i], surfaces[1].Fraction[i],
                                   surfaces[0].Fraction[i]);
      }
      int32_t ambient[4];
      for (int k = 0; k < 4; ++k)
        ambient[k] = surfaces[k].Ambient.Blue | surfaces[k].Ambient.Green << 8 | surfaces[k].Ambient.Red << 16;
      q.Ambient = _mm_set_epi32(ambient[3], ambient[2], ambient[1], ambient[0]);
      alignas(16) uint32_t got[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(got), ShadePhongQuad(r, q));
      for (int k = 0; k < 4; ++k) {
        const uint32_t want = ShadePhongBytes(r, s, surfaces[k], P[k], N[k]);
        differing += got[k] != want ? 1 : 0;
        unlit += want == static_cast<uint32_t>(ambient[k]) ? 1 : 0;
        ++lanes;
        if (got[k] != want)
          ADD_FAILURE() << "round " << round << ", lane " << k << ": " << std::hex << got[k] << " for " << want;
        if (differing > 5) return;
      }
    }
  }
  EXPECT_GT(unlit, 0);
  EXPECT_LT(unlit, lanes);
}

// Two bands of rows drawn apart, all of one band before the other, give the picture that drawing
// every polygon whole in the same order gives: a random series of filled and outlined polygons,
// some reaching far outside the image.
TEST(RenderIdentity, PolygonsDrawnInTwoBandsEqualThemDrawnWhole) {
  Corpus c(5);
  for (int32_t round = 0; round < 20; ++round) {
    Image whole(97, 61), banded(97, 61);
    const int32_t split = c.Int(0, 61);
    std::vector<std::array<PixelPoint, 5>> shapes;
    std::vector<ColourRef> colours;
    for (int32_t k = 0; k < 40; ++k) {
      std::array<PixelPoint, 5> p{};
      const int32_t reach = c.Int(0, 9) == 0 ? 5000 : 80;
      for (PixelPoint& q : p) q = PixelPoint{c.Int(-reach, reach + 97), c.Int(-reach, reach + 61)};
      shapes.push_back(p);
      colours.push_back(MakeColourRef(c.Int(0, 255), c.Int(0, 255), c.Int(0, 255)));
    }
    for (size_t k = 0; k < shapes.size(); ++k) {
      const int32_t n = 3 + static_cast<int32_t>(k % 3);
      if (k % 2 == 0)
        Polygon(whole, shapes[k].data(), n, colours[k]);
      else
        Polyline(whole, shapes[k].data(), n, colours[k]);
    }
    for (const auto& [first, last] : {std::pair{0, split - 1}, std::pair{split, 60}})
      for (size_t k = 0; k < shapes.size(); ++k) {
        const int32_t n = 3 + static_cast<int32_t>(k % 3);
        if (k % 2 == 0)
          PolygonRows(banded, shapes[k].data(), n, colours[k], first, last);
        else
          PolylineRows(banded, shapes[k].data(), n, colours[k], first, last);
      }
    ASSERT_EQ(whole.Bytes, banded.Bytes) << "round " << round << ", split at row " << split;
  }
}

// Pools of one to the most threads, and none, draw the same pictures in every mode: random scenes
// played by the same random sequences give the same digests whatever the threads.
TEST(RenderIdentity, PicturesAreTheSameWhateverTheThreads) {
  for (uint32_t seed : {3u, 17u, 29u}) {
    uint64_t alone = 0;
    for (int32_t threads = 0; threads <= WorkPool::MostThreads; ++threads) {
      Corpus c(seed);
      View v = c.Build(5);
      v.r.Pool = threads == 0 ? nullptr : std::make_shared<WorkPool>(threads);
      Digest d;
      PlaySequence(c, v, 16, d);
      if (threads == 0) alone = d.Value();
      EXPECT_EQ(d.Value(), alone) << "seed " << seed << ", " << threads << " threads";
    }
  }
}

// Lighting each Phong pixel once, after the depth pass, from what the last surface to win it
// left there: the polygons of random scenes come in table order, hidden ones too, so that many
// pixels are won several times over; the picture is marked and lit in two bands split at a
// random row, and must be the recorded one (that of lighting every win).
TEST(RecordedRender, DeferredPhongLightingAsRecorded) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Corpus c(seed);
    View v = c.Build(c.Int(1, 6));
    SetRenderMode(v.r, v.s, RenderModePhong);
    RenderScene(v.r, v.s, 0, 0);  // projects and classifies
    ClearFrameBuffer(v.r);
    ClearDepthBuffer(v.r);
    const int32_t H = v.r.ViewportHeight, split = c.Int(0, H);
    const RowBand bands[2] = {{0, split - 1}, {split, H - 1}};
    for (int32_t p = v.s.SystemPolygonCount + 1; p <= v.s.PolygonCount; ++p) {
      const MeshPolygon& q = v.s.PolygonTable[p];
      for (const RowBand& band : bands) {
        MarkPhongTriangle(v.r, v.s, p, q.V1, q.V2, q.V3, band);
        if (q.V4 != 0) MarkPhongTriangle(v.r, v.s, p, q.V3, q.V4, q.V1, band);
      }
    }
    for (const RowBand& band : bands) ShadePhongRows(v.r, v.s, band);
    Digest d;
    d.AddVector(v.r.FrameBuffer.Bytes);
    d.AddVector(v.r.DepthBuffer);
    ExpectRecorded("deferred-phong", seed - 1, d.Value(), DeferredPhongRecords, std::size(DeferredPhongRecords));
  }
}

// Lines and filled outlines of every length up to beyond the longest a picture of this size can
// hold inside it, ends inside and outside: the recorded pixels. Short lines inside the picture
// take the product-and-shift path, which is exact only below a length bound, so lengths near
// that bound come up often. One digest per hundred rounds.
TEST(RecordedRender, LinesOfEveryLengthAsRecorded) {
  Corpus c(13);
  constexpr int32_t W = 1100, H = 1040;
  Image image(W, H);
  for (int32_t round = 0; round < 3000; ++round) {
    PixelPoint p[4];
    const bool longOne = c.Int(0, 2) == 0;
    for (PixelPoint& q : p) {
      q = PixelPoint{c.Int(0, W - 1), c.Int(0, H - 1)};
      if (longOne) q = PixelPoint{c.Int(0, 1) == 0 ? c.Int(0, 40) : c.Int(W - 41, W - 1), c.Int(0, H - 1)};
      if (c.Int(0, 9) == 0) q.x += c.Int(-3000, 3000);  // now and then an end outside
    }
    const ColourRef colour = MakeColourRef(c.Int(0, 255), c.Int(0, 255), c.Int(0, 255));
    const int32_t n = c.Int(2, 4);
    if (round % 3 == 0)
      Polygon(image, p, n, colour);
    else
      Polyline(image, p, n, colour);
    if (round % 100 == 99) {
      Digest d;
      d.AddVector(image.Bytes);
      ExpectRecorded("lines", static_cast<size_t>(round / 100), d.Value(), LineRecords, std::size(LineRecords));
    }
  }
}

}  // namespace
