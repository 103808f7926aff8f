#include "scene/lifecycle.h"

void MarkSystemPrefix(Scene& s) {
  s.SystemPolygonCount = s.PolygonCount;
  s.SystemObjectCount = s.ObjectCount;
  s.SystemVertexCount = s.VertexCount;
}

static int32_t FindAllObjects(const Scene& s) {
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i)
    if (s.ObjectTable[i].Kind == KindAllObjects) return i;
  return 0;
}

// Makes the container span every user record with the current counts.
static void SpanUserRecords(Scene& s, int32_t a) {
  SceneObject& r = s.ObjectTable[a];
  r.FirstPolygon = s.SystemPolygonCount + 1;
  r.FirstObject = s.SystemObjectCount + 1;
  r.FirstVertex = s.SystemVertexCount + 1;
  r.LastPolygon = s.PolygonCount;
  r.LastObject = s.ObjectCount;
  r.LastVertex = s.VertexCount;
  r.RenderStage = StageCurrent;
}

int32_t AllObjects(Scene& s) {
  if (s.ObjectCount <= s.SystemObjectCount) return 0;
  int32_t a = FindAllObjects(s);
  if (a != 0) {
    SpanUserRecords(s, a);
    if (a == s.SystemObjectCount + 1 && a == s.ObjectCount) return 0;
  } else {
    // BeginObject keeps one slot free for this record, so the append always fits.
    s.ObjectCount += 1;
    a = s.ObjectCount;
    SceneObject& r = s.ObjectTable[a];
    r.Kind = KindAllObjects;
    SpanUserRecords(s, a);
    r.Centre[2] = 0.0f;
    r.AxisB[0] = 0.0f, r.AxisB[1] = 1.0f, r.AxisB[2] = 0.0f;
    r.AxisC[0] = 0.0f, r.AxisC[1] = 0.0f, r.AxisC[2] = 1.0f;
    r.Closed = 0;
    r.GroupLink = 0;
  }
  SceneObject& r = s.ObjectTable[a];
  const int32_t n = s.VertexCount - r.FirstVertex + 1;
  float sum[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t v = r.FirstVertex; v <= s.VertexCount; ++v)
    for (int k = 0; k < 3; ++k) sum[k] += s.VertexTable[v].Position[k];
  // With no user vertex at all the scene's mean point is taken as the origin. A long sum of
  // places near the range's bound may round past it; the mean is kept inside.
  for (int k = 0; k < 3; ++k)
    r.Centre[k] = n > 0 ? ClampToSceneRange(sum[k] / static_cast<float>(n)) : 0.0f;
  return a;
}

std::array<int32_t, 4> NewestObjectSelection(const Scene& s) {
  if (s.ObjectCount - s.SystemObjectCount <= 0) return {0, 0, 0, 0};
  const SceneObject& o = s.ObjectTable[s.ObjectCount];
  return {o.GroupLink, 0, s.ObjectCount, o.Kind};
}

void DeleteSceneObject(Scene& s, int32_t object) {
  object = ResolveObject(s, object);
  if (object == 0) return;
  // The prefix is fixed, and a single group member cannot be cut out of its group's ranges.
  if (object <= s.SystemObjectCount) return;
  const SceneObject o = s.ObjectTable[object];
  if (o.GroupLink != 0) return;

  const int32_t pFirst = o.FirstPolygon, pLast = o.LastPolygon;
  const int32_t oFirst = o.FirstObject, oLast = o.LastObject;
  const int32_t vFirst = o.FirstVertex, vLast = o.LastVertex;
  const int32_t nP = pLast - pFirst + 1, nO = oLast - oFirst + 1, nV = vLast - vFirst + 1;

  for (int32_t q = pLast + 1; q <= s.PolygonCount; ++q) {
    MeshPolygon& r = s.PolygonTable[q];
    if (r.Owner > oLast) r.Owner -= nO;
    if (r.V1 > vLast) r.V1 -= nV;
    if (r.V2 > vLast) r.V2 -= nV;
    if (r.V3 > vLast) r.V3 -= nV;
    if (r.V4 > 0 && r.V4 > vLast) r.V4 -= nV;
    s.PolygonTable[q - nP] = r;
  }
  for (int32_t j = oLast + 1; j <= s.ObjectCount; ++j) {
    SceneObject& r = s.ObjectTable[j];
    if (r.GroupLink >= oFirst && r.GroupLink <= oLast)
      r.GroupLink = 0;
    else if (r.GroupLink > oLast)
      r.GroupLink -= nO;
    r.FirstPolygon -= nP, r.LastPolygon -= nP;
    r.FirstObject -= nO, r.LastObject -= nO;
    r.FirstVertex -= nV, r.LastVertex -= nV;
    s.ObjectTable[j - nO] = r;
  }
  for (int32_t v = vLast + 1; v <= s.VertexCount; ++v) s.VertexTable[v - nV] = s.VertexTable[v];

  s.PolygonCount -= nP;
  s.ObjectCount -= nO;
  s.VertexCount -= nV;
  s.TableOverflow = 0;

  const int32_t a = FindAllObjects(s);
  if (a != 0) SpanUserRecords(s, a);
}

// Objects that a copy of the all-objects container copies whole: every user object outside a
// group (a group brings its members along), but not the container itself.
static bool CopiedWithAll(const Scene& s, int32_t i) {
  const SceneObject& r = s.ObjectTable[i];
  return r.Kind != KindAllObjects && r.GroupLink == 0;
}

// Running counts of a planned copy, checked like BeginObject and the appends would check them.
struct CopyRoom {
  int32_t objects, polygons, vertices, objectLimit;
  bool CanBegin() const {
    return objects < objectLimit && polygons < PolygonCapacity && vertices < VertexCapacity;
  }
};

// Adds the copy of object o (a group with its members) to the plan; false when it does not fit.
static bool PlanCopy(const Scene& s, const SceneObject& o, CopyRoom& room) {
  int32_t first = o.FirstObject;
  if (o.Kind == KindGroup) {
    if (!room.CanBegin()) return false;
    room.objects += 1;
    first += 1;
  }
  for (int32_t i = first; i <= o.LastObject; ++i) {
    const SceneObject& m = s.ObjectTable[i];
    if (!room.CanBegin()) return false;
    room.objects += 1;
    room.vertices += m.LastVertex - m.FirstVertex + 1;
    room.polygons += m.LastPolygon - m.FirstPolygon + 1;
    if (room.vertices > VertexCapacity || room.polygons > PolygonCapacity) return false;
  }
  return true;
}

// Replays the begin and append checks of a whole copy against the counts, so a copy that would
// run out of room is refused before any record is written.
static bool CopyFits(const Scene& s, int32_t object) {
  const bool reserved = FindAllObjects(s) == 0;  // one object slot stays free for AllObjects
  CopyRoom room{s.ObjectCount, s.PolygonCount, s.VertexCount,
                reserved ? ObjectCapacity - 1 : ObjectCapacity};
  const SceneObject& o = s.ObjectTable[object];
  if (o.Kind != KindAllObjects) return PlanCopy(s, o, room);
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i)
    if (CopiedWithAll(s, i) && !PlanCopy(s, s.ObjectTable[i], room)) return false;
  return true;
}

// Appends a mesh copy of object i; the room was checked beforehand.
static void CopyMember(Scene& s, int32_t i, int32_t closed) {
  BeginObject(s, KindMesh, closed);
  const SceneObject src = s.ObjectTable[i];
  for (int32_t v = src.FirstVertex; v <= src.LastVertex; ++v) {
    const float* p = s.VertexTable[v].Position;
    AddVertex(s, p[0], p[1], p[2]);
  }
  const int32_t base = src.FirstVertex - 1;
  for (int32_t p = src.FirstPolygon; p <= src.LastPolygon; ++p) {
    const MeshPolygon q = s.PolygonTable[p];
    AddPolygon(s, q.V1 - base, q.V2 - base, q.V3 - base, q.V4 == 0 ? 0 : q.V4 - base, 1, q.Faceted);
    MeshPolygon& copy = s.PolygonTable[s.PolygonCount];
    copy.Red = q.Red, copy.Green = q.Green, copy.Blue = q.Blue;
  }
  EndObject(s, KindMesh, 1);
  SceneObject& dst = s.ObjectTable[s.ObjectCount];
  for (int k = 0; k < 3; ++k) {
    dst.Centre[k] = src.Centre[k];
    dst.AxisB[k] = src.AxisB[k];
    dst.AxisC[k] = src.AxisC[k];
  }
  dst.Kind = src.Kind;
}

// Appends a copy of object o, or of a group with all its members; the room was checked beforehand.
static void CopyWhole(Scene& s, int32_t object) {
  const SceneObject o = s.ObjectTable[object];
  int32_t first = o.FirstObject;
  int32_t group = 0;
  if (o.Kind == KindGroup) {
    BeginObject(s, KindGroup, 0);
    group = s.ObjectCount;
    first += 1;
  }
  for (int32_t i = first; i <= o.LastObject; ++i) CopyMember(s, i, o.Closed);
  if (group != 0) {
    EndObject(s, KindGroup, 1);
    SceneObject& g = s.ObjectTable[group];
    for (int k = 0; k < 3; ++k) {
      g.Centre[k] = o.Centre[k];
      g.AxisB[k] = o.AxisB[k];
      g.AxisC[k] = o.AxisC[k];
    }
  }
}

int32_t DuplicateObject(Scene& s, int32_t object) {
  if (object == 0) object = s.ObjectCount;
  // The system prefix is never copied.
  if (object <= s.SystemObjectCount || object > s.ObjectCount) return 0;
  if (!CopyFits(s, object)) {
    s.TableOverflow = 1;
    return 0;
  }
  if (s.ObjectTable[object].Kind != KindAllObjects) {
    CopyWhole(s, object);
    return 1;
  }
  // The all-objects container spans groups, their members and itself: copying its range record by
  // record would copy member geometry twice and make a second container that owns polygons. Every
  // object it stands for is copied once instead, groups with their members.
  const int32_t last = s.ObjectCount;
  for (int32_t i = s.SystemObjectCount + 1; i <= last; ++i)
    if (CopiedWithAll(s, i)) CopyWhole(s, i);
  return 1;
}
