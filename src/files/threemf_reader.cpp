// The 3MF side of the mesh import: the package's model part as one mesh per build item.
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "files/mesh_import.h"
#include "files/xml_document.h"
#include "files/zip_package.h"

namespace {

// The relationship type in _rels/.rels whose target is the model part.
constexpr char ModelRelationship[] = "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";
// The core and materials namespaces are the only ones RequiredExtensionsKnown lets a model
// require.
constexpr char CoreNamespace[] = "http://schemas.microsoft.com/3dmanufacturing/core/2015/02";
constexpr char MaterialsNamespace[] =
    "http://schemas.microsoft.com/3dmanufacturing/material/2015/02";
// Components nest at most this deep; deeper (or circular) references are refused. Nor are more
// object references followed than this, so that a package of components multiplying each other
// cannot keep the reader busy for ever.
constexpr int ComponentDepthLimit = 16;
// Counted over every Collect call of the whole build, since one MeshCollector serves all items.
constexpr int64_t ObjectReferenceLimit = 100000;

// A 3MF transform: row vectors, p' = p * M with the translation in the last row.
using Transform = std::array<double, 12>;
// The transform used when an item or component has no transform attribute.
constexpr Transform Identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct Rgb {
  uint8_t Red, Green, Blue;
};

// Colour groups and objects share one id space: ReadResources refuses an id already used by either
// map. Objects points into the parsed model tree, which must outlive the Model.
struct Model {
  double Scale = 1;                             // millimetres per model unit
  std::map<int64_t, std::vector<Rgb>> Colours;  // base materials and colour groups by id
  std::map<int64_t, const XmlElement*> Objects;
};

// Case-insensitive for ASCII letters; each char goes through unsigned char before tolower, so
// bytes above 127 are valid arguments.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) !=
        std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

const ZipPart* FindPart(const std::vector<ZipPart>& parts, std::string name) {
  // Relationship targets are written absolute ("/3D/3dmodel.model") while zip entry names carry no
  // leading slash, so the slash is dropped before matching without regard to case.
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  for (const ZipPart& p : parts)
    if (SameNoCase(p.Name, name)) return &p;
  return nullptr;
}

// Allows leading spaces and one '+', which from_chars does not accept. The rest must be one whole
// finite number, so " +1.5" passes while "1.5mm", "inf" and an absent attribute fail.
bool ParseNumber(const std::string* text, double& value) {
  if (text == nullptr) return false;
  const char* from = text->data();
  const char* end = from + text->size();
  while (from < end && *from == ' ') ++from;
  if (from < end && *from == '+') ++from;
  const auto r = std::from_chars(from, end, value);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

// The whole text must be a non-negative decimal integer; a missing attribute gives false and
// leaves value as it was.
bool ParseIndex(const std::string* text, int64_t& value) {
  if (text == nullptr) return false;
  const auto r = std::from_chars(text->data(), text->data() + text->size(), value);
  return r.ec == std::errc() && r.ptr == text->data() + text->size() && value >= 0;
}

// "#RRGGBB" or "#RRGGBBAA" (the alpha is not kept).
bool ParseColour(const std::string* text, Rgb& rgb) {
  // Only the first three hex pairs are read, so "#FF8000" and "#FF800080" both give 255, 128, 0.
  if (text == nullptr || (text->size() != 7 && text->size() != 9) || (*text)[0] != '#')
    return false;
  uint8_t c[3];
  for (int k = 0; k < 3; ++k) {
    const char* from = text->data() + 1 + 2 * k;
    const auto r = std::from_chars(from, from + 2, c[k], 16);
    if (r.ec != std::errc() || r.ptr != from + 2) return false;
  }
  rgb = {c[0], c[1], c[2]};
  return true;
}

// Reads exactly twelve numbers separated by whitespace, in the order m is indexed, with whitespace
// allowed at either end; a thirteenth number or any other trailing text refuses the transform.
bool ParseTransform(const std::string* text, Transform& m) {
  if (text == nullptr) {
    m = Identity;
    return true;
  }
  const char* at = text->data();
  const char* end = at + text->size();
  for (double& value : m) {
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) ++at;
    if (at < end && *at == '+') ++at;
    const auto r = std::from_chars(at, end, value);
    if (r.ec != std::errc() || !std::isfinite(value)) return false;
    at = r.ptr;
  }
  while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) ++at;
  return at == end;
}

// a then b.
Transform Compose(const Transform& a, const Transform& b) {
  // Multiplies a by b in the row-vector convention, so a point placed by the result is placed by a
  // and then by b. If a moves by (1, 0, 0) and b doubles everything, the last row comes out as (2,
  // 0, 0).
  Transform m;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) {
      double v = row == 3 ? b[9 + col] : 0;
      for (int k = 0; k < 3; ++k) v += a[row * 3 + k] * b[k * 3 + col];
      m[row * 3 + col] = v;
    }
  return m;
}

// A missing unit means millimetres; scale is the number of millimetres per model unit, so "inch"
// gives 25.4 and any name not in the list is refused.
bool UnitScale(const std::string* unit, double& scale) {
  const std::string u = unit == nullptr ? "millimeter" : *unit;
  const std::pair<const char*, double> units[] = {{"micron", 0.001},  {"millimeter", 1},
                                                  {"centimeter", 10}, {"inch", 25.4},
                                                  {"foot", 304.8},    {"meter", 1000}};
  for (const auto& [name, mm] : units)
    if (u == name) return scale = mm, true;
  return false;
}

// Refuses a model that requires an extension other than the materials one.
bool RequiredExtensionsKnown(const XmlElement& model, std::string& error) {
  // The attribute is a space-separated list of prefixes, each resolved through an xmlns: attribute
  // on the model element itself; empty pieces from repeated spaces are skipped.
  const std::string* required = model.Attribute("requiredextensions");
  if (required == nullptr) return true;
  size_t at = 0;
  while (at < required->size()) {
    const size_t end = std::min(required->find(' ', at), required->size());
    const std::string prefix = required->substr(at, end - at);
    at = end + 1;
    if (prefix.empty()) continue;
    const std::string* ns = model.Attribute("xmlns:" + prefix);
    if (ns == nullptr || (*ns != MaterialsNamespace && *ns != CoreNamespace)) {
      error = "it requires the 3MF extension " + (ns != nullptr ? *ns : "'" + prefix + "'") +
              ", which Kelvane does not read";
      return false;
    }
  }
  return true;
}

bool ReadResources(const XmlElement& resources, Model& model, std::string& error) {
  for (const XmlElement& r : resources.Children) {
    int64_t id;
    const bool colours = r.Name == "basematerials" || r.Name == "colorgroup";
    // Only colours and objects are read; every other resource is passed over without checking its
    // id.
    if (!colours && r.Name != "object") continue;  // textures, composites: nothing the tables hold
    if (!ParseIndex(r.Attribute("id"), id)) {
      error = "a resource has no valid id";
      return false;
    }
    if (model.Colours.count(id) != 0 || model.Objects.count(id) != 0) {
      error = "two resources have the id " + std::to_string(id);
      return false;
    }
    if (!colours) {
      // Only a pointer into the tree is kept; the object's geometry is read later, once for each
      // reference to it from the build.
      model.Objects[id] = &r;
      continue;
    }
    // Base materials store their colour in displaycolor and colour groups in color; every child
    // element must carry a valid one, and its position becomes the colour's index.
    std::vector<Rgb>& list = model.Colours[id];
    for (const XmlElement& c : r.Children) {
      Rgb rgb;
      if (!ParseColour(c.Attribute(r.Name == "colorgroup" ? "color" : "displaycolor"), rgb)) {
        error = "a colour of resource " + std::to_string(id) + " is not #RRGGBB";
        return false;
      }
      list.push_back(rgb);
    }
  }
  return true;
}

// Returns the first child with that name, or null when there is none.
const XmlElement* Child(const XmlElement& e, const char* name) {
  for (const XmlElement& c : e.Children)
    if (c.Name == name) return &c;
  return nullptr;
}

class MeshCollector {
 public:
  MeshCollector(const Model& model, std::string& error) : model_(model), error_(error) {}

  // Appends the object's triangles, placed by m, to the mesh.
  bool Collect(int64_t id, const Transform& m, int depth, ImportedMesh& mesh) {
    const auto found = model_.Objects.find(id);
    // The checks run in this order: an unknown id fails first, then depth, then the running
    // reference count.
    if (found == model_.Objects.end()) return Fail("an item or component names no object");
    // A component that names itself or an ancestor keeps recursing until depth passes 16, so a
    // cycle ends here as a failure.
    if (depth > ComponentDepthLimit) return Fail("its components nest too deeply or in a circle");
    if (++references_ > ObjectReferenceLimit)
      return Fail("it does not fit into the scene (too many object references)");
    const XmlElement& object = *found->second;
    // When an object has a mesh, any components it also holds are not read.
    if (const XmlElement* geometry = Child(object, "mesh"))
      return CollectMesh(object, *geometry, m, mesh);
    const XmlElement* components = Child(object, "components");
    if (components == nullptr) return Fail("an object has neither a mesh nor components");
    for (const XmlElement& c : components->Children) {
      if (c.Name != "component") continue;
      int64_t child;
      Transform t;
      if (!ParseIndex(c.Attribute("objectid"), child) ||
          !ParseTransform(c.Attribute("transform"), t))
        return Fail("a component has no valid object or transform");
      // The component's own transform comes first and the parent's placement after it, so nested
      // placements build up from the innermost object outwards.
      if (!Collect(child, Compose(t, m), depth + 1, mesh)) return false;
    }
    return true;
  }

 private:
  bool Fail(const std::string& cause) {
    error_ = cause;
    return false;
  }

  bool CollectMesh(const XmlElement& object, const XmlElement& geometry, const Transform& m,
                   ImportedMesh& mesh) {
    // Triangle corners count from this object's first vertex, so base shifts them into the shared
    // mesh; with 8 vertices already present, local vertex 2 becomes 10.
    const int32_t base = static_cast<int32_t>(mesh.Vertices.size());
    int64_t count = 0;
    if (const XmlElement* vertices = Child(geometry, "vertices"))
      for (const XmlElement& v : vertices->Children) {
        if (v.Name != "vertex") continue;
        double p[3];
        if (!ParseNumber(v.Attribute("x"), p[0]) || !ParseNumber(v.Attribute("y"), p[1]) ||
            !ParseNumber(v.Attribute("z"), p[2]))
          return Fail("a vertex has no valid x, y and z");
        std::array<float, 3> at;
        for (int k = 0; k < 3; ++k)
          at[k] = static_cast<float>((p[0] * m[k] + p[1] * m[3 + k] + p[2] * m[6 + k] + m[9 + k]) *
                                     model_.Scale);
        // Limits are checked before each push_back, so a mesh never grows beyond them.
        if (mesh.Vertices.size() >= ImportVertexLimit)
          return Fail("it does not fit into the scene (too many vertices)");
        mesh.Vertices.push_back(at);
        ++count;
      }
    // A missing pid or pindex leaves -1; no colour group has that id, and the index test below
    // refuses it.
    int64_t defaultGroup = -1, defaultIndex = -1;
    ParseIndex(object.Attribute("pid"), defaultGroup);
    ParseIndex(object.Attribute("pindex"), defaultIndex);
    const XmlElement* triangles = Child(geometry, "triangles");
    if (triangles == nullptr) return true;
    for (const XmlElement& t : triangles->Children) {
      if (t.Name != "triangle") continue;
      ImportedFace face;
      for (const char* corner : {"v1", "v2", "v3"}) {
        int64_t v;
        // count is the number of vertices this object added, so a corner may index only its own
        // vertices.
        if (!ParseIndex(t.Attribute(corner), v) || v >= count)
          return Fail("a triangle names a vertex its mesh does not have");
        face.Corners.push_back(base + static_cast<int32_t>(v));
      }
      int64_t group = defaultGroup, index = defaultIndex;
      // The triangle's own pid and p1 override the object's defaults; one that is present but not
      // a valid index refuses the import.
      if (t.Attribute("pid") != nullptr && !ParseIndex(t.Attribute("pid"), group))
        return Fail("a triangle has an invalid pid");
      if (t.Attribute("p1") != nullptr && !ParseIndex(t.Attribute("p1"), index))
        return Fail("a triangle has an invalid p1");
      const auto colours = model_.Colours.find(group);
      // A triangle with no known group (for example, a pid naming an object) or with no index
      // stays uncoloured instead of failing.
      if (colours != model_.Colours.end() && index >= 0) {
        if (index >= static_cast<int64_t>(colours->second.size()))
          return Fail("a triangle names a colour its group does not have");
        const Rgb& c = colours->second[static_cast<size_t>(index)];
        face.Coloured = true;
        face.Red = c.Red, face.Green = c.Green, face.Blue = c.Blue;
      }
      if (mesh.Faces.size() >= ImportFaceLimit)
        return Fail("it does not fit into the scene (too many triangles)");
      mesh.Faces.push_back(std::move(face));
    }
    return true;
  }

  const Model& model_;
  std::string& error_;
  int64_t references_ = 0;
};

// The model part the package's root relationship names.
bool FindModelPart(const std::vector<ZipPart>& parts, const ZipPart*& model, std::string& error) {
  // Looked up without regard to case, like every part name.
  const ZipPart* rels = FindPart(parts, "_rels/.rels");
  if (rels == nullptr) {
    error = "it is not a 3MF package (no _rels/.rels part)";
    return false;
  }
  XmlElement root;
  if (!ParseXmlDocument(rels->Data, root, error)) {
    error = "its relationships part is damaged: " + error;
    return false;
  }
  // The first relationship with the 3D model type and a target is used, and its target must exist;
  // relationships of other types are skipped.
  for (const XmlElement& r : root.Children) {
    const std::string* type = r.Attribute("Type");
    const std::string* target = r.Attribute("Target");
    if (r.Name != "Relationship" || type == nullptr || *type != ModelRelationship ||
        target == nullptr)
      continue;
    model = FindPart(parts, *target);
    if (model == nullptr) {
      error = "its model part '" + *target + "' is missing";
      return false;
    }
    return true;
  }
  error = "it is not a 3MF package (no 3D model relationship)";
  return false;
}

}  // namespace

// Works through the package in a fixed order: the zip, the root relationships, the model XML, its
// unit, its required extensions, its resources, then each build item. Each item becomes one mesh
// and is appended to meshes; the first failure stops the read with a reason in error.
bool ReadThreeMfMeshes(const std::string&, const std::string& bytes,
                       std::vector<ImportedMesh>& meshes, std::string& error) {
  std::vector<ZipPart> parts;
  if (!ReadZipPackage(bytes, parts, error)) return false;
  const ZipPart* part = nullptr;
  if (!FindModelPart(parts, part, error)) return false;
  XmlElement root;
  if (!ParseXmlDocument(part->Data, root, error)) {
    error = "its model part is damaged: " + error;
    return false;
  }
  Model model;
  if (root.Name != "model") {
    error = "its model part holds no model";
    return false;
  }
  if (!UnitScale(root.Attribute("unit"), model.Scale)) {
    error = "its model has an unknown unit";
    return false;
  }
  if (!RequiredExtensionsKnown(root, error)) return false;
  const XmlElement* resources = Child(root, "resources");
  const XmlElement* build = Child(root, "build");
  if (resources == nullptr || build == nullptr) {
    error = "its model has no resources or no build";
    return false;
  }
  if (!ReadResources(*resources, model, error)) return false;
  // One collector for the whole build, so the reference limit counts across all items.
  MeshCollector collector(model, error);
  for (const XmlElement& item : build->Children) {
    if (item.Name != "item") continue;
    int64_t id;
    Transform m;
    if (!ParseIndex(item.Attribute("objectid"), id) ||
        !ParseTransform(item.Attribute("transform"), m)) {
      error = "a build item has no valid object or transform";
      return false;
    }
    ImportedMesh mesh;
    // Set on every mesh this reader makes, since coordinates are taken as the model stores them.
    mesh.PrintAxes = true;
    if (!collector.Collect(id, m, 0, mesh)) return false;
    meshes.push_back(std::move(mesh));
  }
  // A build with no items, or only non-item children, is refused.
  if (meshes.empty()) {
    error = "its build holds no items";
    return false;
  }
  return true;
}
