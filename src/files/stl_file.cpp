/*
 * Walks every exported user object's polygons into a list of packed STL facets, one for a triangle
 * and two for a quadrilateral. WriteStlFile then writes the 84-byte header and the whole facet
 * array to the path in a single ReplaceFileContents call.
 */
#include "files/stl_file.h"

#include <cstring>
#include <vector>

#include "files/exchange.h"
#include "files/file_replace.h"

namespace {

// The header must not begin with "solid", or readers would take the file for ASCII STL.
constexpr char StlHeaderText[] = "Kelvane binary STL export";

void AppendFacet(std::vector<StlFacet>& facets, const Scene& s, const MeshPolygon& p, int32_t a,
                 int32_t b, int32_t c) {
  // Zero-initialised, so the attribute word is written as 0 without being set.
  StlFacet f = {};
  const int32_t corners[3] = {c, b, a};  // last to first: counterclockwise from outside
  const std::array<float, 3> normal = ToPrintAxes(p.Normal);
  for (int k = 0; k < 3; ++k) {
    f.Normal[k] = normal[k];
    const std::array<float, 3> corner = ToPrintAxes(s.VertexTable[corners[k]].Position);
    for (int j = 0; j < 3; ++j) f.Corner[k][j] = corner[j];
  }
  facets.push_back(f);
}

std::vector<StlFacet> StlFacets(const Scene& s) {
  std::vector<StlFacet> facets;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    if (!IsExportedObject(s, i)) continue;
    const SceneObject& o = s.ObjectTable[i];
    for (int32_t q = o.FirstPolygon; q <= o.LastPolygon; ++q) {
      const MeshPolygon& p = s.PolygonTable[q];
      AppendFacet(facets, s, p, p.V1, p.V2, p.V3);
      if (p.V4 != 0) AppendFacet(facets, s, p, p.V1, p.V3, p.V4);
    }
  }
  return facets;
}

}  // namespace

int32_t WriteStlFile(const Scene& s, const std::string& path) {
  const std::vector<StlFacet> facets = StlFacets(s);
  uint8_t header[StlHeaderSize] = {};
  // Copies the text without its terminating null; the rest of the 80 header bytes stays zero from
  // the initialiser.
  std::memcpy(header, StlHeaderText, sizeof StlHeaderText - 1);
  const uint32_t count = static_cast<uint32_t>(facets.size());
  // Bytes 80 to 83 hold the facet count, stored little-endian as the header's static_assert
  // requires.
  std::memcpy(header + 80, &count, 4);
  const bool written = ReplaceFileContents(
      path, {{header, sizeof header}, {facets.data(), facets.size() * sizeof(StlFacet)}});
  return written ? 1 : 0;
}
