#include "files/project_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_replace.h"
#include "render/camera.h"

namespace {

constexpr int64_t HeaderBytes = sizeof(ProjectFileHeader);
constexpr int64_t PolygonBytes = sizeof(MeshPolygon);
constexpr int64_t ObjectBytes = sizeof(SceneObject);
constexpr int64_t VertexBytes = sizeof(MeshVertex);
// No valid file can be larger than full tables, so reading stops past this size.
constexpr int64_t LargestFileBytes = HeaderBytes + PolygonBytes * PolygonCapacity +
                                     ObjectBytes * ObjectCapacity + VertexBytes * VertexCapacity;

int64_t ProjectFileSize(int64_t polygons, int64_t objects, int64_t vertices) {
  return HeaderBytes + PolygonBytes * polygons + ObjectBytes * objects + VertexBytes * vertices;
}

// [SECTION] Writing

// Wireframe and flat shading let vertex normals go stale; a file always carries current ones.
void RefreshVertexNormals(Scene& s) {
  for (int32_t i = 1; i <= s.ObjectCount; ++i) {
    const int32_t kind = s.ObjectTable[i].Kind;
    if (kind != KindGroup && kind != KindAllObjects) ComputeVertexNormals(s, i);
  }
}

// The whole file as it will be written: the header, then the user records of the three tables.
std::vector<uint8_t> ProjectBytes(const Scene& s, const ProjectFileHeader& h) {
  std::vector<uint8_t> bytes(static_cast<size_t>(h.FileSize));
  uint8_t* at = bytes.data();
  const auto put = [&at](const void* data, size_t size) {
    std::memcpy(at, data, size);
    at += size;
  };
  put(&h, sizeof h);
  put(&s.PolygonTable[s.SystemPolygonCount + 1], sizeof(MeshPolygon) * h.PolygonRecords);
  put(&s.ObjectTable[s.SystemObjectCount + 1], sizeof(SceneObject) * h.ObjectRecords);
  put(&s.VertexTable[s.SystemVertexCount + 1], sizeof(MeshVertex) * h.VertexRecords);
  return bytes;
}

// [SECTION] Reading

// Axis B or C as the transforms can use it: a stored axis should be a unit vector, and one whose
// length is far from 1 (huge or tiny, as only an edited file holds) would turn into infinities
// once the axes are multiplied and turned. Such an axis is brought to unit length, keeping its
// direction; a unit axis keeps its bytes, and a zero axis, which every transform leaves alone,
// stays zero.
void NormaliseAxis(float axis[3]) {
  const double x = axis[0], y = axis[1], z = axis[2];
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0 || std::fabs(length - 1.0) <= 1.0e-3) return;
  axis[0] = static_cast<float>(x / length);
  axis[1] = static_cast<float>(y / length);
  axis[2] = static_cast<float>(z / length);
}

// Absolute index bounds of the loaded tables: user records run from First* to the counts.
struct LoadedTables {
  int32_t FirstPolygon, FirstObject, FirstVertex;
  int32_t PolygonCount, ObjectCount, VertexCount;
};

// The loaded tables of a file whose header passed: the prefix, then the file's records.
LoadedTables LoadedTablesOf(const Scene& s, const ProjectFileHeader& h) {
  return {s.SystemPolygonCount + 1,
          s.SystemObjectCount + 1,
          s.SystemVertexCount + 1,
          s.SystemPolygonCount + h.PolygonRecords,
          s.SystemObjectCount + h.ObjectRecords,
          s.SystemVertexCount + h.VertexRecords};
}

bool InRange(int32_t index, int32_t first, int32_t last) { return index >= first && index <= last; }

bool AllFinite(const float* values, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(values[k])) return false;
  return true;
}

// Places in the world (positions, centroids, pivots, the light) lie inside the scene's range, so
// that an opened scene never turns infinite by being drawn or edited.
bool AllPlaces(const float* values, int n) { return InsideSceneRange(values, n); }

// Screen positions are taken as the last projection left them; the rasteriser's arithmetic is
// safe only within the bound the projection clamps them to. The other fields are finite floats.
bool ValidVertex(const MeshVertex& v) {
  const int32_t limit = TruncatePixel(std::numeric_limits<float>::max());
  return v.ScreenX >= -limit && v.ScreenX <= limit && v.ScreenY >= -limit && v.ScreenY <= limit &&
         std::isfinite(v.VertexLight) && AllFinite(v.VertexNormal, 3) && AllPlaces(v.Position, 3);
}

// Finite floats; the centroid, a place, within the coordinate limit.
bool PolygonFloatsValid(const MeshPolygon& p) {
  return AllPlaces(p.Centroid, 3) && std::isfinite(p.EyeDistance) && std::isfinite(p.FlatLight) &&
         AllFinite(p.Normal, 3);
}

// Finite floats; the pivot, a place, within the coordinate limit.
bool ObjectFloatsValid(const SceneObject& o) {
  return AllPlaces(o.Centre, 3) && AllFinite(o.AxisB, 3) && AllFinite(o.AxisC, 3);
}

// Header, size and counts: everything that must hold before a record is looked at.
bool ValidHeader(const Scene& s, const ProjectFileHeader& h, int64_t actualSize) {
  if (h.Magic != ProjectFileMagic) return false;
  if (h.PolygonRecords < 0 || h.ObjectRecords < 0 || h.VertexRecords < 0) return false;
  if (int64_t{s.SystemPolygonCount} + h.PolygonRecords > PolygonCapacity ||
      int64_t{s.SystemObjectCount} + h.ObjectRecords > ObjectCapacity ||
      int64_t{s.SystemVertexCount} + h.VertexRecords > VertexCapacity)
    return false;
  const int64_t size = ProjectFileSize(h.PolygonRecords, h.ObjectRecords, h.VertexRecords);
  return h.FileSize == size && actualSize == size;
}

// The draw order is view data that the next sorting pass rebuilds, and a deletion in a view that
// does not sort leaves it as it was, pointing past the compacted table. Such a file is sound: an
// entry outside the loaded polygons is replaced by the polygon's own slot instead of refusing it.
void RepairDrawOrder(Scene& s, const LoadedTables& t) {
  for (int32_t p = t.FirstPolygon; p <= t.PolygonCount; ++p) {
    int32_t& entry = s.PolygonTable[p].DrawOrder;
    if (entry != 0 && !InRange(entry, t.FirstPolygon, t.PolygonCount)) entry = p;
  }
}

template <typename Record>
Record RecordAt(std::span<const uint8_t> bytes, int64_t offset) {
  Record r;
  std::memcpy(&r, bytes.data() + offset, sizeof r);
  return r;
}

// The records of a file whose header passed, by the absolute table index each is loaded at.
struct FileRecords {
  std::span<const uint8_t> Bytes;
  LoadedTables Tables;
  int64_t PolygonsAt, ObjectsAt, VerticesAt;

  MeshPolygon Polygon(int32_t p) const {
    return RecordAt<MeshPolygon>(Bytes, PolygonsAt + PolygonBytes * (p - Tables.FirstPolygon));
  }
  SceneObject Object(int32_t o) const {
    return RecordAt<SceneObject>(Bytes, ObjectsAt + ObjectBytes * (o - Tables.FirstObject));
  }
  MeshVertex Vertex(int32_t v) const {
    return RecordAt<MeshVertex>(Bytes, VerticesAt + VertexBytes * (v - Tables.FirstVertex));
  }
};

// How the objects share the tables, as every build, copy, Boolean and deletion leaves them: the
// meshes (kinds 200 and 203) own consecutive, non-overlapping polygon and vertex ranges that
// together cover every loaded record in table order; a group directly precedes its members and
// spans exactly their ranges; the one all-objects container spans everything. The walk follows
// the meshes' ranges with the next free polygon and vertex.
struct OwnershipWalk {
  int32_t NextPolygon, NextVertex;
  int32_t Group = 0, GroupEnd = 0;            // the group whose members are being walked
  int32_t GroupLastPolygon = 0, GroupLastVertex = 0;
  int32_t AllObjects = 0;                     // containers seen
};

// A range that starts where the walk stands and stays inside the loaded records (empty when
// last = first - 1, as for a Boolean result without geometry).
bool RangeAt(int32_t first, int32_t last, int32_t next, int32_t count) {
  return first == next && last >= first - 1 && last <= count;
}

// Each polygon of mesh i names i as its owner and uses only corners of i's vertex range.
bool MeshPolygonsValid(const FileRecords& f, int32_t i, const SceneObject& o) {
  const auto corner = [&](int32_t v) { return InRange(v, o.FirstVertex, o.LastVertex); };
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon q = f.Polygon(p);
    if (q.Owner != i || !corner(q.V1) || !corner(q.V2) || !corner(q.V3) ||
        (q.V4 != 0 && !corner(q.V4)) || !PolygonFloatsValid(q))
      return false;
  }
  return true;
}

bool MeshValid(const FileRecords& f, int32_t i, const SceneObject& o, OwnershipWalk& w) {
  const LoadedTables& t = f.Tables;
  if (o.FirstObject != i || o.LastObject != i || o.GroupLink != w.Group) return false;
  if (!RangeAt(o.FirstPolygon, o.LastPolygon, w.NextPolygon, t.PolygonCount) ||
      !RangeAt(o.FirstVertex, o.LastVertex, w.NextVertex, t.VertexCount))
    return false;
  w.NextPolygon = o.LastPolygon + 1;
  w.NextVertex = o.LastVertex + 1;
  return MeshPolygonsValid(f, i, o);
}

bool GroupValid(const FileRecords& f, int32_t i, const SceneObject& o, OwnershipWalk& w) {
  const LoadedTables& t = f.Tables;
  // Groups do not nest and are no one's member.
  if (w.Group != 0 || o.GroupLink != 0 || o.FirstObject != i) return false;
  if (!InRange(o.LastObject, i, t.ObjectCount)) return false;
  if (!RangeAt(o.FirstPolygon, o.LastPolygon, w.NextPolygon, t.PolygonCount) ||
      !RangeAt(o.FirstVertex, o.LastVertex, w.NextVertex, t.VertexCount))
    return false;
  w.Group = i, w.GroupEnd = o.LastObject;
  w.GroupLastPolygon = o.LastPolygon, w.GroupLastVertex = o.LastVertex;
  return true;
}

bool AllObjectsValid(const SceneObject& o, OwnershipWalk& w, const LoadedTables& t) {
  w.AllObjects += 1;
  return w.Group == 0 && o.GroupLink == 0 && o.FirstObject == t.FirstObject &&
         o.LastObject == t.ObjectCount && o.FirstPolygon == t.FirstPolygon &&
         o.LastPolygon == t.PolygonCount && o.FirstVertex == t.FirstVertex &&
         o.LastVertex == t.VertexCount;
}

bool ObjectValid(const FileRecords& f, int32_t i, OwnershipWalk& w) {
  const SceneObject o = f.Object(i);
  if (o.RenderStage > StageProject || !ObjectFloatsValid(o)) return false;
  switch (o.Kind) {
    case KindMesh:
    case KindJointLink: return MeshValid(f, i, o, w);
    case KindGroup: return GroupValid(f, i, o, w);
    case KindAllObjects: return AllObjectsValid(o, w, f.Tables);
    default: return false;
  }
}

// Every record: finite floats, screen positions in bounds, and the ownership of every range.
bool ValidRecords(std::span<const uint8_t> bytes, const ProjectFileHeader& h,
                  const LoadedTables& t) {
  if (!AllPlaces(h.LightPosition, 3)) return false;
  const int64_t objectsAt = HeaderBytes + PolygonBytes * h.PolygonRecords;
  const FileRecords f{bytes, t, HeaderBytes, objectsAt, objectsAt + ObjectBytes * h.ObjectRecords};
  for (int32_t v = t.FirstVertex; v <= t.VertexCount; ++v)
    if (!ValidVertex(f.Vertex(v))) return false;

  OwnershipWalk w{t.FirstPolygon, t.FirstVertex};
  for (int32_t i = t.FirstObject; i <= t.ObjectCount; ++i) {
    if (!ObjectValid(f, i, w)) return false;
    // The last member closes its group, which must span exactly what its members own.
    if (w.Group != 0 && i == w.GroupEnd) {
      if (w.NextPolygon - 1 != w.GroupLastPolygon || w.NextVertex - 1 != w.GroupLastVertex)
        return false;
      w.Group = 0;
    }
  }
  // Every polygon and vertex belongs to a mesh.
  if (w.NextPolygon != t.PolygonCount + 1 || w.NextVertex != t.VertexCount + 1) return false;
  // The scene holds at most one all-objects container, and a full object table must already
  // hold it: the last slot is kept for it, so AllObjects can never append past the table.
  if (w.AllObjects > 1) return false;
  return t.ObjectCount < ObjectCapacity || w.AllObjects == 1;
}

}  // namespace

int32_t WriteProjectFile(Scene& s, const std::string& path, const float light[3]) {
  if (!s.KeepVertexNormals) RefreshVertexNormals(s);
  ProjectFileHeader h;
  for (int k = 0; k < 3; ++k) h.LightPosition[k] = light[k];
  h.PolygonRecords = s.PolygonCount - s.SystemPolygonCount;
  h.ObjectRecords = s.ObjectCount - s.SystemObjectCount;
  h.VertexRecords = s.VertexCount - s.SystemVertexCount;
  h.FileSize = static_cast<int32_t>(
      ProjectFileSize(h.PolygonRecords, h.ObjectRecords, h.VertexRecords));
  h.Magic = ProjectFileMagic;
  if (h.PolygonRecords <= 0 || h.ObjectRecords <= 0 || h.VertexRecords <= 0) return 0;

  // A file the reader would refuse is never written: the save fails instead, so that what was
  // saved can always be opened again.
  const std::vector<uint8_t> bytes = ProjectBytes(s, h);
  if (!CheckProjectBytes(s, bytes)) {
    errno = ERANGE;
    return 0;
  }
  return ReplaceRegularFileContents(path, {{bytes.data(), bytes.size()}}) ? 1 : 0;
}

int32_t ReadProjectBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  // Opened without waiting, so a FIFO with no writer cannot hold the program; anything but a
  // regular file is then refused at once.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= LargestFileBytes;
  uint8_t block[65536];
  while (ok) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.insert(bytes.end(), block, block + n);
    // A file still growing while it is read is cut off here.
    if (static_cast<int64_t>(bytes.size()) > LargestFileBytes) ok = false;
  }
  close(fd);
  return ok ? 1 : 0;
}

int32_t CheckProjectBytes(const Scene& s, std::span<const uint8_t> bytes) {
  if (static_cast<int64_t>(bytes.size()) < HeaderBytes) return 0;
  const ProjectFileHeader h = RecordAt<ProjectFileHeader>(bytes, 0);
  if (!ValidHeader(s, h, static_cast<int64_t>(bytes.size()))) return 0;
  return ValidRecords(bytes, h, LoadedTablesOf(s, h)) ? 1 : 0;
}

int32_t LoadProjectBytes(Scene& s, std::span<const uint8_t> bytes, float light[3]) {
  if (!CheckProjectBytes(s, bytes)) return 0;
  const ProjectFileHeader h = RecordAt<ProjectFileHeader>(bytes, 0);
  const LoadedTables t = LoadedTablesOf(s, h);

  // Everything checked: the records go back into the slots they were saved from.
  const uint8_t* at = bytes.data() + HeaderBytes;
  std::memcpy(s.PolygonTable.data() + t.FirstPolygon, at, PolygonBytes * h.PolygonRecords);
  at += PolygonBytes * h.PolygonRecords;
  std::memcpy(s.ObjectTable.data() + t.FirstObject, at, ObjectBytes * h.ObjectRecords);
  at += ObjectBytes * h.ObjectRecords;
  std::memcpy(s.VertexTable.data() + t.FirstVertex, at, VertexBytes * h.VertexRecords);
  RepairDrawOrder(s, t);
  for (int32_t i = t.FirstObject; i <= t.ObjectCount; ++i) {
    NormaliseAxis(s.ObjectTable[i].AxisB);
    NormaliseAxis(s.ObjectTable[i].AxisC);
  }
  s.PolygonCount = t.PolygonCount;
  s.ObjectCount = t.ObjectCount;
  s.VertexCount = t.VertexCount;
  for (int k = 0; k < 3; ++k) light[k] = h.LightPosition[k];
  // The gizmo is lit by the light that came with the file.
  for (int32_t i = 1; i <= s.SystemObjectCount; ++i) s.ObjectTable[i].RenderStage = StageProject;
  return 1;
}

int32_t ReadProjectFile(Scene& s, const std::string& path, float light[3]) {
  std::vector<uint8_t> bytes;
  if (!ReadProjectBytes(path, bytes)) return 0;
  return LoadProjectBytes(s, bytes, light);
}
