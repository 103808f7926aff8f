/*
 * Turns the exported user objects into the text of a 3MF model part and packs it into a zip
 * package with fixed content-types and relationships parts. ThreeMfModelText first gathers every
 * polygon colour into one numbered list. It then writes each object that has polygons as a mesh
 * resource with ids counting up from 2, and finally lists those ids as build items. The colour
 * numbers serve as p1 and pindex values, and each object's own vertex numbering serves as triangle
 * corner indices.
 */
#include "files/threemf_file.h"

#include <charconv>
#include <map>
#include <unordered_map>
#include <vector>

#include "files/exchange.h"
#include "files/file_replace.h"
#include "files/zip_package.h"

namespace {

// Types both other parts by file extension, so the package needs no per-part overrides.
constexpr char ContentTypesText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    " <Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    " <Default Extension=\"model\" "
    "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
    "</Types>\n";

// Points the package root at the model part with the 3D model relationship type, which is the pair
// that the reader's FindModelPart looks for.
constexpr char RelationshipsText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    " <Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>\n"
    "</Relationships>\n";

// The base materials group's resource id; objects follow from 2 on.
constexpr int32_t MaterialsId = 1;

// std::to_chars without a format gives the shortest text that reads back as the same float; 0.1f,
// for example, becomes "0.1" and not "0.100000001".
void AppendNumber(std::string& out, float value) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

void AppendInteger(std::string& out, int64_t value) { out += std::to_string(value); }

// Writes six hex digits, taking four bits at a time from bits 20 to 23 down to bits 0 to 3;
// 0x12AB0F gives "#12AB0F", and any bits above 23 are dropped.
void AppendHexColour(std::string& out, uint32_t rgb) {
  constexpr char digits[] = "0123456789ABCDEF";
  out += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(rgb >> shift) & 0xF];
}

// Every polygon colour of the exported objects once, numbered in order of first use.
std::map<uint32_t, int32_t> ColourIndices(const Scene& s, std::vector<uint32_t>& order) {
  std::map<uint32_t, int32_t> index;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    if (!IsExportedObject(s, i)) continue;
    const SceneObject& o = s.ObjectTable[i];
    for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
      const uint32_t rgb = PolygonRgb(s.PolygonTable[p]);
      // emplace fails for a colour already seen, so each colour enters order once; its number is
      // its position in order, so red, blue, red gives red 0 and blue 1.
      if (index.emplace(rgb, static_cast<int32_t>(order.size())).second) order.push_back(rgb);
    }
  }
  return index;
}

void AppendTriangle(std::string& out, const std::unordered_map<int32_t, int32_t>& local, int32_t a,
                    int32_t b, int32_t c, int32_t colour) {
  // Reversing the corners writes the polygon's winding back to front, e.g. (V1, V2, V3) becomes
  // v1=V3, v2=V2, v3=V1.
  const int32_t corners[3] = {c, b, a};  // last to first: counterclockwise from outside
  out += "    <triangle";
  for (int k = 0; k < 3; ++k) {
    out += k == 0 ? " v1=\"" : k == 1 ? "\" v2=\"" : "\" v3=\"";
    // local.at finds every corner, because AppendObject fills local with every nonzero corner of
    // this object's polygons before any triangle is written.
    AppendInteger(out, local.at(corners[k]));
  }
  out += "\" pid=\"";
  AppendInteger(out, MaterialsId);
  out += "\" p1=\"";
  AppendInteger(out, colour);
  out += "\"/>\n";
}

// One mesh object: the vertices its polygons use, in table order, then its triangles.
void AppendObject(std::string& out, const Scene& s, int32_t object, int32_t resourceId,
                  const std::map<uint32_t, int32_t>& colours) {
  const SceneObject& o = s.ObjectTable[object];
  // An ordered map, so shared corners are kept once and vertices come out in ascending table
  // index; the mapped value is not used.
  std::map<int32_t, int32_t> used;
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    for (int32_t v : {q.V1, q.V2, q.V3, q.V4})
      if (v != 0) used.emplace(v, 0);
  }
  std::unordered_map<int32_t, int32_t> local;
  out += " <object id=\"";
  AppendInteger(out, resourceId);
  out += "\" type=\"model\" name=\"Object ";
  // The user number is the table index less the system prefix, so index 7 with 5 system objects
  // gives "Object 2".
  AppendInteger(out, object - s.SystemObjectCount);
  out += "\" pid=\"";
  AppendInteger(out, MaterialsId);
  out += "\" pindex=\"";
  // Callers pass only objects with at least one polygon, so FirstPolygon is a real polygon whose
  // colour is in colours.
  AppendInteger(out, colours.at(PolygonRgb(s.PolygonTable[o.FirstPolygon])));
  out += "\">\n  <mesh>\n   <vertices>\n";
  for (const auto& entry : used) {
    // Each vertex's 3MF index is its position among the vertices written so far (0, 1, 2, …), the
    // same order as the vertex elements that triangles index.
    local.emplace(entry.first, static_cast<int32_t>(local.size()));
    const std::array<float, 3> at = ToPrintAxes(s.VertexTable[entry.first].Position);
    out += "    <vertex x=\"";
    AppendNumber(out, at[0]);
    out += "\" y=\"";
    AppendNumber(out, at[1]);
    out += "\" z=\"";
    AppendNumber(out, at[2]);
    out += "\"/>\n";
  }
  out += "   </vertices>\n   <triangles>\n";
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t colour = colours.at(PolygonRgb(q));
    AppendTriangle(out, local, q.V1, q.V2, q.V3, colour);
    if (q.V4 != 0) AppendTriangle(out, local, q.V1, q.V3, q.V4, colour);
  }
  out += "   </triangles>\n  </mesh>\n </object>\n";
}

}  // namespace

std::string ThreeMfModelText(const Scene& s) {
  std::vector<uint32_t> order;
  const std::map<uint32_t, int32_t> colours = ColourIndices(s, order);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<model unit=\"millimeter\" xml:lang=\"en-US\" "
      "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
      " <metadata name=\"Application\">Kelvane</metadata>\n"
      " <resources>\n";
  // order is empty only when no exported object has a polygon; then no object is written either,
  // so no triangle or object refers to the missing materials group.
  if (!order.empty()) {
    out += " <basematerials id=\"";
    AppendInteger(out, MaterialsId);
    out += "\">\n";
    for (uint32_t rgb : order) {
      out += "  <base name=\"";
      AppendHexColour(out, rgb);
      out += "\" displaycolor=\"";
      AppendHexColour(out, rgb);
      out += "\"/>\n";
    }
    out += " </basematerials>\n";
  }
  std::vector<int32_t> items;
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    const SceneObject& o = s.ObjectTable[i];
    // A mesh object needs triangles; an empty object (a Boolean that kept nothing) has none.
    if (!IsExportedObject(s, i) || o.LastPolygon < o.FirstPolygon) continue;
    // Object ids follow the materials id in order of writing: 2, 3, 4 and so on.
    const int32_t id = MaterialsId + 1 + static_cast<int32_t>(items.size());
    AppendObject(out, s, i, id, colours);
    items.push_back(id);
  }
  out += " </resources>\n <build>\n";
  for (int32_t id : items) {
    out += "  <item objectid=\"";
    AppendInteger(out, id);
    out += "\"/>\n";
  }
  out += " </build>\n</model>\n";
  return out;
}

int32_t WriteThreeMfFile(const Scene& s, const std::string& path) {
  const std::string package = BuildZipPackage({{"[Content_Types].xml", ContentTypesText},
                                               {"_rels/.rels", RelationshipsText},
                                               {"3D/3dmodel.model", ThreeMfModelText(s)}});
  // An empty result from BuildZipPackage counts as failure, and ReplaceFileContents is not called.
  if (package.empty()) return 0;
  return ReplaceFileContents(path, {{package.data(), package.size()}}) ? 1 : 0;
}
