#include "files/wavefront_file.h"

#include <charconv>

#include "files/file_replace.h"

namespace {

// "%f" of a float: fixed notation with six decimals, a point as separator, never an exponent.
void AppendFixed(std::string& out, float value) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                               std::chars_format::fixed, 6);
  out.append(text, r.ptr);
}

void AppendInteger(std::string& out, int32_t value) {
  char text[16];
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

void AppendCorner(std::string& out, int32_t vertex) {
  out += ' ';
  AppendInteger(out, vertex);
}

void AppendVertexLine(std::string& out, const MeshVertex& v) {
  out += "v ";
  for (float c : v.Position) {
    out += ' ';
    AppendFixed(out, c);
  }
  out += "\r\n";
}

// A face lists its corners last to first, numbered among the user vertices.
void AppendFaceLine(std::string& out, const MeshPolygon& p, int32_t vertexBase) {
  out += "f ";
  if (p.V4 != 0) AppendCorner(out, p.V4 - vertexBase);  // a triangle has no fourth corner
  AppendCorner(out, p.V3 - vertexBase);
  AppendCorner(out, p.V2 - vertexBase);
  AppendCorner(out, p.V1 - vertexBase);
  out += "\r\n";
}

// The whole export text of the scene's user part.
std::string WavefrontText(const Scene& s) {
  std::string out;
  for (int32_t v = s.SystemVertexCount + 1; v <= s.VertexCount; ++v)
    AppendVertexLine(out, s.VertexTable[v]);
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    const SceneObject& o = s.ObjectTable[i];
    if (o.Kind == KindGroup || o.Kind == KindAllObjects) continue;
    out += "\r\ng ";
    AppendInteger(out, i - s.SystemObjectCount);
    out += "\r\n";
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p)
      AppendFaceLine(out, s.PolygonTable[p], s.SystemVertexCount);
  }
  return out;
}

}  // namespace

int32_t WriteWavefrontFile(const Scene& s, const std::string& path) {
  const std::string text = WavefrontText(s);
  return ReplaceFileContents(path, {{text.data(), text.size()}}) ? 1 : 0;
}
