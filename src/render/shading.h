// Shading and light: the point light, the light-level rule, polygon classification (facing,
// visibility, flat light), vertex light for Gouraud shading, the per-pixel Phong colour with its
// shadow test, and the segment-against-polygon test that shadows share with the Booleans.
//
// Normals are unit outward normals (corners clockwise seen from outside). A light cosine is a
// raw cosine in -1..1; a light level lies between AmbientLevel and 1. Everything is single
// precision; products are truncated toward zero where they become colour bytes.
#pragma once

#include <cstdint>

#include <emmintrin.h>

#include "render/renderer.h"
#include "scene/scene.h"
#include "scene/transforms.h"

// One pixel colour as the images store it.
struct PixelColour {
  uint8_t Blue, Green, Red;
};

// Moves the light and marks every object but the all-objects container for re-classification.
void SetLightPosition(Renderer& r, Scene& s, float x, float y, float z);

// A colour byte times a light level, truncated toward zero. A product no int32 holds, which only
// damaged light values stored in a project file give, counts as 0.
inline int32_t TruncateColour(double product) {
  if (!(product > -2147483648.0 && product < 2147483648.0)) return 0;  // also not a number
  return static_cast<int32_t>(product);
}

// A colour lit at a level as a Gouraud pixel's three bytes (blue in the low byte, then green and
// red): each channel times the level, truncated by TruncateColour and held to 0..255. Done two
// channels at a time without a branch; a product no int32 holds converts to the lowest int32,
// which is held to 0 just as TruncateColour's 0 is.
inline uint32_t ShadeBytes(double blue, double green, double red, double level) {
  const __m128d at = _mm_set1_pd(level);
  const __m128i blueGreen = _mm_cvttpd_epi32(_mm_mul_pd(_mm_set_pd(green, blue), at));
  const __m128i redAlone = _mm_cvttpd_epi32(_mm_mul_sd(_mm_set_sd(red), at));
  const __m128i words = _mm_unpacklo_epi64(blueGreen, redAlone);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
}

// Light level for a light cosine; a back face is lit by a light behind it.
float LightLevel(const Renderer& r, float cosine, int32_t backFacing);

// Sets BackFacing, Visible and (for a visible polygon) FlatLight of polygon p.
void ClassifyPolygon(const Renderer& r, Scene& s, int32_t p);

// The same, seen from a given eye position in world coordinates (the dial's turned gizmo).
void ClassifyPolygonFrom(const Renderer& r, Scene& s, int32_t p, const float eye[3]);

// ClassifyPolygon and EyeDistance of polygons first..last, the eye found once.
void ClassifyAndMeasure(const Renderer& r, Scene& s, int32_t first, int32_t last);

// Raw light cosine of every smooth vertex of the object (0 = last object).
void LightVertices(const Renderer& r, Scene& s, int32_t object);

// Phong colour of polygon p at surface point P with interpolated normal N (any length), both in
// view coordinates (world coordinates at the home view).
// With ShadowPolygonLimit or fewer user polygons, a point hidden from the light by another user
// polygon gets the ambient colour.
PixelColour PhongColour(const Renderer& r, const Scene& s, int32_t p, const float P[3],
                        const float N[3]);

// What the Phong colour of one polygon needs at every pixel, taken once per triangle: its colour
// fractions, its ambient-only colour and whether the scene is small enough for shadows.
struct PhongSurface {
  int32_t Polygon;
  float Fraction[3];         // blue, green, red byte / 255
  float AmbientPart[3];      // AmbientLevel times each fraction
  PixelColour Ambient;       // each byte times AmbientLevel, truncated
  bool Shadows;              // at most ShadowPolygonLimit user polygons
};

// The per-triangle part of PhongColour for polygon p.
PhongSurface PreparePhongSurface(const Renderer& r, const Scene& s, int32_t p);

// PhongColour of a prepared polygon: the same arithmetic, without the per-triangle part, as the
// pixel's three bytes (blue in the low byte, then green and red). Bytes in one word rather than
// a PixelColour, which the compiler assembles in memory byte by byte and reads back whole,
// stalling every pixel.
uint32_t ShadePhongBytes(const Renderer& r, const Scene& s, const PhongSurface& surface, const float P[3],
                         const float N[3]);

// Does the scene get shadows in Phong shading (at most ShadowPolygonLimit user polygons)?
inline bool PhongShadows(const Scene& s) {
  return s.PolygonCount - s.SystemPolygonCount <= ShadowPolygonLimit;
}

// Four Phong pixels of a scene without shadows, lane k holding a pixel's point P, normal N and
// its surface's colour parts, each component across the four lanes.
struct PhongQuad {
  __m128 P[3], N[3];
  __m128 AmbientPart[3], Fraction[3];
  __m128i Ambient;  // the surface's ambient-only bytes, as ShadePhongBytes returns them
};

// ShadePhongBytes of the quad's four pixels, one to a lane of the result: every lane goes
// through the same single-precision operations in the same order as the one-pixel form, so its
// bytes are exactly that form's.
__m128i ShadePhongQuad(const Renderer& r, const PhongQuad& q);

// Does the segment A-B cross polygon p within the margin h of its ends? The crossing (or, for a
// segment lying in the polygon's plane, A) is written to out.x/y/z before the inside test, so
// out holds it even on a 0 result; out.w is left alone. Coordinates come interleaved.
int32_t SegmentHitsPolygon(const Scene& s, int32_t p, float ax, float bx, float ay, float by, float az,
                           float bz, Vec4& out, float h);
