/*
 * Reads and changes object frames, pivots, bounds, colours and kinds in the scene's tables, and
 * each entry point passes its object through ResolveObject and stops on 0. RotateObject,
 * ScaleObject and TranslateObject each build a map of one place and check every place it would
 * write with StaysInRange. Only after that check do they rewrite vertices, then polygons, then
 * every object of the range. AlignObjectAxis works out an angle and an axis and hands them to
 * RotateObject. Polygon centroids are either moved directly or recomputed after all vertices are
 * written, so the vertex pass always comes first.
 */
#include "scene/transforms.h"

#include <algorithm>
#include <cmath>

Vec4 ObjectAxis(const Scene& s, int32_t object, int32_t which) {
  object = ResolveObject(s, object);
  if (object == 0) return {0, 0, 0, 0};
  const SceneObject& o = s.ObjectTable[object];
  const float* B = o.AxisB;
  const float* C = o.AxisC;
  switch (which) {
    case 1:
      // Axis A is not stored but taken as the cross product B x C, so B = (0, 1, 0) and C = (0, 0,
      // 1) give A = (1, 0, 0).
      return {0, B[1] * C[2] - B[2] * C[1], B[2] * C[0] - B[0] * C[2], B[0] * C[1] - B[1] * C[0]};
    case 2:
      return {0, B[0], B[1], B[2]};
    case 3:
      return {0, C[0], C[1], C[2]};
    default:
      return {0, 0, 0, 0};
  }
}

Vec4 ObjectCentre(const Scene& s, int32_t object) {
  object = ResolveObject(s, object);
  if (object == 0) return {0, 0, 0, 0};
  const float* c = s.ObjectTable[object].Centre;
  return {0, c[0], c[1], c[2]};
}

ObjectBox ObjectBounds(const Scene& s, int32_t object) {
  object = ResolveObject(s, object);
  if (object == 0) return {0, 0, 0, 0, 0, 0};
  const SceneObject& o = s.ObjectTable[object];
  const float* p0 = s.VertexTable[o.FirstVertex].Position;
  // The brace list follows ObjectBox's field order (z min and max, then y max before min, then x),
  // seeded from the first vertex of the range.
  ObjectBox b{p0[2], p0[2], p0[1], p0[1], p0[0], p0[0]};
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    const float* p = s.VertexTable[v].Position;
    if (p[2] < b.zMin) b.zMin = p[2];
    if (p[2] > b.zMax) b.zMax = p[2];
    if (p[1] > b.yMax) b.yMax = p[1];
    if (p[1] < b.yMin) b.yMin = p[1];
    if (p[0] < b.xMin) b.xMin = p[0];
    if (p[0] > b.xMax) b.xMax = p[0];
  }
  return b;
}

namespace {

// Row-major 3x3 matrix applied to a float triple.
void Apply(const float M[3][3], const float in[3], float out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = M[r][0] * in[0] + M[r][1] * in[1] + M[r][2] * in[2];
}

// True when `map` keeps inside the scene's range every place of the object's ranges that a
// transform moves: every vertex, every polygon centroid when `centroids` (a transform that
// recomputes them from the corners needs no check, as a mean of places inside the range lies
// inside), and the pivot of every object of its object range except `keptPivot`. The transform
// stores exactly what `map` gives here, so the check decides for the stored values.
template <typename Map>
bool StaysInRange(const Scene& s, const SceneObject& o, const Map& map, bool centroids,
                  int32_t keptPivot) {
  float out[3];
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    map(s.VertexTable[v].Position, out);
    if (!InsideSceneRange(out, 3)) return false;
  }
  for (int32_t p = o.FirstPolygon; centroids && p <= o.LastPolygon; ++p) {
    map(s.PolygonTable[p].Centroid, out);
    if (!InsideSceneRange(out, 3)) return false;
  }
  for (int32_t j = o.FirstObject; j <= o.LastObject; ++j) {
    if (j == keptPivot) continue;
    map(s.ObjectTable[j].Centre, out);
    if (!InsideSceneRange(out, 3)) return false;
  }
  return true;
}

}  // namespace

int32_t RotateObject(Scene& s, int32_t object, float degrees, float radians, float ax, float ay,
                     float az) {
  object = ResolveObject(s, object);
  if (object == 0) return 0;
  // The length is worked out in double before the tests against 0 and 1 and the division that
  // makes the axis unit.
  const double L = std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay +
                             static_cast<double>(az) * az);
  if ((degrees == 0.0f && radians == 0.0f) || L == 0.0) return 1;
  if (L != 1.0) {
    ax = static_cast<float>(ax / L);
    ay = static_cast<float>(ay / L);
    az = static_cast<float>(az / L);
  }
  // A nonzero degrees value overrides radians, so degrees 90 with radians 1 turns by 90 *
  // DegreesToRadians, about 1.5708.
  const float theta = degrees != 0.0f ? degrees * DegreesToRadians : radians;
  const float c = std::cos(theta), sn = std::sin(theta), t = 1.0f - c;
  const float x = ax, y = ay, z = az;
  // Rodrigues' matrix for the unit axis (x, y, z); for axis (0, 0, 1) and a quarter turn, c is
  // about 0, sn = 1 and t = 1, and M sends (1, 0, 0) to (0, 1, 0).
  const float M[3][3] = {{x * x * t + c, x * y * t - z * sn, x * z * t + y * sn},
                         {x * y * t + z * sn, y * y * t + c, y * z * t - x * sn},
                         {x * z * t - y * sn, y * z * t + x * sn, z * z * t + c}};
  SceneObject& o = s.ObjectTable[object];
  const float P[3] = {o.Centre[0], o.Centre[1], o.Centre[2]};
  float MP[3];
  Apply(M, P, MP);
  // T = P - M P makes turn(x) = M (x - P) + P, a turn about the pivot: pivot (100, 0, 0), point
  // (150, 0, 0) and that quarter turn give T = (100, -100, 0), and the point lands at (100, 50,
  // 0).
  const float T[3] = {P[0] - MP[0], P[1] - MP[1], P[2] - MP[2]};
  const auto turn = [&](const float in[3], float out[3]) {
    Apply(M, in, out);
    for (int k = 0; k < 3; ++k) out[k] += T[k];
  };
  // Centroids go unchecked because the polygon loop recomputes them from turned corners, and the
  // object's own pivot is never rewritten, so it is skipped.
  if (!StaysInRange(s, o, turn, false, object)) return 0;

  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    MeshVertex& r = s.VertexTable[v];
    float out[3];
    turn(r.Position, out);
    std::copy(out, out + 3, r.Position);
    // Vertex normals are directions, so they get M without T, and only those of vertices with
    // SmoothCount above 0 are turned.
    if (s.KeepVertexNormals && r.SmoothCount > 0) {
      Apply(M, r.VertexNormal, out);
      for (int k = 0; k < 3; ++k) r.VertexNormal[k] = out[k];
    }
  }
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    MeshPolygon& q = s.PolygonTable[p];
    float out[3];
    Apply(M, q.Normal, out);
    for (int k = 0; k < 3; ++k) q.Normal[k] = out[k];
    // This runs after the vertex loop has written every corner, so the centroid comes from turned
    // places.
    UpdatePolygonCentroid(s, p);
  }
  const int32_t firstObject = o.FirstObject, lastObject = o.LastObject;
  // Every object of the range, the turned object included, has both stored axes turned by M.
  for (int32_t j = firstObject; j <= lastObject; ++j) {
    SceneObject& r = s.ObjectTable[j];
    float out[3];
    Apply(M, r.AxisB, out);
    std::copy(out, out + 3, r.AxisB);
    Apply(M, r.AxisC, out);
    std::copy(out, out + 3, r.AxisC);
    // The turned object's pivot is the fixed point of turn, so it keeps its stored value instead
    // of picking up rounding.
    if (j != object) {
      turn(r.Centre, out);
      std::copy(out, out + 3, r.Centre);
    }
    if (r.Kind != KindAllObjects) r.RenderStage = StageProject;
  }
  return 1;
}

int32_t AlignObjectAxis(Scene& s, int32_t object, int32_t which, float dx, float dy, float dz) {
  object = ResolveObject(s, object);
  if (object == 0) return 0;
  const double L = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                             static_cast<double>(dz) * dz);
  if (L == 0.0) return 1;
  if (L != 1.0) {
    dx = static_cast<float>(dx / L);
    dy = static_cast<float>(dy / L);
    dz = static_cast<float>(dz / L);
  }
  const Vec4 u = ObjectAxis(s, object, which);
  double k = static_cast<double>(u.x) * dx + static_cast<double>(u.y) * dy +
             static_cast<double>(u.z) * dz;
  // Rounding can push the dot product of two unit vectors just past -1 or 1, where acos would give
  // NaN.
  k = std::clamp(k, -1.0, 1.0);
  const double angle = std::acos(k);
  Vec4 axis;
  // Near a half turn, u x d is too short to give a direction, so the turn goes about another axis
  // of the frame: B, or C when aligning B.
  if (angle >= 3.1415) {
    axis = ObjectAxis(s, object, which == 2 ? 3 : 2);
  } else {
    // Turning u about u x d by the angle between them lands u on d; for example u = (1, 0, 0) and
    // d = (0, 1, 0) give axis (0, 0, 1) and angle pi/2.
    axis = {0, u.y * dz - u.z * dy, u.z * dx - u.x * dz, u.x * dy - u.y * dx};
  }
  // A which outside 1..3 gives a zero u and so a zero axis, and RotateObject then returns 1
  // without changes.
  return RotateObject(s, object, 0.0f, static_cast<float>(angle), axis.x, axis.y, axis.z);
}

int32_t ScaleObject(Scene& s, int32_t object, float sx, float sy, float sz) {
  object = ResolveObject(s, object);
  if (object == 0) return 0;
  if (sx == 0.0f) sx = 1.0f;
  if (sy == 0.0f) sy = 1.0f;
  if (sz == 0.0f) sz = 1.0f;
  SceneObject& o = s.ObjectTable[object];
  const float P[3] = {o.Centre[0], o.Centre[1], o.Centre[2]};
  const float f[3] = {sx, sy, sz};
  // off = P - f P fixes the pivot, giving scale(x) = f (x - P) + P; with sx = 2 and pivot x 10, a
  // vertex at x 15 goes to 30 - 10 = 20.
  const float off[3] = {P[0] - sx * P[0], P[1] - sy * P[1], P[2] - sz * P[2]};
  const auto scale = [&](const float in[3], float out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = f[k] * in[k] + off[k];
  };
  // Centroids go unchecked because UpdatePolygonGeometry recomputes them; a kept pivot of 0 checks
  // every pivot of the range, the object's own included.
  if (!StaysInRange(s, o, scale, false, 0)) return 0;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    float* p = s.VertexTable[v].Position;
    // Each output component reads only the same input component, so in and out may be the same
    // array.
    scale(p, p);
  }
  // This runs only after every vertex is scaled, so each polygon is worked out from scaled
  // corners.
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) UpdatePolygonGeometry(s, p);
  const int32_t firstObject = o.FirstObject, lastObject = o.LastObject;
  for (int32_t j = firstObject; j <= lastObject; ++j) {
    SceneObject& r = s.ObjectTable[j];
    // Only pivots are scaled, and axes stay as they are; the object's own pivot maps to itself.
    scale(r.Centre, r.Centre);
    // KindAllObjects entries only get their pivot moved, with no vertex normal rebuild and no
    // RenderStage change.
    if (r.Kind == KindAllObjects) continue;
    if (s.KeepVertexNormals) ComputeVertexNormals(s, j);
    r.RenderStage = StageProject;
  }
  return 1;
}

int32_t TranslateObject(Scene& s, int32_t object, float dx, float dy, float dz) {
  object = ResolveObject(s, object);
  if (object == 0) return 0;
  const SceneObject& o = s.ObjectTable[object];
  const float d[3] = {dx, dy, dz};
  const auto move = [&](const float in[3], float out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = in[k] + d[k];
  };
  // Centroids are checked here because this transform moves them directly rather than recomputing
  // them; normals need no change under a move.
  if (!StaysInRange(s, o, move, true, 0)) return 0;
  for (int32_t v = o.FirstVertex; v <= o.LastVertex; ++v) {
    float* p = s.VertexTable[v].Position;
    move(p, p);
  }
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    float* c = s.PolygonTable[p].Centroid;
    move(c, c);
  }
  const int32_t firstObject = o.FirstObject, lastObject = o.LastObject;
  for (int32_t j = firstObject; j <= lastObject; ++j) {
    SceneObject& r = s.ObjectTable[j];
    move(r.Centre, r.Centre);
    if (r.Kind != KindAllObjects) r.RenderStage = StageProject;
  }
  return 1;
}

void SetObjectAxis(Scene& s, int32_t object, int32_t which, float x, float y, float z) {
  object = ResolveObject(s, object);
  if (object == 0) return;
  SceneObject& o = s.ObjectTable[object];
  // Only B and C are stored, and A follows from them, so writing either one also changes A.
  float* axis = which == 2 ? o.AxisB : which == 3 ? o.AxisC : nullptr;
  if (axis == nullptr) return;
  axis[0] = x, axis[1] = y, axis[2] = z;
}

int32_t SetObjectCentre(Scene& s, int32_t object, float x, float y, float z) {
  object = ResolveObject(s, object);
  const float place[3] = {x, y, z};
  if (object == 0 || !InsideSceneRange(place, 3)) return 0;
  std::copy(place, place + 3, s.ObjectTable[object].Centre);
  return 1;
}

void SetPolygonColour(Scene& s, int32_t polygon, int32_t red, int32_t green, int32_t blue) {
  if (polygon == 0) polygon = s.PolygonCount;
  if (polygon < 1 || polygon > s.PolygonCount) return;
  MeshPolygon& q = s.PolygonTable[polygon];
  // Only the low byte counts, so 300 gives 44 and -1 gives 255.
  q.Red = static_cast<uint8_t>(red & 0xFF);
  q.Green = static_cast<uint8_t>(green & 0xFF);
  q.Blue = static_cast<uint8_t>(blue & 0xFF);
}

void SetObjectColour(Scene& s, int32_t object, int32_t red, int32_t green, int32_t blue) {
  object = ResolveObject(s, object);
  if (object == 0) return;
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) SetPolygonColour(s, p, red, green, blue);
}

void SetObjectKind(Scene& s, int32_t object, int32_t kind) {
  object = ResolveObject(s, object);
  if (object == 0) return;
  // The kind is stored as given, without a check against known kinds.
  s.ObjectTable[object].Kind = kind;
}
