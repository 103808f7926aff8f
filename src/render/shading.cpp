#include "render/shading.h"

#include <cmath>

#include "render/camera.h"
#include "render/view.h"

namespace {

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float Length(const float a[3]) { return std::sqrt(Dot(a, a)); }

void Subtract(const float a[3], const float b[3], float out[3]) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

// Is P (in view coordinates) cut off from the light by another user polygon? Only asked in very
// small scenes; the polygons are in world coordinates.
bool InShadow(const Renderer& r, const Scene& s, int32_t p, const float Pview[3]) {
  const float* L = r.LightPosition;
  float world[3];
  const float* P = Pview;
  if (!r.Camera.Transform.Home) {
    WorldPoint(r.Camera.Transform, Pview, world);
    P = world;
  }
  Vec4 crossing{};
  for (int32_t j = s.SystemPolygonCount + 1; j <= s.PolygonCount; ++j) {
    if (j == p) continue;
    if (SegmentHitsPolygon(s, j, L[0], P[0], L[1], P[1], L[2], P[2], crossing, 0.001f)) return true;
  }
  return false;
}

// One lit channel: ambient and diffuse parts scaled by the channel, specular part shared.
uint32_t PhongChannel(float ambientPart, float diffuse, float fraction, float specular) {
  const int32_t v = TruncateColour(255.0f * (ambientPart + diffuse * fraction + specular));
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

void SetLightPosition(Renderer& r, Scene& s, float x, float y, float z) {
  r.LightPosition[0] = x;
  r.LightPosition[1] = y;
  r.LightPosition[2] = z;
  for (int32_t o = 1; o <= s.ObjectCount; ++o) {
    SceneObject& obj = s.ObjectTable[o];
    if (obj.Kind != KindAllObjects && obj.RenderStage < StageClassify) obj.RenderStage = StageClassify;
  }
}

float LightLevel(const Renderer& r, float c, int32_t backFacing) {
  float level;
  if (backFacing == 1)
    level = c > 0 ? r.AmbientLevel : std::fabs(c) + r.AmbientLevel;
  else
    level = c > 0 ? c + r.AmbientLevel : r.AmbientLevel;
  return level > 1.0f ? 1.0f : level;
}

void ClassifyPolygon(const Renderer& r, Scene& s, int32_t p) {
  ClassifyPolygonFrom(r, s, p, WorldEye(r));
}

namespace {

// BackFacing and Visible of q from E . E and E . Normal, E running from its centroid to the eye.
// A length is above zero exactly when its square is: no root needed.
void SetFacing(const Scene& s, MeshPolygon& q, float toEyeSquared, float facing) {
  if (toEyeSquared > 0) {
    if (facing >= 0) {
      q.BackFacing = 0;
      q.Visible = 1;
    } else {
      q.BackFacing = 1;
      q.Visible = s.ObjectTable[q.Owner].Closed == 0 ? 1 : 0;
    }
  } else {
    q.Visible = 0;
  }
}

}  // namespace

void ClassifyPolygonFrom(const Renderer& r, Scene& s, int32_t p, const float eye[3]) {
  MeshPolygon& q = s.PolygonTable[p];
  float E[3];
  Subtract(eye, q.Centroid, E);
  SetFacing(s, q, Dot(E, E), Dot(E, q.Normal));
  if (q.Visible != 1) return;
  float L[3];
  Subtract(r.LightPosition, q.Centroid, L);
  const float len = Length(L);
  const float c = len > 0 ? Dot(L, q.Normal) / len : 0.0f;
  q.FlatLight = LightLevel(r, c, q.BackFacing);
}

namespace {

__m128 Dot4(const __m128 a[3], const __m128 b[3]) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[0], b[0]), _mm_mul_ps(a[1], b[1])), _mm_mul_ps(a[2], b[2]));
}

// ClassifyPolygonFrom and EyeDistanceFrom of polygons p..p + 3, their arithmetic done for the
// four at once in the lanes of SSE registers, each lane through the same single-precision
// operations in the same order as one polygon's. The eye distance is the root of E . E: its
// differences are those of E with the sign turned, which leaves their squares as they are.
void ClassifyAndMeasureFour(const Renderer& r, Scene& s, int32_t p, const float eye[3]) {
  MeshPolygon* q[4] = {&s.PolygonTable[p], &s.PolygonTable[p + 1], &s.PolygonTable[p + 2], &s.PolygonTable[p + 3]};
  __m128 E[3], L[3], N[3];
  for (int i = 0; i < 3; ++i) {
    const __m128 C = _mm_set_ps(q[3]->Centroid[i], q[2]->Centroid[i], q[1]->Centroid[i], q[0]->Centroid[i]);
    N[i] = _mm_set_ps(q[3]->Normal[i], q[2]->Normal[i], q[1]->Normal[i], q[0]->Normal[i]);
    E[i] = _mm_sub_ps(_mm_set1_ps(eye[i]), C);
    L[i] = _mm_sub_ps(_mm_set1_ps(r.LightPosition[i]), C);
  }
  const __m128 squared = Dot4(E, E);
  const __m128 len = _mm_sqrt_ps(Dot4(L, L));
  alignas(16) float toEye[4], facing[4], distance[4], cosine[4];
  _mm_store_ps(toEye, squared);
  _mm_store_ps(facing, Dot4(E, N));
  _mm_store_ps(distance, _mm_sqrt_ps(squared));
  _mm_store_ps(cosine, _mm_and_ps(_mm_cmpgt_ps(len, _mm_setzero_ps()), _mm_div_ps(Dot4(L, N), len)));
  for (int k = 0; k < 4; ++k) {
    MeshPolygon& m = *q[k];
    SetFacing(s, m, toEye[k], facing[k]);
    if (m.Visible == 1) m.FlatLight = LightLevel(r, cosine[k], m.BackFacing);
    m.EyeDistance = distance[k];
  }
}

}  // namespace

void ClassifyAndMeasure(const Renderer& r, Scene& s, int32_t first, int32_t last) {
  const float* eye = WorldEye(r);
  int32_t p = first;
  for (; p + 3 <= last; p += 4) ClassifyAndMeasureFour(r, s, p, eye);
  for (; p <= last; ++p) {
    ClassifyPolygonFrom(r, s, p, eye);
    EyeDistanceFrom(s, p, eye);
  }
}

void LightVertices(const Renderer& r, Scene& s, int32_t object) {
  object = ResolveObject(s, object);
  if (object == 0) return;
  const SceneObject& obj = s.ObjectTable[object];
  for (int32_t v = obj.FirstVertex; v <= obj.LastVertex; ++v) {
    MeshVertex& x = s.VertexTable[v];
    const float* n = x.VertexNormal;
    if (x.SmoothCount <= 0 || (n[0] == 0 && n[1] == 0 && n[2] == 0)) continue;
    float L[3];
    Subtract(r.LightPosition, x.Position, L);
    const float len = Length(L);
    x.VertexLight = len > 0 ? Dot(L, n) / len : 0.0f;
  }
}

PhongSurface PreparePhongSurface(const Renderer& r, const Scene& s, int32_t p) {
  const MeshPolygon& q = s.PolygonTable[p];
  PhongSurface surface{};
  surface.Polygon = p;
  const uint8_t bytes[3] = {q.Blue, q.Green, q.Red};
  for (int i = 0; i < 3; ++i) {
    surface.Fraction[i] = bytes[i] / 255.0f;
    surface.AmbientPart[i] = r.AmbientLevel * surface.Fraction[i];
  }
  surface.Ambient = PixelColour{static_cast<uint8_t>(static_cast<int32_t>(q.Blue * r.AmbientLevel)),
                                static_cast<uint8_t>(static_cast<int32_t>(q.Green * r.AmbientLevel)),
                                static_cast<uint8_t>(static_cast<int32_t>(q.Red * r.AmbientLevel))};
  surface.Shadows = PhongShadows(s);
  return surface;
}

uint32_t ShadePhongBytes(const Renderer& r, const Scene& s, const PhongSurface& surface, const float P[3],
                         const float N[3]) {
  const PixelColour a = surface.Ambient;
  const uint32_t ambient = a.Blue | a.Green << 8 | a.Red << 16;
  if (surface.Shadows && InShadow(r, s, surface.Polygon, P)) return ambient;

  float L[3], E[3];
  Subtract(r.Camera.Transform.Home ? r.LightPosition : r.Camera.Light, P, L);
  Subtract(r.EyePoint, P, E);
  const float lenL = Length(L), lenN = Length(N);
  const float cosTheta = (lenL > 0 && lenN > 0) ? Dot(L, N) / (lenL * lenN) : 0.0f;
  if (cosTheta <= 0) return ambient;

  // Reflect the light vector about the normal.
  const float t = cosTheta * lenL / lenN;
  float R[3];
  for (int i = 0; i < 3; ++i) R[i] = L[i] + 2.0f * (t * N[i] - L[i]);
  const float lengths = Length(E) * Length(R);
  float cosAlpha = lengths > 0 ? Dot(E, R) / lengths : 0.0f;
  if (cosAlpha < 0) cosAlpha = 0;
  // A zero cosine to a positive power is zero: no need to ask pow.
  const float power = cosAlpha == 0 && r.SpecularExponent > 0
                          ? 0.0f
                          : std::pow(cosAlpha, static_cast<float>(r.SpecularExponent));
  const float specular = r.SpecularWeight * power;

  const float diffuse = r.DiffuseWeight * cosTheta;
  return PhongChannel(surface.AmbientPart[0], diffuse, surface.Fraction[0], specular) |
         PhongChannel(surface.AmbientPart[1], diffuse, surface.Fraction[1], specular) << 8 |
         PhongChannel(surface.AmbientPart[2], diffuse, surface.Fraction[2], specular) << 16;
}

namespace {

// PhongChannel in every lane: the product truncated toward zero, a product no int32 holds (or
// not a number) converting to the lowest int32, whose low byte is 0 as TruncateColour's 0 is;
// then held to 255 from above and cut to its low byte.
__m128i PhongChannels(__m128 ambientPart, __m128 diffuse, __m128 fraction, __m128 specular) {
  const __m128 level = _mm_add_ps(_mm_add_ps(ambientPart, _mm_mul_ps(diffuse, fraction)), specular);
  const __m128i v = _mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(255.0f), level));
  const __m128i top = _mm_set1_epi32(255);
  const __m128i over = _mm_cmpgt_epi32(v, top);
  return _mm_and_si128(_mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, v)), top);
}

}  // namespace

__m128i ShadePhongQuad(const Renderer& r, const PhongQuad& q) {
  const float* light = r.Camera.Transform.Home ? r.LightPosition : r.Camera.Light;
  __m128 L[3], E[3], N[3], ambientPart[3], fraction[3];
  for (int i = 0; i < 3; ++i) {
    L[i] = _mm_sub_ps(_mm_set1_ps(light[i]), q.P[i]);
    E[i] = _mm_sub_ps(_mm_set1_ps(r.EyePoint[i]), q.P[i]);
    N[i] = q.N[i];
    ambientPart[i] = q.AmbientPart[i];
    fraction[i] = q.Fraction[i];
  }
  const __m128 zero = _mm_setzero_ps();
  const __m128 lenL = _mm_sqrt_ps(Dot4(L, L)), lenN = _mm_sqrt_ps(Dot4(N, N));
  const __m128 bothLong = _mm_and_ps(_mm_cmpgt_ps(lenL, zero), _mm_cmpgt_ps(lenN, zero));
  const __m128 cosTheta = _mm_and_ps(bothLong, _mm_div_ps(Dot4(L, N), _mm_mul_ps(lenL, lenN)));
  const __m128 unlit = _mm_cmple_ps(cosTheta, zero);  // not a number goes on, as in one pixel

  const __m128 t = _mm_div_ps(_mm_mul_ps(cosTheta, lenL), lenN);
  __m128 R[3];
  for (int i = 0; i < 3; ++i)
    R[i] = _mm_add_ps(L[i], _mm_mul_ps(_mm_set1_ps(2.0f), _mm_sub_ps(_mm_mul_ps(t, N[i]), L[i])));
  const __m128 lengths = _mm_mul_ps(_mm_sqrt_ps(Dot4(E, E)), _mm_sqrt_ps(Dot4(R, R)));
  __m128 cosAlpha = _mm_and_ps(_mm_cmpgt_ps(lengths, zero), _mm_div_ps(Dot4(E, R), lengths));
  cosAlpha = _mm_andnot_ps(_mm_cmplt_ps(cosAlpha, zero), cosAlpha);

  alignas(16) float cosines[4], powers[4];
  _mm_store_ps(cosines, cosAlpha);
  const int unlitLanes = _mm_movemask_ps(unlit);
  for (int k = 0; k < 4; ++k)
    powers[k] = (unlitLanes >> k & 1) != 0 || (cosines[k] == 0 && r.SpecularExponent > 0)
                    ? 0.0f
                    : std::pow(cosines[k], static_cast<float>(r.SpecularExponent));
  const __m128 specular = _mm_mul_ps(_mm_set1_ps(r.SpecularWeight), _mm_load_ps(powers));
  const __m128 diffuse = _mm_mul_ps(_mm_set1_ps(r.DiffuseWeight), cosTheta);
  const __m128i bytes =
      _mm_or_si128(_mm_or_si128(PhongChannels(ambientPart[0], diffuse, fraction[0], specular),
                                _mm_slli_epi32(PhongChannels(ambientPart[1], diffuse, fraction[1], specular), 8)),
                   _mm_slli_epi32(PhongChannels(ambientPart[2], diffuse, fraction[2], specular), 16));
  const __m128i ambient = _mm_castps_si128(unlit);
  return _mm_or_si128(_mm_and_si128(ambient, q.Ambient), _mm_andnot_si128(ambient, bytes));
}

PixelColour PhongColour(const Renderer& r, const Scene& s, int32_t p, const float P[3],
                        const float N[3]) {
  const uint32_t bytes = ShadePhongBytes(r, s, PreparePhongSurface(r, s, p), P, N);
  return PixelColour{static_cast<uint8_t>(bytes), static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes >> 16)};
}

int32_t SegmentHitsPolygon(const Scene& s, int32_t p, float ax, float bx, float ay, float by, float az,
                           float bz, Vec4& out, float h) {
  if (p < 1 || p > s.PolygonCount) return 0;
  const MeshPolygon& q = s.PolygonTable[p];
  const float A[3] = {ax, ay, az};
  const float D[3] = {bx - ax, by - ay, bz - az};
  const float den = Dot(q.Normal, D);
  float I[3];
  if (std::fabs(den) > 0) {
    const float t = (Dot(q.Normal, q.Centroid) - Dot(q.Normal, A)) / den;
    if (t < h || t > 1 - h) return 0;
    for (int i = 0; i < 3; ++i) I[i] = A[i] + t * D[i];
  } else {
    // Parallel: the segment either lies in the plane (test A itself) or misses it.
    if (Dot(q.Normal, A) != Dot(q.Normal, q.Centroid)) return 0;
    for (int i = 0; i < 3; ++i) I[i] = A[i];
  }
  out.x = I[0];
  out.y = I[1];
  out.z = I[2];

  // Inside when I lies on the inner side of every edge (or on an edge) of a polygon with area.
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  const int32_t n = q.V4 != 0 ? 4 : 3;
  float sum = 0;
  for (int32_t k = 0; k < n; ++k) {
    const float* a = s.VertexTable[corners[k]].Position;
    const float* b = s.VertexTable[corners[(k + 1) % n]].Position;
    float toI[3], edge[3];
    Subtract(I, a, toI);
    Subtract(b, a, edge);
    const float c[3] = {toI[1] * edge[2] - toI[2] * edge[1], toI[2] * edge[0] - toI[0] * edge[2],
                        toI[0] * edge[1] - toI[1] * edge[0]};
    const float sk = Dot(q.Normal, c);
    if (sk < 0) return 0;
    sum += sk;
  }
  return sum > 0 ? 1 : 0;
}
