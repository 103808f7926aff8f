// The fast drawing, sorting and picking give byte for byte what the reference copy of the old
// code gives. Each case builds a random scene (primitives of the whole catalogue, turned, scaled,
// painted, overlapping, near the eye plane and past the picture's edges, sometimes a Boolean
// result), makes two copies of scene and renderer, and plays one random sequence of frames in
// all modes with and without the highlight, picks, moves, light changes, redraws of an
// unchanged scene (which the library may answer with its kept frame) and small changes made
// behind the renderer's back on both: the library on one copy, the reference on the other.
// After every step the pictures, the depth buffer and every table record must be equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <chrono>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "editing/boolean.h"
#include "primitives/catalogue.h"
#include "primitives/system_objects.h"
#include "reference/reference_render.h"
#include "render/draw.h"
#include "render/camera.h"
#include "render/picking.h"
#include "render/raster.h"
#include "render/renderer.h"
#include "render/shading.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

struct View {
  Scene s;
  Renderer r;
};

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// First differing record of two tables, or -1.
template <class T>
int32_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b, int32_t count) {
  for (int32_t i = 0; i <= count; ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return i;
  return -1;
}

void ExpectSame(const View& fast, const View& old, const char* step) {
  SCOPED_TRACE(step);
  EXPECT_TRUE(SameBytes(fast.r.ViewportBitmap.Bytes, old.r.ViewportBitmap.Bytes)) << "viewport";
  EXPECT_TRUE(SameBytes(fast.r.FrameBuffer.Bytes, old.r.FrameBuffer.Bytes)) << "frame buffer";
  EXPECT_TRUE(SameBytes(fast.r.DepthBuffer, old.r.DepthBuffer)) << "depth buffer";
  EXPECT_EQ(fast.s.PolygonCount, old.s.PolygonCount);
  EXPECT_EQ(FirstDifference(fast.s.PolygonTable, old.s.PolygonTable, fast.s.PolygonCount), -1)
      << "polygon record";
  EXPECT_EQ(FirstDifference(fast.s.VertexTable, old.s.VertexTable, fast.s.VertexCount), -1)
      << "vertex record";
  EXPECT_EQ(FirstDifference(fast.s.ObjectTable, old.s.ObjectTable, fast.s.ObjectCount), -1)
      << "object record";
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

  // Two mesh objects (not joint members) combined by a random operation.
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

// One small change the renderer is not told about, made alike on both views: a byte or a float
// of one record, a renderer setting, or a scribble over a picture or the depth buffer. A kept
// frame must never survive any of them.
void PokeOneValue(Corpus& c, View& fast, View& old) {
  const int32_t what = c.Int(0, 7);
  const float nudge = c.Int(0, 1) == 0 ? 0.5f : 1e-3f;
  for (View* v : {&fast, &old}) {
    Scene& s = v->s;
    Renderer& r = v->r;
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
}

// Plays one random sequence on both views, comparing after every step.
void PlaySequence(Corpus& c, View& fast, View& old, int32_t steps) {
  int32_t lastSelected = 0, lastHighlight = 0;
  for (int32_t step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
    const int32_t what = c.Int(0, 9);
    if (what <= 2) {  // a frame in a random mode
      const auto& m = ModeChoices[c.Int(0, 4)];
      const int32_t highlight = c.Int(0, 1);
      const int32_t selected = c.Int(0, fast.s.ObjectCount + 1);
      for (View* v : {&fast, &old}) {
        SetProjection(v->r, m[1]);
        SetRenderMode(v->r, v->s, m[0]);
      }
      RenderScene(fast.r, fast.s, selected, highlight);
      reference::RenderScene(old.r, old.s, selected, highlight);
      ExpectSame(fast, old, "frame");
      lastSelected = selected, lastHighlight = highlight;
    } else if (what == 8) {  // the last frame asked for again and again: a kept frame is used
      for (int32_t k = 0; k < 3; ++k) {
        RenderScene(fast.r, fast.s, lastSelected, lastHighlight);
        reference::RenderScene(old.r, old.s, lastSelected, lastHighlight);
        ExpectSame(fast, old, "repeated frame");
      }
    } else if (what == 9) {  // a change behind the renderer's back, then the same frame
      PokeOneValue(c, fast, old);
      RenderScene(fast.r, fast.s, lastSelected, lastHighlight);
      reference::RenderScene(old.r, old.s, lastSelected, lastHighlight);
      ExpectSame(fast, old, "frame after a poke");
    } else if (what == 3) {  // the same frame again, nothing changed
      RenderScene(fast.r, fast.s, fast.s.ObjectCount, 1);
      reference::RenderScene(old.r, old.s, old.s.ObjectCount, 1);
      ExpectSame(fast, old, "unchanged frame");
    } else if (what == 4) {  // picks, in the viewport and in the dial's range
      for (int32_t k = 0; k < 4; ++k) {
        const float x = static_cast<float>(c.Int(-5, 515)), y = static_cast<float>(c.Int(-5, 420));
        const int32_t systemOnly = c.Int(0, 5) == 0 ? 1 : 0;
        const PickResult a = PickPolygon(fast.r, fast.s, x, y, systemOnly);
        const PickResult b = reference::PickPolygon(old.r, old.s, x, y, systemOnly);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "pick at " << x << ", " << y;
      }
      ExpectSame(fast, old, "pick");
    } else if (what == 5 && fast.s.ObjectCount > fast.s.SystemObjectCount) {  // a drag step
      const int32_t o = c.Int(fast.s.SystemObjectCount + 1, fast.s.ObjectCount);
      const float dx = c.Real(-20, 20), dy = c.Real(-20, 20);
      for (View* v : {&fast, &old}) TranslateObject(v->s, o, dx, dy, 0);
    } else if (what == 6) {  // the light moves
      const float x = c.Real(-200, 700), y = c.Real(-200, 600), z = c.Real(-500, 1500);
      for (View* v : {&fast, &old}) SetLightPosition(v->r, v->s, x, y, z);
    } else if (fast.s.ObjectCount > fast.s.SystemObjectCount) {  // an object goes or is copied
      const int32_t o = c.Int(fast.s.SystemObjectCount + 1, fast.s.ObjectCount);
      const bool remove = c.Int(0, 1) == 0;
      for (View* v : {&fast, &old}) {
        if (remove)
          DeleteSceneObject(v->s, o);
        else
          DuplicateObject(v->s, o);
      }
    }
  }
}

class RenderIdentity : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RenderIdentity, LibraryMatchesReferenceOnRandomScenes) {
  Corpus c(GetParam());
  // Small scenes too, so that Phong shading casts shadows (at most 12 user polygons).
  const int32_t primitives = GetParam() % 4 == 0 ? 1 : c.Int(2, 7);
  View fast = c.Build(primitives);
  View old = fast;
  PlaySequence(c, fast, old, 24);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RenderIdentity, ::testing::Range(1u, 41u));

// Scenes of a few hand-built triangles whose eye distances collide often: the sort's treatment
// of equal keys and the picks through overlapping outlines must not change either.
TEST(RenderIdentity, EqualEyeDistancesSortAndPickAlike) {
  Corpus c(7);
  for (int32_t round = 0; round < 30; ++round) {
    View fast;
    InitialiseRenderer(fast.r);
    SetRenderMode(fast.r, fast.s, RenderModeFlat);
    BuildStartupScene(fast.s);
    BeginObject(fast.s, KindMesh, c.Int(0, 1));
    const int32_t n = c.Int(1, 60);
    for (int32_t k = 0; k < n; ++k) {
      // Depths from a small set, so many centroids share a distance.
      const float x = static_cast<float>(c.Int(0, 10) * 40), y = static_cast<float>(c.Int(0, 10) * 35);
      const float z = static_cast<float>(c.Int(0, 3) * 50);
      AddVertex(fast.s, x, y, z);
      AddVertex(fast.s, x + 80, y, z);
      AddVertex(fast.s, x, y + 90, z);
      AddPolygon(fast.s, 3 * k + 1, 3 * k + 2, 3 * k + 3, 0, 1, 0);
    }
    EndObject(fast.s, KindMesh, 1);
    View old = fast;
    PlaySequence(c, fast, old, 12);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace

namespace {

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
// infinity or NaN, which the radix order does not take.
float SortKey(Corpus& c, int32_t round, int32_t n, int32_t distinct) {
  if (round % 4 == 3 && c.Int(0, 2 * n) == 0) return c.Int(0, 2) == 0 ? NAN : c.Int(0, 1) ? INFINITY : -INFINITY;
  return round % 2 == 0 ? static_cast<float>(c.Int(0, distinct)) * 0.37f : c.Real(-2000, 2000);
}

// Random keys over a random starting permutation: the sort gives exactly the order the sort on
// the table gave, with repeated keys, distinct keys, infinities, NaN and overflowing pivots.
TEST(RenderIdentity, SortDrawOrderMatchesReferenceFromAnyPermutation) {
  Corpus c(11);
  for (int32_t round = 0; round < 300; ++round) {
    Scene fast;
    BeginObject(fast, KindMesh, 1);
    AddVertex(fast, 0, 0, 0);
    AddVertex(fast, 1, 0, 0);
    AddVertex(fast, 0, 1, 0);
    const int32_t n = c.Int(0, 300), distinct = c.Int(1, 40);
    for (int32_t k = 1; k <= n; ++k) {
      AddPolygon(fast, 1, 2, 3, 0, 1, 0);
      // Repeated keys, or keys of any sign that are most likely all different; now and then an
      // infinity, or keys so large that the pivot's sum overflows.
      float key = round % 2 == 0 ? static_cast<float>(c.Int(0, distinct)) * 0.37f : c.Real(-2000, 2000);
      if (c.Int(0, 50) == 0) key = c.Int(0, 1) ? INFINITY : -INFINITY;
      if (round % 5 == 1 && c.Int(0, 40) == 0) key = NAN;  // compares with nothing
      if (round % 7 == 3) key = c.Real(-1, 1) * 3e38f;
      fast.PolygonTable[k].EyeDistance = key;
      fast.PolygonTable[k].DrawOrder = k;
    }
    EndObject(fast, KindMesh, 1);
    for (int32_t k = n; k > 1; --k) std::swap(fast.PolygonTable[k].DrawOrder, fast.PolygonTable[c.Int(1, k)].DrawOrder);
    Scene old = fast;
    const int32_t lo = c.Int(1, std::max(1, n)), hi = c.Int(lo - 1, n);
    SortDrawOrder(fast, lo, hi);
    reference::SortDrawOrder(old, lo, hi);
    ASSERT_EQ(FirstDifference(fast.PolygonTable, old.PolygonTable, n), -1) << "round " << round;
  }
}

// Orderings one after another as a drag makes them, each after a few keys changed (now and then
// many, or none, or some to an infinity or NaN, with the other sort run in between at times):
// every order is the reference's, whether the last order is merged with the changed keys or
// all keys are sorted again.
TEST(RenderIdentity, UserOrdersAfterFewChangedKeysMatchReference) {
  Corpus c(19);
  for (int32_t round = 0; round < 40; ++round) {
    const int32_t n = c.Int(2, 3000), distinct = c.Int(1, 40);
    Scene fast;
    AddTriangles(fast, n, 1);
    Scene old = fast;
    auto key = [&] { return SortKey(c, round, n, distinct); };
    for (int32_t k = 1; k <= n; ++k) fast.PolygonTable[k].EyeDistance = key();
    for (int32_t step = 0; step < 25; ++step) {
      const int32_t changes = step == 0 ? 0 : c.Int(0, 9) == 0 ? c.Int(0, n) : c.Int(0, n / 20 + 1);
      for (int32_t i = 0; i < changes; ++i) fast.PolygonTable[c.Int(1, n)].EyeDistance = key();
      if (c.Int(0, 12) == 0) SortDrawOrder(fast, 1, c.Int(1, n));
      OrderUserPolygons(fast);
      for (int32_t k = 1; k <= n; ++k) {
        old.PolygonTable[k].EyeDistance = fast.PolygonTable[k].EyeDistance;
        old.PolygonTable[k].DrawOrder = k;
      }
      reference::SortDrawOrder(old, 1, n);
      for (int32_t k = 1; k <= n; ++k)
        ASSERT_EQ(fast.PolygonTable[k].DrawOrder, old.PolygonTable[k].DrawOrder)
            << "round " << round << ", step " << step << ", position " << k;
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

// Orderings whose sort hands parts to a second thread, as a frame's helper takes them: from
// the start, late, or never (the sorting thread then takes them back). Each order is the
// reference's, with few or many keys changed, repeated keys, infinities and NaN among them.
TEST(RenderIdentity, SortsSharedWithAnotherThreadMatchReference) {
  Corpus c(23);
  int32_t taken = 0;  // sorts whose parts the other thread sorted
  for (int32_t round = 0; round < 24; ++round) {
    const int32_t n = round < 4 ? c.Int(2, 9) : c.Int(2, 12000), distinct = c.Int(1, 2000);
    Scene fast;
    AddTriangles(fast, n, 1);
    Scene old = fast;
    auto key = [&] { return SortKey(c, round, n, distinct); };
    for (int32_t k = 1; k <= n; ++k) fast.PolygonTable[k].EyeDistance = key();
    for (int32_t step = 0; step < 6; ++step) {
      const int32_t changes = step == 0 ? 0 : c.Int(0, 3) == 0 ? c.Int(0, n) : c.Int(0, n / 20 + 1);
      for (int32_t i = 0; i < changes; ++i) fast.PolygonTable[c.Int(1, n)].EyeDistance = key();
      const int32_t taker = c.Int(0, 2);  // 0 none, 1 from the start, 2 late
      SortShare share;
      std::thread other;
      std::atomic<bool> started{false};
      if (taker != 0) {
        other = std::thread([&fast, &share, &started, taker] {
          started.store(true);
          if (taker == 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
          TakeSortShare(fast, share);
        });
        // On a loaded machine a new thread may start long after the sort is over; once it runs,
        // the one that takes from the start is waiting for parts as they are posted.
        while (!started.load()) std::this_thread::yield();
      }
      SortUserPolygons(fast, &share);
      // The order is read before the other thread is joined: it must be whole when the sort
      // returns.
      WriteUserOrder(fast, fast.SystemPolygonCount + 1, fast.PolygonCount);
      if (other.joinable()) other.join();
      ASSERT_NE(share.State.load(), SortShare::Open) << "the share was left open";
      taken += share.OtherSorted.load() > 0 ? 1 : 0;
      for (int32_t k = 1; k <= n; ++k) {
        old.PolygonTable[k].EyeDistance = fast.PolygonTable[k].EyeDistance;
        old.PolygonTable[k].DrawOrder = k;
      }
      reference::SortDrawOrder(old, 1, n);
      for (int32_t k = 1; k <= n; ++k)
        ASSERT_EQ(fast.PolygonTable[k].DrawOrder, old.PolygonTable[k].DrawOrder)
            << "round " << round << ", step " << step << ", taker " << taker << ", position " << k;
    }
  }
  EXPECT_GT(taken, 0) << "no part was ever handed over";
}

}  // namespace

namespace {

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

// Lighting each Phong pixel once, after the depth pass, from what the last surface to win it
// left there gives the picture that lighting it at every win gives. The polygons of random
// scenes come in table order, hidden ones too, so that many pixels are won several times over;
// the deferred picture is marked and lit in two bands split at a random row.
TEST(RenderIdentity, DeferredPhongLightingEqualsLightingEveryWin) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Corpus c(seed);
    View lit = c.Build(c.Int(1, 6));
    SetRenderMode(lit.r, lit.s, RenderModePhong);
    RenderScene(lit.r, lit.s, 0, 0);  // projects and classifies
    View marked = lit;
    for (View* v : {&lit, &marked}) {
      ClearFrameBuffer(v->r);
      ClearDepthBuffer(v->r);
    }
    const int32_t H = lit.r.ViewportHeight, split = c.Int(0, H);
    const RowBand bands[2] = {{0, split - 1}, {split, H - 1}};
    for (int32_t p = lit.s.SystemPolygonCount + 1; p <= lit.s.PolygonCount; ++p) {
      const MeshPolygon& q = lit.s.PolygonTable[p];
      reference::FillPhongTriangle(lit.r, lit.s, p, q.V1, q.V2, q.V3);
      if (q.V4 != 0) reference::FillPhongTriangle(lit.r, lit.s, p, q.V3, q.V4, q.V1);
      for (const RowBand& band : bands) {
        MarkPhongTriangle(marked.r, marked.s, p, q.V1, q.V2, q.V3, band);
        if (q.V4 != 0) MarkPhongTriangle(marked.r, marked.s, p, q.V3, q.V4, q.V1, band);
      }
    }
    for (const RowBand& band : bands) ShadePhongRows(marked.r, marked.s, band);
    ASSERT_TRUE(SameBytes(lit.r.FrameBuffer.Bytes, marked.r.FrameBuffer.Bytes)) << "seed " << seed;
    ASSERT_TRUE(SameBytes(lit.r.DepthBuffer, marked.r.DepthBuffer)) << "seed " << seed;
  }
}

// The helper's layer keeps the outlines of the last wireframe picture it drew in; a picture in
// which it draws nothing must not show them.
TEST(RenderIdentity, WireframeWithNothingLeftForTheHelperShowsNoOldOutlines) {
  Corpus c(8);
  View fast = c.Build(7);
  // A dozen chunks of outlines, so that the awake helper gets some of them.
  for (int32_t copies = 0; copies < 40 && fast.s.PolygonCount < 12000; ++copies)
    DuplicateObject(fast.s, fast.s.SystemObjectCount + 1 + copies % 7);
  View old = fast;
  for (View* v : {&fast, &old}) {
    SetProjection(v->r, ProjectionPerspective);
    SetRenderMode(v->r, v->s, RenderModeWireframe);
  }
  // The second picture finds the helper awake from the first.
  for (int32_t picture = 0; picture < 2; ++picture) {
    for (View* v : {&fast, &old}) TranslateObject(v->s, v->s.SystemObjectCount + 1, 1, 0, 0);
    RenderScene(fast.r, fast.s, 0, 0);
    reference::RenderScene(old.r, old.s, 0, 0);
    ExpectSame(fast, old, "full scene");
  }
  for (View* v : {&fast, &old})
    while (v->s.ObjectCount > v->s.SystemObjectCount) DeleteSceneObject(v->s, v->s.ObjectCount);
  RenderScene(fast.r, fast.s, 0, 0);
  reference::RenderScene(old.r, old.s, 0, 0);
  ExpectSame(fast, old, "no user polygon left");
}

// Without a helper thread one thread draws every row, to the same picture.
TEST(RenderIdentity, PicturesWithoutTheHelperThreadAreTheSame) {
  Corpus c(3);
  View withHelper = c.Build(5);
  View alone = withHelper;
  alone.r.Bands = nullptr;
  for (const auto& m : ModeChoices) {
    for (View* v : {&withHelper, &alone}) {
      SetProjection(v->r, m[1]);
      SetRenderMode(v->r, v->s, m[0]);
      RenderScene(v->r, v->s, v->s.ObjectCount, 1);
    }
    ExpectSame(withHelper, alone, "mode");
  }
}

}  // namespace

namespace {

// Lines and filled outlines of every length up to beyond the longest a picture of this size can
// hold inside it, ends inside and outside, drawn by the library and by the reference: the same
// pixels. Short lines inside the picture take the library's product-and-shift path, which is
// exact only below a length bound, so lengths near that bound come up often.
TEST(RenderIdentity, LinesOfEveryLengthMatchTheReference) {
  Corpus c(13);
  constexpr int32_t W = 1100, H = 1040;
  Image fast(W, H), old(W, H);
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
    if (round % 3 == 0) {
      Polygon(fast, p, n, colour);
      reference::Polygon(old, p, n, colour);
    } else {
      Polyline(fast, p, n, colour);
      reference::Polyline(old, p, n, colour);
    }
    if (round % 100 == 99) {
      ASSERT_EQ(fast.Bytes, old.Bytes) << "round " << round;
    }
  }
}

}  // namespace
