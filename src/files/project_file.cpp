#include "files/project_file.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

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

// [SECTION] Reading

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

// A range lies inside the user records, or is empty (last = first - 1) right at a place an append
// would take, as a Boolean result with no geometry has it.
bool ValidRange(int32_t first, int32_t last, int32_t lowest, int32_t count) {
  return first >= lowest && first - 1 <= last && last <= count;
}

bool ValidPolygon(const MeshPolygon& p, const LoadedTables& t) {
  const auto vertex = [&](int32_t v) { return InRange(v, t.FirstVertex, t.VertexCount); };
  return InRange(p.Owner, t.FirstObject, t.ObjectCount) && vertex(p.V1) && vertex(p.V2) &&
         vertex(p.V3) && (p.V4 == 0 || vertex(p.V4));
}

// Screen positions are taken as the last projection left them; the rasteriser's arithmetic is
// safe only within the bound the projection clamps them to.
bool ValidVertex(const MeshVertex& v) {
  const int32_t limit = TruncatePixel(std::numeric_limits<float>::max());
  return v.ScreenX >= -limit && v.ScreenX <= limit && v.ScreenY >= -limit && v.ScreenY <= limit;
}

bool ValidObject(const SceneObject& o, int32_t index, const LoadedTables& t) {
  return o.Kind >= KindMesh && o.Kind <= KindJointLink && o.RenderStage <= StageProject &&
         ValidRange(o.FirstPolygon, o.LastPolygon, t.FirstPolygon, t.PolygonCount) &&
         ValidRange(o.FirstVertex, o.LastVertex, t.FirstVertex, t.VertexCount) &&
         ValidRange(o.FirstObject, o.LastObject, t.FirstObject, t.ObjectCount) &&
         InRange(index, o.FirstObject, o.LastObject) &&
         (o.GroupLink == 0 || InRange(o.GroupLink, t.FirstObject, t.ObjectCount));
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

// Every index inside every record, the screen positions, and the all-objects invariants.
bool ValidRecords(std::span<const uint8_t> bytes, const ProjectFileHeader& h,
                  const LoadedTables& t) {
  const int64_t polygonsAt = HeaderBytes;
  const int64_t objectsAt = polygonsAt + PolygonBytes * h.PolygonRecords;
  const int64_t verticesAt = objectsAt + ObjectBytes * h.ObjectRecords;
  for (int32_t k = 0; k < h.VertexRecords; ++k)
    if (!ValidVertex(RecordAt<MeshVertex>(bytes, verticesAt + VertexBytes * k))) return false;
  for (int32_t k = 0; k < h.PolygonRecords; ++k)
    if (!ValidPolygon(RecordAt<MeshPolygon>(bytes, polygonsAt + PolygonBytes * k), t)) return false;
  int32_t allObjects = 0;
  for (int32_t k = 0; k < h.ObjectRecords; ++k) {
    const SceneObject o = RecordAt<SceneObject>(bytes, objectsAt + ObjectBytes * k);
    if (!ValidObject(o, t.FirstObject + k, t)) return false;
    if (o.Kind == KindAllObjects) ++allObjects;
  }
  // The scene holds at most one all-objects container, and a full object table must already
  // hold it: the last slot is kept for it, so AllObjects can never append past the table.
  if (allObjects > 1) return false;
  return t.ObjectCount < ObjectCapacity || allObjects == 1;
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

  const bool written = ReplaceFileContents(
      path, {{&h, sizeof h},
             {&s.PolygonTable[s.SystemPolygonCount + 1], sizeof(MeshPolygon) * h.PolygonRecords},
             {&s.ObjectTable[s.SystemObjectCount + 1], sizeof(SceneObject) * h.ObjectRecords},
             {&s.VertexTable[s.SystemVertexCount + 1], sizeof(MeshVertex) * h.VertexRecords}});
  return written ? 1 : 0;
}

int32_t ReadProjectBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  bool ok = true;
  uint8_t block[65536];
  while (ok) {
    const size_t n = std::fread(block, 1, sizeof block, f);
    bytes.insert(bytes.end(), block, block + n);
    if (static_cast<int64_t>(bytes.size()) > LargestFileBytes) ok = false;
    if (n < sizeof block) break;
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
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
