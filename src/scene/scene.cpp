/*
 * Implements the build protocol over the three fixed tables. BeginObject opens a record as the
 * last object, AddVertex and AddPolygon append to it and move its last-vertex and last-polygon
 * indices forward, and EndObject closes it by computing its mean centre and vertex normals and
 * marking it for projection. AddPolygon takes corner numbers relative to the open object's first
 * vertex and turns them into table indices. A refused append returns 0 and leaves the counts
 * unchanged. Stored positions and centres pass through ClampToSceneRange.
 */
#include "scene/scene.h"

#include <algorithm>
#include <cmath>

// Each table holds one extra record, so 1-based indices up to the capacity fit and slot 0 is never
// handed out.
Scene::Scene()
    : VertexTable(VertexCapacity + 1),
      PolygonTable(PolygonCapacity + 1),
      ObjectTable(ObjectCapacity + 1) {}

bool InsideSceneRange(const float* values, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    if (!(std::fabs(values[k]) <= CoordinateLimit)) return false;  // false for NaN too
  return true;
}

float ClampToSceneRange(float value) {
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, -CoordinateLimit, CoordinateLimit);
}

int32_t ResolveObject(const Scene& s, int32_t object) {
  if (object == 0) object = s.ObjectCount;
  return (object >= 1 && object <= s.ObjectCount) ? object : 0;
}

// One object slot stays free until the all-objects container exists, so that AllObjects can
// always append it without passing the table's end.
static bool ObjectSlotFree(const Scene& s) {
  // With capacity 300, any count up to 298 passes. At 299 a begin passes only if the container
  // already exists; otherwise slot 300 is kept for AllObjects.
  if (s.ObjectCount >= ObjectCapacity) return false;
  if (s.ObjectCount < ObjectCapacity - 1) return true;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i)
    if (s.ObjectTable[i].Kind == KindAllObjects) return true;
  return false;
}

int32_t BeginObject(Scene& s, int32_t kind, int32_t closed) {
  if (!ObjectSlotFree(s) || s.PolygonCount >= PolygonCapacity || s.VertexCount >= VertexCapacity) {
    s.TableOverflow = 1;
    return 0;
  }
  // A second open group is refused without setting TableOverflow, because no table is full.
  if (kind == KindGroup && s.OpenGroup != 0) return 0;  // groups do not nest
  s.ObjectCount += 1;
  const int32_t o = s.ObjectCount;
  // EndObject for KindGroup closes this record, and members closed in the meantime take it as
  // their GroupLink.
  if (kind == KindGroup) s.OpenGroup = o;
  SceneObject& r = s.ObjectTable[o];
  r.Closed = closed;
  r.FirstPolygon = s.PolygonCount + 1;
  r.FirstObject = o;
  r.FirstVertex = s.VertexCount + 1;
  r.Centre[0] = r.Centre[1] = r.Centre[2] = 0.0f;
  r.Kind = kind;
  r.AxisB[0] = 0.0f, r.AxisB[1] = 1.0f, r.AxisB[2] = 0.0f;
  r.AxisC[0] = 0.0f, r.AxisC[1] = 0.0f, r.AxisC[2] = 1.0f;
  // The last-index fields start empty so that a begun object never spans stale records.
  r.LastPolygon = s.PolygonCount;
  r.LastVertex = s.VertexCount;
  r.LastObject = o;
  return 1;
}

int32_t AddVertex(Scene& s, float x, float y, float z) {
  if (s.VertexCount >= VertexCapacity) {
    s.TableOverflow = 1;
    return 0;
  }
  s.VertexCount += 1;
  MeshVertex& v = s.VertexTable[s.VertexCount];
  v.Position[0] = ClampToSceneRange(x);
  v.Position[1] = ClampToSceneRange(y);
  v.Position[2] = ClampToSceneRange(z);
  if (s.ObjectCount > 0) s.ObjectTable[s.ObjectCount].LastVertex = s.VertexCount;
  return 1;
}

int32_t AddPolygon(Scene& s, int32_t a, int32_t b, int32_t c, int32_t d, int32_t keepOrder,
                   int32_t faceted) {
  bool ok = a > 0 && b > 0 && c > 0 && d >= 0 && s.ObjectCount > 0;
  if (ok) {
    // For example, FirstVertex 11 gives base 10. With VertexCount 14, highest is 4, so corner 2
    // becomes index 12 and corner 5 is refused.
    const int32_t base = s.ObjectTable[s.ObjectCount].FirstVertex - 1;
    // Compared before adding, so that no vertex number, however large, overflows.
    const int32_t highest = s.VertexCount - base;
    ok = s.PolygonCount < PolygonCapacity && a <= highest && b <= highest && c <= highest &&
         d <= highest;
    if (ok) {
      a += base, b += base, c += base;
      if (d > 0) d += base;
    }
  }
  if (!ok) {
    // TableOverflow is set only when the polygon table is full; a bad corner number just returns
    // 0.
    if (s.PolygonCount == PolygonCapacity) s.TableOverflow = 1;
    return 0;
  }
  s.PolygonCount += 1;
  const int32_t p = s.PolygonCount;
  MeshPolygon& r = s.PolygonTable[p];
  r.DrawOrder = 0;
  r.Faceted = faceted;
  r.Owner = s.ObjectCount;
  r.Red = s.BuildRed, r.Green = s.BuildGreen, r.Blue = s.BuildBlue;
  r.Visible = 1;
  // Any keepOrder other than 1 reverses the corners, so a, b, c, d is stored as d, c, b, a. This
  // flips the winding and therefore the normal sign.
  if (keepOrder == 1) {
    r.V1 = a, r.V2 = b, r.V3 = c, r.V4 = d;
  } else if (d == 0) {
    r.V1 = c, r.V2 = b, r.V3 = a, r.V4 = 0;
  } else {
    r.V1 = d, r.V2 = c, r.V3 = b, r.V4 = a;
  }
  s.ObjectTable[s.ObjectCount].LastPolygon = p;
  UpdatePolygonGeometry(s, p);
  return 1;
}

// The corners stay 0, so no centroid or normal is computed here, and the owner's LastPolygon is
// left for EndObject to extend.
int32_t AppendBarePolygon(Scene& s, int32_t faceted) {
  if (s.PolygonCount >= PolygonCapacity) {
    s.TableOverflow = 1;
    return 0;
  }
  s.PolygonCount += 1;
  MeshPolygon& r = s.PolygonTable[s.PolygonCount];
  r.DrawOrder = 0;
  r.Faceted = faceted;
  r.Owner = s.ObjectCount;
  r.Red = s.BuildRed, r.Green = s.BuildGreen, r.Blue = s.BuildBlue;
  r.Visible = 1;
  r.V1 = r.V2 = r.V3 = r.V4 = 0;
  return 1;
}

void UpdatePolygonCentroid(Scene& s, int32_t p) {
  MeshPolygon& r = s.PolygonTable[p];
  const float* p1 = s.VertexTable[r.V1].Position;
  const float* p2 = s.VertexTable[r.V2].Position;
  const float* p3 = s.VertexTable[r.V3].Position;
  for (int k = 0; k < 3; ++k) {
    float sum = p1[k] + p2[k] + p3[k];
    if (r.V4 != 0) {
      sum += s.VertexTable[r.V4].Position[k];
      r.Centroid[k] = sum / 4.0f;
    } else {
      r.Centroid[k] = sum / 3.0f;
    }
  }
}

void UpdatePolygonGeometry(Scene& s, int32_t p) {
  UpdatePolygonCentroid(s, p);
  MeshPolygon& r = s.PolygonTable[p];
  const float* p1 = s.VertexTable[r.V1].Position;
  const float* p2 = s.VertexTable[r.V2].Position;
  const float* c = r.Centroid;
  // N = B × A, built from corners 1 and 2 relative to the centroid. Its direction therefore
  // follows the stored corner order.
  const float A[3] = {p1[0] - c[0], p1[1] - c[1], p1[2] - c[2]};
  const float B[3] = {p2[0] - c[0], p2[1] - c[1], p2[2] - c[2]};
  const float N[3] = {B[1] * A[2] - B[2] * A[1], B[2] * A[0] - B[0] * A[2],
                      B[0] * A[1] - B[1] * A[0]};
  const float len = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
  // A degenerate polygon keeps whatever normal its record held.
  if (len > 0.0f) {
    r.Normal[0] = N[0] / len, r.Normal[1] = N[1] / len, r.Normal[2] = N[2] / len;
  }
}

int32_t EndObject(Scene& s, int32_t kind, int32_t keepCentre) {
  int32_t o;
  if (kind == KindGroup) {
    o = s.OpenGroup;
    if (o == 0) return 1;  // no group open: nothing to close, record 0 stays untouched
    s.OpenGroup = 0;
  } else {
    o = s.ObjectCount;
    if (o == 0) return 1;
  }
  SceneObject& r = s.ObjectTable[o];
  // n counts every vertex appended since the object's first, so a group's centre is the mean over
  // all its members' vertices.
  const int32_t n = s.VertexCount - r.FirstVertex + 1;
  // An object without vertices keeps the pivot BeginObject gave it.
  if (keepCentre == 0 && n > 0) {
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t v = r.FirstVertex; v <= s.VertexCount; ++v)
      for (int k = 0; k < 3; ++k) sum[k] += s.VertexTable[v].Position[k];
    // A long sum of places near the bound may round past it; the mean stays inside.
    for (int k = 0; k < 3; ++k) r.Centre[k] = ClampToSceneRange(sum[k] / static_cast<float>(n));
  }
  r.LastPolygon = s.PolygonCount;
  r.LastObject = s.ObjectCount;
  r.LastVertex = s.VertexCount;
  r.GroupLink = s.OpenGroup;
  if (kind != KindGroup) ComputeVertexNormals(s, o);
  // The object is marked fully stale, so its vertices are projected before the next draw.
  r.RenderStage = StageProject;
  return 1;
}

void SetBuildColour(Scene& s, int32_t red, int32_t green, int32_t blue) {
  // Only the low byte is kept; for example, 300 is stored as 44.
  s.BuildRed = static_cast<uint8_t>(red & 0xFF);
  s.BuildGreen = static_cast<uint8_t>(green & 0xFF);
  s.BuildBlue = static_cast<uint8_t>(blue & 0xFF);
}

void ComputeVertexNormals(Scene& s, int32_t object) {
  object = ResolveObject(s, object);
  if (object == 0) return;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    MeshVertex& r = s.VertexTable[v];
    r.SmoothCount = 0;
    r.VertexNormal[0] = r.VertexNormal[1] = r.VertexNormal[2] = 0.0f;
  }
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    // Only smooth (non-faceted) polygons add their normal to a corner, so a vertex used only by
    // faceted polygons keeps count 0 and a zero normal.
    if (q.Faceted != 0) continue;
    const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
    for (int32_t c : corners) {
      if (c == 0) continue;
      MeshVertex& r = s.VertexTable[c];
      r.SmoothCount += 1;
      for (int k = 0; k < 3; ++k) r.VertexNormal[k] += q.Normal[k];
    }
  }
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    MeshVertex& r = s.VertexTable[v];
    if (r.SmoothCount <= 0) continue;
    float* n = r.VertexNormal;
    // Dividing by the count first does not change the direction. The following normalisation gives
    // unit length unless the summed normals cancel to zero.
    for (int k = 0; k < 3; ++k) n[k] /= static_cast<float>(r.SmoothCount);
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0.0f)
      for (int k = 0; k < 3; ++k) n[k] /= len;
  }
}
