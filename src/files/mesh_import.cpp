/*
 * Reads STL and Wavefront OBJ meshes and adds them to the scene tables as new mesh objects.
 * ReadMeshFileBytes fetches a file's bytes. ReadStlMeshes or ReadObjMeshes then turn them into
 * ImportedMesh values with 0-based corners. PrepareImportedMesh welds each mesh's vertices,
 * collapses corners that meet, splits larger faces into triangles, renumbers corners 1-based and
 * clockwise, and sets Closed. AddImportedMeshes runs ImportedMeshesFit before writing anything,
 * then writes each mesh between BeginObject and EndObject. Text is parsed line by line into
 * whitespace-separated words, and every failure leaves a cause in error, with the line number for
 * text formats.
 */
#include "files/mesh_import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/exchange.h"
#include "scene/lifecycle.h"

namespace {

// [SECTION] Text

// The whitespace-separated words of one line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  // Words are runs of non-space bytes, so leading, trailing and repeated blanks vanish and an
  // empty line gives no words; "  v 1 2 \r" gives "v", "1", "2", since '\r' counts as space.
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    const size_t start = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    // The check skips the empty run left when the line ends in whitespace.
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// Calls take(line number, line) for each line of the text, stopping when it returns false.
template <typename Take>
bool ForEachLine(const std::string& text, Take take) {
  size_t at = 0;
  // Lines are numbered from 1; a final '\n' adds no empty last line, because the loop stops once
  // at reaches the text's size. The result is false only when take stopped the walk.
  for (int64_t number = 1; at < text.size(); ++number) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (!take(number, std::string_view(text).substr(at, end - at))) return false;
    // Steps past the newline; after a last line without one, end is the size, so at passes it and
    // the loop ends.
    at = end + 1;
  }
  return true;
}

bool ParseFloatWord(std::string_view word, float& value) {
  // from_chars takes no leading '+', so it is stripped here; the whole word must be consumed, so
  // "1.5x" fails.
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

bool ParseIntegerWord(std::string_view word, int64_t& value) {
  // Unlike floats, a leading '+' is not stripped, so "+3" fails.
  const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

std::string LineCause(int64_t line, const std::string& what) {
  return "line " + std::to_string(line) + " " + what;
}

// [SECTION] STL

constexpr size_t StlHeaderBytes = 84, StlFacetBytes = 50;

// Each triangle gets three new vertices of its own; shared corners are merged later, by welding in
// PrepareImportedMesh.
void AddStlTriangle(ImportedMesh& mesh, const float corners[3][3]) {
  ImportedFace face;
  for (int k = 0; k < 3; ++k) {
    face.Corners.push_back(static_cast<int32_t>(mesh.Vertices.size()));
    mesh.Vertices.push_back({corners[k][0], corners[k][1], corners[k][2]});
  }
  mesh.Faces.push_back(std::move(face));
}

const char* const TooManyFaces = "it does not fit into the scene (far too many faces)";
const char* const TooManyVertices = "it does not fit into the scene (far too many vertices)";

// Called only after BinaryStlSize held, so every facet's bytes lie inside the string. The count is
// tested against ImportFaceLimit before any facet is read.
bool ReadBinaryStl(const std::string& bytes, ImportedMesh& mesh, std::string& error) {
  uint32_t count;
  std::memcpy(&count, bytes.data() + 80, 4);
  if (count > ImportFaceLimit) return error = TooManyFaces, false;
  for (uint32_t f = 0; f < count; ++f) {
    float corners[3][3];
    // The +12 skips the facet's stored normal, which is not used; memcpy reads the floats whatever
    // their alignment.
    std::memcpy(corners, bytes.data() + StlHeaderBytes + StlFacetBytes * f + 12, sizeof corners);
    AddStlTriangle(mesh, corners);
  }
  return true;
}

bool ReadAsciiStl(const std::string& text, ImportedMesh& mesh, std::string& error) {
  bool inFacet = false;
  int32_t corners = 0;
  float facet[3][3];
  // inFacet and corners track one facet at a time: "facet" opens it, up to three "vertex" lines
  // fill it, and "endfacet" adds it only with exactly three corners.
  const bool sound = ForEachLine(text, [&](int64_t line, std::string_view content) {
    const std::vector<std::string_view> w = Words(content);
    if (w.empty()) return true;
    if (w[0] == "facet") {
      if (inFacet) return error = LineCause(line, "opens a facet inside a facet"), false;
      inFacet = true;
      corners = 0;
    } else if (w[0] == "vertex") {
      if (!inFacet) return error = LineCause(line, "has a vertex outside a facet"), false;
      if (corners == 3) return error = LineCause(line, "gives a facet a fourth corner"), false;
      if (w.size() != 4 || !ParseFloatWord(w[1], facet[corners][0]) ||
          !ParseFloatWord(w[2], facet[corners][1]) || !ParseFloatWord(w[3], facet[corners][2]))
        return error = LineCause(line, "is not a vertex of three numbers"), false;
      ++corners;
    } else if (w[0] == "endfacet") {
      if (!inFacet || corners != 3)
        return error = LineCause(line, "ends a facet that has not three corners"), false;
      // Tested before adding, so the mesh never holds more than ImportFaceLimit faces.
      if (mesh.Faces.size() >= ImportFaceLimit) return error = TooManyFaces, false;
      AddStlTriangle(mesh, facet);
      inFacet = false;
    } else if (w[0] != "solid" && w[0] != "endsolid" && w[0] != "outer" && w[0] != "endloop") {
      return error = LineCause(line, "is not STL"), false;
    }
    return true;
  });
  // The walk can succeed with a facet still open when the text ends; that case gets its own cause
  // here.
  if (sound && inFacet) error = "it ends inside a facet";
  return sound && !inFacet;
}

// [SECTION] Wavefront OBJ

// The file's bytes; false with the OS reason, also for a folder, a device or a file too large.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  // O_NONBLOCK keeps the open from waiting on a FIFO or device, which fstat then refuses as not a
  // regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info = {};
  bool sound = fstat(fd, &info) == 0;
  if (!sound)
    error = std::strerror(errno);
  else if (S_ISDIR(info.st_mode))
    error = std::strerror(EISDIR), sound = false;
  else if (!S_ISREG(info.st_mode))
    error = "it is not a regular file", sound = false;
  else if (static_cast<uint64_t>(info.st_size) > ImportFileLimit)
    error = "it is too large to fit into the scene", sound = false;
  if (sound) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (sound && done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      // A read interrupted by a signal is retried.
      if (got < 0 && errno == EINTR) continue;
      // A read of 0 before the expected size is reached means the file shrank after fstat.
      if (got <= 0) {
        error = got < 0 ? std::strerror(errno) : "it changed while it was read";
        sound = false;
      } else {
        done += static_cast<size_t>(got);
      }
    }
  }
  close(fd);
  return sound;
}

// Faces of one group with their corners still numbered among all the file's vertices, and the
// number of each face's material (-1: none) among the names the file uses.
struct ObjGroup {
  std::vector<ImportedFace> Faces;
  std::vector<int32_t> Materials;
};

// A library named by mtllib, if it lies in the OBJ file's folder or below: no absolute name and
// no ".." step, so a file cannot make the import read elsewhere.
bool LibraryInside(std::string_view name) {
  // "mats/a.mtl" passes; "/lib/a.mtl", "../a.mtl" and "a/../b.mtl" fail. The loop runs to at ==
  // size, so the last path segment is tested too.
  if (name.empty() || name[0] == '/') return false;
  size_t at = 0;
  while (at <= name.size()) {
    const size_t end = std::min(name.find('/', at), name.size());
    if (name.substr(at, end - at) == "..") return false;
    at = end + 1;
  }
  return true;
}

uint8_t ColourByte(float v) {
  // !(v > 0) sends NaN as well as negatives and zero to 0; 0.5 gives lround(127.5) = 128.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// The diffuse colours of a material library's materials, by name (later libraries win).
void ReadMaterialLibrary(const std::string& path,
                         std::unordered_map<std::string, ImportedFace>& colours) {
  std::string text, ignored;
  // A library that cannot be read is skipped; its reason is discarded and its materials stay
  // unknown.
  if (!ReadFileBytes(path, text, ignored)) return;
  std::string current;
  ForEachLine(text, [&](int64_t, std::string_view content) {
    // Text from '#' onwards is a comment and is dropped before splitting into words.
    const std::vector<std::string_view> w = Words(content.substr(0, content.find('#')));
    float c[3];
    if (w.size() >= 2 && w[0] == "newmtl")
      current = std::string(w[1]);
    else if (w.size() >= 4 && w[0] == "Kd" && !current.empty() && ParseFloatWord(w[1], c[0]) &&
             ParseFloatWord(w[2], c[1]) && ParseFloatWord(w[3], c[2])) {
      // operator[] creates the entry on the first Kd for a name; a later Kd for the same name, in
      // this library or a later one, overwrites it.
      ImportedFace& face = colours[current];
      face.Coloured = true;
      face.Red = ColourByte(c[0]), face.Green = ColourByte(c[1]), face.Blue = ColourByte(c[2]);
    }
    return true;
  });
}

// "7", "7/2", "7//3" or "7/2/3": the vertex number, negative counting back from the last vertex.
bool ObjCorner(std::string_view word, int64_t vertexCount, int32_t& corner) {
  // Only the part before the first '/' counts. With 10 vertices read so far, "-1" gives number 10
  // and corner 9, "7/2" gives corner 6, and "0" or "11" fail.
  int64_t number;
  if (!ParseIntegerWord(word.substr(0, word.find('/')), number)) return false;
  if (number < 0) number += vertexCount + 1;
  if (number < 1 || number > vertexCount) return false;
  corner = static_cast<int32_t>(number - 1);
  return true;
}

// One mesh of a group: the vertices its faces use, in order of first use.
ImportedMesh ObjMesh(const ObjGroup& group, const std::vector<std::array<float, 3>>& vertices) {
  // local maps a file-wide vertex number to its number in this mesh. Faces using file vertices 5,
  // 2 and 5 give mesh vertices [v5, v2] and corners 0, 1, 0.
  ImportedMesh mesh;
  std::unordered_map<int32_t, int32_t> local;
  for (const ImportedFace& face : group.Faces) {
    ImportedFace copy = face;
    for (int32_t& c : copy.Corners) {
      const auto [it, fresh] = local.emplace(c, static_cast<int32_t>(mesh.Vertices.size()));
      if (fresh) mesh.Vertices.push_back(vertices[c]);
      c = it->second;
    }
    mesh.Faces.push_back(std::move(copy));
  }
  return mesh;
}

// [SECTION] Preparing a mesh

// Vertices at the same place are one; +0 and -0 are the same place.
struct PlaceKey {
  // The floats' bit patterns are compared exactly, so only identical coordinates weld; there is no
  // tolerance.
  uint32_t Bits[3];
  bool operator==(const PlaceKey&) const = default;
};

struct PlaceHash {
  size_t operator()(const PlaceKey& k) const {
    // The first two coordinates are multiplied by different odd constants and all three are
    // combined with xor.
    return (static_cast<size_t>(k.Bits[0]) * 0x9E3779B97F4A7C15ull) ^
           (static_cast<size_t>(k.Bits[1]) * 0xC2B2AE3D27D4EB4Full) ^ k.Bits[2];
  }
};

PlaceKey KeyOf(const std::array<float, 3>& p) {
  PlaceKey key;
  for (int k = 0; k < 3; ++k) {
    // -0 compares equal to 0, so it is stored as +0 and both get the same key.
    const float v = p[k] == 0.0f ? 0.0f : p[k];
    std::memcpy(&key.Bits[k], &v, 4);
  }
  return key;
}

// Places outside the scene's range are refused, as the project reader refuses them.
bool WithinLimit(const std::array<float, 3>& p) { return InsideSceneRange(p.data(), 3); }

// Splits a face of more than four corners (counterclockwise from outside) into triangles by
// cutting off ears in the face's own plane, so that concave faces are split inside themselves.
std::vector<std::array<int32_t, 3>> SplitFace(const std::vector<int32_t>& corners,
                                              const std::vector<std::array<float, 3>>& at) {
  // Newell's sum over all edges gives a normal whose length grows with the face's area, and it
  // stays usable when some corners are collinear.
  double normal[3] = {0, 0, 0};  // Newell's normal: outward for a counterclockwise face
  const size_t n = corners.size();
  for (size_t k = 0; k < n; ++k) {
    const std::array<float, 3>& p = at[corners[k]];
    const std::array<float, 3>& q = at[corners[(k + 1) % n]];
    for (int a = 0; a < 3; ++a) {
      const int b = (a + 1) % 3, c = (a + 2) % 3;
      normal[a] += (double(p[b]) - q[b]) * (double(p[c]) + q[c]);
    }
  }
  // Seen along the largest component of the normal, the face runs counterclockwise in (u, v).
  int drop = 0;
  for (int a = 1; a < 3; ++a)
    if (std::fabs(normal[a]) > std::fabs(normal[drop])) drop = a;
  const int u = (drop + 1) % 3, v = (drop + 2) % 3;
  // sense flips the sign so that cross > 0 means a left turn, a convex corner, in the face's own
  // orientation.
  const double sense = normal[drop] < 0 ? -1.0 : 1.0;
  auto cross = [&](int32_t a, int32_t b, int32_t c) {
    const std::array<float, 3>&pa = at[a], &pb = at[b], &pc = at[c];
    return sense * ((double(pb[u]) - pa[u]) * (double(pc[v]) - pa[v]) -
                    (double(pb[v]) - pa[v]) * (double(pc[u]) - pa[u]));
  };
  std::vector<int32_t> ring = corners;
  std::vector<std::array<int32_t, 3>> triangles;
  while (ring.size() > 3) {
    const size_t m = ring.size();
    size_t ear = 0;  // with no proper ear (a degenerate face) the first corner is cut off
    for (size_t k = 0; k < m; ++k) {
      const int32_t a = ring[(k + m - 1) % m], b = ring[k], c = ring[(k + 1) % m];
      // A reflex or straight corner cannot be an ear.
      if (cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < m && empty; ++j) {
        const int32_t p = ring[j];
        if (p == a || p == b || p == c) continue;
        // Uses >= 0, so another corner lying on the candidate triangle's edge also blocks the ear.
        empty = !(cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0);
      }
      if (empty) {
        ear = k;
        break;
      }
    }
    // Cutting one corner makes one triangle and shortens the ring by one, so an n-corner face
    // gives n - 2 triangles; a pentagon gives three.
    triangles.push_back({ring[(ear + m - 1) % m], ring[ear], ring[(ear + 1) % m]});
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  triangles.push_back({ring[0], ring[1], ring[2]});
  return triangles;
}

// Stores a face of three or four distinct corners (counterclockwise) clockwise, as Kelvane
// keeps them, its corners numbered from 1.
void AddPreparedFace(PreparedMesh& prepared, const std::vector<int32_t>& ccw,
                     const ImportedFace& f) {
  // V starts as zeros, so a triangle keeps V[3] == 0.
  PreparedMesh::Face face = {{0, 0, 0, 0}, f.Coloured, f.Red, f.Green, f.Blue};
  const size_t n = ccw.size();
  // Reverses the order and adds 1: counterclockwise {4, 7, 9} becomes V = {10, 8, 5, 0}.
  for (size_t k = 0; k < n; ++k) face.V[k] = ccw[n - 1 - k] + 1;
  prepared.Faces.push_back(face);
}

bool HasRepeats(const std::vector<int32_t>& corners) {
  for (size_t a = 0; a < corners.size(); ++a)
    for (size_t b = a + 1; b < corners.size(); ++b)
      if (corners[a] == corners[b]) return true;
  return false;
}

// Keeps only the vertices the faces use, renumbered in order of first use.
void KeepUsedVertices(PreparedMesh& prepared) {
  // number is indexed by 1-based vertex number, with 0 meaning not yet used; hence the extra slot.
  std::vector<int32_t> number(prepared.Vertices.size() + 1, 0);
  std::vector<std::array<float, 3>> used;
  for (PreparedMesh::Face& f : prepared.Faces)
    for (int32_t& v : f.V) {
      // Skips the empty fourth corner of a triangle.
      if (v == 0) continue;
      if (number[v] == 0) {
        used.push_back(prepared.Vertices[v - 1]);
        number[v] = static_cast<int32_t>(used.size());
      }
      v = number[v];
    }
  prepared.Vertices = std::move(used);
}

// Closed: every directed edge is used once, and its reverse once.
int32_t ClosedFlag(const PreparedMesh& prepared) {
  std::unordered_map<uint64_t, int32_t> uses;
  // Packs the directed edge (a, b) with a in the high 32 bits; (b, a) gives a different key.
  auto key = [](int32_t a, int32_t b) {
    return static_cast<uint64_t>(a) << 32 | static_cast<uint32_t>(b);
  };
  for (const PreparedMesh::Face& f : prepared.Faces) {
    const int32_t n = f.V[3] != 0 ? 4 : 3;
    for (int32_t k = 0; k < n; ++k) ++uses[key(f.V[k], f.V[(k + 1) % n])];
  }
  for (const auto& [edge, count] : uses) {
    const auto back =
        uses.find(key(static_cast<int32_t>(edge & 0xFFFFFFFF), static_cast<int32_t>(edge >> 32)));
    // A single triangle fails, because its reversed edges are missing; a tetrahedron of four
    // triangles passes, each of its twelve directed edges occurring once with its reverse.
    if (count != 1 || back == uses.end() || back->second != 1) return 0;
  }
  return uses.empty() ? 0 : 1;
}

bool BinaryStlSize(const std::string& bytes) {
  // Compared in 64 bits, so a huge count in the header cannot overflow the expected size.
  if (bytes.size() < StlHeaderBytes) return false;
  uint32_t count;
  std::memcpy(&count, bytes.data() + 80, 4);
  return bytes.size() == StlHeaderBytes + StlFacetBytes * static_cast<uint64_t>(count);
}

}  // namespace

bool ReadStlMeshes(const std::string&, const std::string& bytes, std::vector<ImportedMesh>& meshes,
                   std::string& error) {
  ImportedMesh mesh;
  // STL is z up, so PrepareImportedMesh turns these vertices to Kelvane's axes.
  mesh.PrintAxes = true;
  // The size test comes first, so a binary file whose header happens to start with "solid" is
  // still read as binary.
  if (BinaryStlSize(bytes)) {
    if (!ReadBinaryStl(bytes, mesh, error)) return false;
  } else if (bytes.compare(0, 5, "solid") == 0) {
    if (!ReadAsciiStl(bytes, mesh, error)) return false;
  } else {
    error = bytes.size() < StlHeaderBytes ? "it is too short to be STL"
                                          : "its size does not match its facet count";
    return false;
  }
  meshes.push_back(std::move(mesh));
  return true;
}

bool ReadObjMeshes(const std::string& path, const std::string& bytes,
                   std::vector<ImportedMesh>& meshes, std::string& error) {
  std::vector<std::array<float, 3>> vertices;
  // Starts with one group, so faces before any "g" or "o" line form a group of their own.
  std::vector<ObjGroup> groups(1);
  std::vector<std::string> libraries, materialNames;
  // -1 until the first usemtl; it then applies to all following faces, across groups.
  int32_t material = -1;
  size_t faces = 0;
  const bool sound = ForEachLine(bytes, [&](int64_t line, std::string_view content) {
    content = content.substr(0, content.find('#'));
    const std::vector<std::string_view> w = Words(content);
    if (w.empty()) return true;
    if (w[0] == "v") {
      std::array<float, 3> p;
      if (w.size() < 4 || !ParseFloatWord(w[1], p[0]) || !ParseFloatWord(w[2], p[1]) ||
          !ParseFloatWord(w[3], p[2]))
        return error = LineCause(line, "is not a vertex of three numbers"), false;
      if (vertices.size() >= ImportVertexLimit) return error = TooManyVertices, false;
      vertices.push_back(p);
    } else if (w[0] == "f") {
      if (w.size() < 4)
        return error = LineCause(line, "has a face of fewer than three corners"), false;
      // w[0] is "f", so the face has w.size() - 1 corners.
      if (w.size() - 1 > ImportCornerLimit)
        return error = LineCause(line, "has a face of more than " +
                                           std::to_string(ImportCornerLimit) + " corners"),
               false;
      // Faces are counted over the whole file, not per group.
      if (++faces > ImportFaceLimit) return error = TooManyFaces, false;
      ImportedFace face;
      for (size_t k = 1; k < w.size(); ++k) {
        int32_t corner;
        // The count is the vertices read so far, so a face naming a later vertex fails.
        if (!ObjCorner(w[k], static_cast<int64_t>(vertices.size()), corner))
          return error = LineCause(line, "names a vertex that is not defined before it"), false;
        face.Corners.push_back(corner);
      }
      groups.back().Faces.push_back(std::move(face));
      groups.back().Materials.push_back(material);
    } else if (w[0] == "g" || w[0] == "o") {
      // A new group starts only when the current one has faces, so consecutive "g" and "o" lines
      // add no empty groups.
      if (!groups.back().Faces.empty()) groups.emplace_back();
    } else if (w[0] == "usemtl" && w.size() >= 2) {
      const auto known = std::find(materialNames.begin(), materialNames.end(), w[1]);
      // A name gets the next number on first use; a used name not found in any library later
      // leaves its faces uncoloured.
      material = static_cast<int32_t>(known - materialNames.begin());
      if (known == materialNames.end()) materialNames.emplace_back(w[1]);
    } else if (w[0] == "mtllib") {
      for (size_t k = 1; k < w.size(); ++k)
        if (LibraryInside(w[k])) libraries.emplace_back(w[k]);
    }
    // Texture coordinates, normals, materials, smoothing groups, lines and points carry
    // nothing the tables hold.
    return true;
  });
  if (!sound) return false;
  std::unordered_map<std::string, ImportedFace> colours;
  // Keeps the trailing '/': "/a/b/m.obj" gives "/a/b/". A path with no '/' gives npos + 1 = 0, an
  // empty folder, so libraries are looked up relative to the working directory.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  for (const std::string& library : libraries) ReadMaterialLibrary(folder + library, colours);
  for (ObjGroup& group : groups) {
    for (size_t f = 0; f < group.Faces.size(); ++f) {
      if (group.Materials[f] < 0) continue;
      const auto found = colours.find(materialNames[group.Materials[f]]);
      if (found == colours.end()) continue;
      ImportedFace& face = group.Faces[f];
      face.Coloured = true;
      face.Red = found->second.Red, face.Green = found->second.Green,
      face.Blue = found->second.Blue;
    }
    // Groups without faces give no mesh.
    if (!group.Faces.empty()) meshes.push_back(ObjMesh(group, vertices));
  }
  if (meshes.empty()) {
    error = "it holds no faces";
    return false;
  }
  return true;
}

bool ReadMeshFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  return ReadFileBytes(path, bytes, error);
}

bool PrepareImportedMesh(const ImportedMesh& mesh, PreparedMesh& prepared, std::string& error) {
  prepared = PreparedMesh{};
  // welded[v] is file vertex v's index among the welded vertices.
  std::vector<int32_t> welded(mesh.Vertices.size());
  std::unordered_map<PlaceKey, int32_t, PlaceHash> index;
  for (size_t v = 0; v < mesh.Vertices.size(); ++v) {
    // The range is tested before the axes are turned and before KeyOf, so no non-finite value
    // reaches the weld keys.
    if (!WithinLimit(mesh.Vertices[v])) {
      error = "a vertex lies outside the modelling space (non-finite, or beyond 1e9)";
      return false;
    }
    const std::array<float, 3> p =
        mesh.PrintAxes ? FromPrintAxes(mesh.Vertices[v].data()) : mesh.Vertices[v];
    const auto [it, fresh] =
        index.emplace(KeyOf(p), static_cast<int32_t>(prepared.Vertices.size()));
    if (fresh) prepared.Vertices.push_back(p);
    welded[v] = it->second;
  }
  for (const ImportedFace& face : mesh.Faces) {
    // Stops once more than PolygonCapacity faces are prepared, which bounds the work on a huge
    // file.
    if (prepared.Faces.size() > static_cast<size_t>(PolygonCapacity)) {
      error = "it does not fit into the scene (more than " + std::to_string(PolygonCapacity) +
              " polygons)";
      return false;
    }
    std::vector<int32_t> corners;
    for (int32_t c : face.Corners) {
      if (c < 0 || static_cast<size_t>(c) >= welded.size()) {
        error = "a face names a vertex the file does not have";
        return false;
      }
      // Consecutive corners that weld to the same vertex collapse: a, b, b, c becomes a, b, c.
      if (corners.empty() || corners.back() != welded[c]) corners.push_back(welded[c]);
    }
    while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    if (corners.size() < 3) continue;  // its corners meet: no surface
    // Triangles and quadrilaterals with distinct corners are kept whole; a quadrilateral is kept
    // even if it is not planar.
    if (corners.size() <= 4 && !HasRepeats(corners)) {
      AddPreparedFace(prepared, corners, face);
      continue;
    }
    // Faces of more than four corners, and smaller ones where a corner returns later (a, b, a, c),
    // are split; triangles with a repeated corner are dropped.
    for (const std::array<int32_t, 3>& t : SplitFace(corners, prepared.Vertices))
      if (t[0] != t[1] && t[1] != t[2] && t[2] != t[0])
        AddPreparedFace(prepared, {t[0], t[1], t[2]}, face);
  }
  if (prepared.Faces.empty()) {
    error = "it holds no faces";
    return false;
  }
  KeepUsedVertices(prepared);
  prepared.Closed = ClosedFlag(prepared);
  return true;
}

bool ImportedMeshesFit(const Scene& s, const std::vector<PreparedMesh>& meshes,
                       std::string& error) {
  bool container = false;
  // Only the user objects after the system objects are searched for the all-objects container.
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i)
    container = container || s.ObjectTable[i].Kind == KindAllObjects;
  // One object slot stays free for the all-objects container until it exists.
  const int64_t freeObjects = ObjectCapacity - s.ObjectCount - (container ? 0 : 1);
  int64_t vertices = 0, polygons = 0;
  for (const PreparedMesh& m : meshes) {
    vertices += static_cast<int64_t>(m.Vertices.size());
    polygons += static_cast<int64_t>(m.Faces.size());
  }
  // All three limits must hold together, so a partial import never starts.
  if (static_cast<int64_t>(meshes.size()) <= freeObjects &&
      vertices <= VertexCapacity - s.VertexCount && polygons <= PolygonCapacity - s.PolygonCount)
    return true;
  error = "it does not fit into the scene (" + std::to_string(meshes.size()) + " objects, " +
          std::to_string(polygons) + " polygons, " + std::to_string(vertices) +
          " vertices; room for " + std::to_string(std::max<int64_t>(freeObjects, 0)) + ", " +
          std::to_string(PolygonCapacity - s.PolygonCount) + " and " +
          std::to_string(VertexCapacity - s.VertexCount) + ")";
  return false;
}

int32_t AddImportedMeshes(Scene& s, const std::vector<PreparedMesh>& meshes, std::string& error) {
  if (!ImportedMeshesFit(s, meshes, error)) return 0;
  // The build colour is saved here and restored after the import, so coloured faces leave it
  // unchanged.
  const uint8_t build[3] = {s.BuildRed, s.BuildGreen, s.BuildBlue};
  for (const PreparedMesh& m : meshes) {
    // Each mesh starts an object with its own Closed flag; its vertices are added before its
    // polygons, whose 1-based corners refer to them.
    BeginObject(s, KindMesh, m.Closed);
    for (const std::array<float, 3>& p : m.Vertices) AddVertex(s, p[0], p[1], p[2]);
    for (const PreparedMesh::Face& f : m.Faces) {
      if (f.Coloured)
        SetBuildColour(s, f.Red, f.Green, f.Blue);
      else
        SetBuildColour(s, build[0], build[1], build[2]);
      AddPolygon(s, f.V[0], f.V[1], f.V[2], f.V[3], 1, 1);
    }
    EndObject(s, KindMesh, 0);
  }
  SetBuildColour(s, build[0], build[1], build[2]);
  return 1;
}
