/*
 * Builds a binary glTF of every exported object that has polygons and saves it through
 * ReplaceFileContents; the glTF is a JSON chunk and a binary chunk behind a 12-byte header.
 * BuildMesh turns one object into triangles of deduplicated vertices, each with a position in
 * metres, a unit normal and a linear colour. GltfBinaryBytes passes each mesh's four arrays to
 * AppendAccessor, which appends their bytes to one shared buffer and grows the JSON lists of views
 * and accessors in step. AppendChunk pads both chunks to a multiple of 4.
 */
#include "files/gltf_file.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "files/exchange.h"
#include "files/file_replace.h"

namespace {

// Dividing by it turns a position of 25 units into 0.025 metres.
constexpr float UnitsPerMetre = 1000.0f;  // one unit is a millimetre; a quotient rounds once
constexpr uint32_t GlbMagic = 0x46546C67, GlbVersion = 2;
constexpr uint32_t ChunkJson = 0x4E4F534A, ChunkBin = 0x004E4942;
constexpr int ComponentFloat = 5126, ComponentUnsignedInt = 5125;
constexpr int TargetArrayBuffer = 34962, TargetElementArrayBuffer = 34963;

using Vec3 = std::array<float, 3>;

// The binary data of one mesh, ready to be appended to the buffer.
struct MeshData {
  int32_t Object = 0;
  std::vector<Vec3> Positions, Normals, Colours;
  std::vector<uint32_t> Indices;
  Vec3 Min = {0, 0, 0}, Max = {0, 0, 0};
};

// A unit vector in the direction of v; +z when v has no direction (a degenerate polygon).
Vec3 Unit(const double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The negated test also catches NaN, and isfinite catches a length that overflowed; for (3, 4,
  // 0) the result is (0.6, 0.8, 0).
  if (!(length > 0) || !std::isfinite(length)) return {0, 0, 1};
  return {static_cast<float>(v[0] / length), static_cast<float>(v[1] / length),
          static_cast<float>(v[2] / length)};
}

Vec3 UnitOf(const float v[3]) {
  const double d[3] = {v[0], v[1], v[2]};
  return Unit(d);
}

// sRGB display value to the linear value glTF's vertex colours hold.
float LinearChannel(uint8_t value) {
  const double c = value / 255.0;
  // Values up to 0.04045 scale linearly, so 10 gives about 0.0030; above that a 2.4 power applies,
  // so 128 gives about 0.216.
  return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// The smooth normal of each vertex of the object: the mean of its smooth polygons' normals,
// normalised, as ComputeVertexNormals forms it.
std::unordered_map<int32_t, Vec3> SmoothNormals(const Scene& s, const SceneObject& o) {
  // operator[] starts each entry at zeros, and an entry exists only once a polygon has added to
  // it, so the count at index 3 is never 0 below.
  std::unordered_map<int32_t, std::array<float, 4>> sums;  // normal sum and count
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    if (q.Faceted != 0) continue;
    for (int32_t v : {q.V1, q.V2, q.V3, q.V4}) {
      if (v == 0) continue;
      std::array<float, 4>& sum = sums[v];
      for (int k = 0; k < 3; ++k) sum[k] += q.Normal[k];
      sum[3] += 1;
    }
  }
  std::unordered_map<int32_t, Vec3> normals;
  for (const auto& [v, sum] : sums) {
    const float mean[3] = {sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3]};
    // Normals that cancel out, such as those of two opposite faces, average to zero and come out
    // as +z.
    normals[v] = UnitOf(mean);
  }
  return normals;
}

MeshData BuildMesh(const Scene& s, int32_t object) {
  const SceneObject& o = s.ObjectTable[object];
  const std::unordered_map<int32_t, Vec3> smooth = SmoothNormals(s, o);
  MeshData mesh;
  mesh.Object = object;
  // A scene vertex becomes one glTF vertex per distinct colour and normal it is met with, so a
  // corner shared by a red polygon and a blue polygon gives two; normals are compared exactly.
  std::map<std::tuple<int32_t, uint32_t, Vec3>, uint32_t> vertexOf;
  auto corner = [&](const MeshPolygon& q, int32_t v) {
    // SmoothNormals summed the non-zero corners of every smooth polygon, so at() finds each such
    // corner; a faceted polygon puts its own normal at every corner.
    const Vec3 normal = q.Faceted != 0 ? UnitOf(q.Normal) : smooth.at(v);
    const uint32_t rgb = PolygonRgb(q);
    // emplace leaves an existing entry alone, so fresh is true only at a key's first use, and that
    // key's index is the count of positions before the pushes below.
    const auto [it, fresh] = vertexOf.emplace(std::make_tuple(v, rgb, normal),
                                              static_cast<uint32_t>(mesh.Positions.size()));
    if (fresh) {
      const float* at = s.VertexTable[v].Position;
      mesh.Positions.push_back(
          {at[0] / UnitsPerMetre, at[1] / UnitsPerMetre, at[2] / UnitsPerMetre});
      mesh.Normals.push_back(normal);
      mesh.Colours.push_back({LinearChannel(q.Red), LinearChannel(q.Green), LinearChannel(q.Blue)});
    }
    mesh.Indices.push_back(it->second);
  };
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    // Last to first: counterclockwise seen from outside, glTF's front faces.
    corner(q, q.V3), corner(q, q.V2), corner(q, q.V1);
    // A quad becomes the triangles (V3, V2, V1) and (V4, V3, V1), split along the V1 to V3
    // diagonal with the same reversed order.
    if (q.V4 != 0) corner(q, q.V4), corner(q, q.V3), corner(q, q.V1);
  }
  // Positions is not empty here, since the caller builds only objects with at least one polygon.
  mesh.Min = mesh.Max = mesh.Positions.front();
  for (const Vec3& at : mesh.Positions)
    for (int k = 0; k < 3; ++k) {
      mesh.Min[k] = std::min(mesh.Min[k], at[k]);
      mesh.Max[k] = std::max(mesh.Max[k], at[k]);
    }
  return mesh;
}

void AppendNumber(std::string& out, float value) {
  char text[32];
  // to_chars writes the shortest text that reads back as the same float, so every value keeps its
  // exact value.
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

void AppendVec3(std::string& out, const Vec3& v) {
  out += '[';
  for (int k = 0; k < 3; ++k) {
    if (k > 0) out += ',';
    AppendNumber(out, v[k]);
  }
  out += ']';
}

template <typename T>
void AppendBytes(std::string& bin, const std::vector<T>& values) {
  bin.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// The JSON lists of buffer views and accessors, one view per accessor.
struct GltfLists {
  std::string BufferViews, Accessors;
  int32_t Count = 0;
};

// Appends one block of the buffer with its view and accessor; returns the accessor's number.
template <typename T>
int32_t AppendAccessor(GltfLists& lists, std::string& bin, const std::vector<T>& values,
                       const char* type, int component, int target, const MeshData* bounds) {
  // Every element is made of 4-byte floats or 32-bit integers, so each block's length is a
  // multiple of 4 and every view starts 4-aligned.
  const size_t offset = bin.size();
  AppendBytes(bin, values);
  // Because there is one view per accessor, both lists share the number Count.
  const std::string number = std::to_string(lists.Count);
  if (lists.Count > 0) lists.BufferViews += ',', lists.Accessors += ',';
  lists.BufferViews += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                       ",\"byteLength\":" + std::to_string(bin.size() - offset) +
                       ",\"target\":" + std::to_string(target) + "}";
  lists.Accessors += "{\"bufferView\":" + number +
                     ",\"componentType\":" + std::to_string(component) +
                     ",\"count\":" + std::to_string(values.size()) + ",\"type\":\"" + type + "\"";
  if (bounds != nullptr) {
    lists.Accessors += ",\"min\":";
    AppendVec3(lists.Accessors, bounds->Min);
    lists.Accessors += ",\"max\":";
    AppendVec3(lists.Accessors, bounds->Max);
  }
  lists.Accessors += '}';
  return lists.Count++;
}

// data is taken by value, so the padding changes only the copy; the chunk's length field includes
// the padding.
void AppendChunk(std::string& out, uint32_t type, std::string data, char padding) {
  while (data.size() % 4 != 0) data += padding;
  const uint32_t head[2] = {static_cast<uint32_t>(data.size()), type};
  out.append(reinterpret_cast<const char*>(head), sizeof head);
  out += data;
}

}  // namespace

std::string GltfBinaryBytes(const Scene& s) {
  std::vector<MeshData> meshes;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    const SceneObject& o = s.ObjectTable[i];
    // A glTF mesh needs a primitive with vertices; an empty object has none to give.
    if (IsExportedObject(s, i) && o.LastPolygon >= o.FirstPolygon)
      meshes.push_back(BuildMesh(s, i));
  }
  std::string bin, nodes, meshList, sceneNodes;
  GltfLists lists;
  // Each mesh adds four accessors in a fixed order, so mesh m owns numbers 4m to 4m + 3, and node
  // m refers to mesh m.
  for (size_t m = 0; m < meshes.size(); ++m) {
    const MeshData& mesh = meshes[m];
    const int32_t position = AppendAccessor(lists, bin, mesh.Positions, "VEC3", ComponentFloat,
                                            TargetArrayBuffer, &mesh);
    const int32_t normal = AppendAccessor(lists, bin, mesh.Normals, "VEC3", ComponentFloat,
                                          TargetArrayBuffer, nullptr);
    const int32_t colour = AppendAccessor(lists, bin, mesh.Colours, "VEC3", ComponentFloat,
                                          TargetArrayBuffer, nullptr);
    const int32_t indices = AppendAccessor(lists, bin, mesh.Indices, "SCALAR", ComponentUnsignedInt,
                                           TargetElementArrayBuffer, nullptr);
    // Names count from the first user object, so object SystemObjectCount + 1 is named "Object 1".
    const std::string name = "\"Object " + std::to_string(mesh.Object - s.SystemObjectCount) + "\"";
    const std::string separator = m > 0 ? "," : "";
    nodes += separator + "{\"mesh\":" + std::to_string(m) + ",\"name\":" + name + "}";
    sceneNodes += separator + std::to_string(m);
    meshList += separator + "{\"name\":" + name +
                ",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(position) +
                ",\"NORMAL\":" + std::to_string(normal) + ",\"COLOR_0\":" + std::to_string(colour) +
                "},\"indices\":" + std::to_string(indices) + ",\"material\":0,\"mode\":4}]}";
  }
  std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Kelvane\"},\"scene\":0,";
  // With no meshes the scene lists no nodes, and neither a buffer nor a binary chunk is written.
  if (meshes.empty()) {
    json += "\"scenes\":[{}]}";
  } else {
    json += "\"scenes\":[{\"nodes\":[" + sceneNodes + "]}],\"nodes\":[" + nodes + "],\"meshes\":[" +
            meshList +
            "],\"materials\":[{\"name\":\"Vertex colours\",\"pbrMetallicRoughness\":"
            "{\"metallicFactor\":0,\"roughnessFactor\":1}}],\"accessors\":[" +
            lists.Accessors + "],\"bufferViews\":[" + lists.BufferViews +
            "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
  }
  std::string body;
  AppendChunk(body, ChunkJson, json, ' ');
  if (!meshes.empty()) AppendChunk(body, ChunkBin, bin, '\0');
  // The total length includes this header: a 1001-byte JSON padded to 1004 and a 240-byte buffer
  // give 12 + (8 + 1004) + (8 + 240) = 1272.
  const uint32_t header[3] = {GlbMagic, GlbVersion, static_cast<uint32_t>(12 + body.size())};
  std::string out(reinterpret_cast<const char*>(header), sizeof header);
  return out + body;
}

int32_t WriteGltfFile(const Scene& s, const std::string& path) {
  const std::string bytes = GltfBinaryBytes(s);
  return ReplaceFileContents(path, {{bytes.data(), bytes.size()}}) ? 1 : 0;
}
