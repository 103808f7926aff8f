#include "primitives/catalogue.h"

#include "primitives/builders.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

constexpr std::array<CatalogueEntry, CatalogueSize> Entries = {{
    {700, 1, "Arrow"},
    {701, 1, "Plane"},
    {702, 1, "Tiled Plane"},
    {800, 2, "Extruded Hexagon"},
    {801, 2, "Extruded Octagon"},
    {802, 2, "Extruded Pentagon"},
    {804, 2, "Extruded Triangle"},
    {900, 3, "Mechanical Joint  (inverse kinematics)"},
    {901, 3, "Organic Joint  (inverse kinematics)"},
    {1001, 4, "Soft Diamond"},
    {1002, 4, "Softer Diamond"},
    {1003, 4, "Softest Diamond"},
    {1100, 5, "Dodecahedron"},
    {1101, 5, "Icosahedron"},
    {1102, 5, "Octahedron"},
    {1103, 5, "Tetrahedron"},
    {1200, 6, "Cone"},
    {1201, 6, "Pyramid"},
    {1300, 7, "Cube"},
    {1301, 7, "Soft Cube"},
    {1302, 7, "Softer Cube"},
    {1303, 7, "Softest Cube"},
    {1400, 8, "Cylinder"},
    {1401, 8, "Soft Cylinder"},
    {1402, 8, "Softer Cylinder"},
    {1403, 8, "Softest Cylinder"},
    {1500, 9, "Sphere"},
    {1600, 10, "Torus - Small Pipe"},
    {1601, 10, "Torus - Medium Pipe"},
    {1602, 10, "Torus - Large Pipe"},
}};

// Turns the object just built so that its local z axis points up (+y).
void StandUp(Scene& s) { RotateObject(s, 0, -90, 0, 1, 0, 0); }

// Builds a plain entry's primitive and gives it its pose; 0 when the build was refused, in which
// case no follow-up step runs, since "the last object" would then be an older one.
int32_t BuildPlainEntry(Scene& s, int32_t id) {
  switch (id) {
    case 700:
      if (!BuildArrow(s, 0.25f)) return 0;
      RotateObject(s, 0, 90, 0, 0, 1, 0);  // lie in z = 0, point to +x
      return 1;
    case 701: return BuildPlane(s);
    case 702: return BuildTiledPlane(s, 10, 10);
    case 800: return BuildPrism(s, 6);
    case 801: return BuildPrism(s, 8);
    case 802: return BuildPrism(s, 5);
    case 804: return BuildPrism(s, 3);
    case 1001: return BuildSuperellipsoid(s, 12, 24, 1.5f, 0.2f);
    case 1002: return BuildSuperellipsoid(s, 12, 24, 0.8f, 0.3f);
    case 1003:
      if (!BuildSuperellipsoid(s, 12, 24, 0.8f, 1.2f)) return 0;
      // The shape stays turned by 45 degrees while its frame goes back to the world axes.
      RotateObject(s, 0, 45, 0, 0, 1, 0);
      SetObjectAxis(s, 0, 3, 0, 0, 1);
      return 1;
    case 1100: return BuildDodecahedron(s);
    case 1101: return BuildIcosahedron(s);
    case 1102: return BuildOctahedron(s);
    case 1103: return BuildTetrahedron(s);
    case 1200:
      if (!BuildCone(s, 24)) return 0;
      StandUp(s);
      return 1;
    case 1201:
      if (!BuildPyramid(s)) return 0;
      StandUp(s);
      return 1;
    case 1300: return BuildCube(s);
    case 1301: return BuildSuperellipsoid(s, 8, 16, 0.05f, 0.05f);
    case 1302: return BuildSuperellipsoid(s, 8, 16, 0.1f, 0.1f);
    case 1303: return BuildSuperellipsoid(s, 10, 20, 0.5f, 0.5f);
    case 1400:
      if (!BuildCylinder(s, 24)) return 0;
      StandUp(s);
      return 1;
    case 1401: return BuildSuperellipsoid(s, 12, 24, 0.05f, 1.0f);
    case 1402: return BuildSuperellipsoid(s, 12, 24, 0.1f, 1.0f);
    case 1403: return BuildSuperellipsoid(s, 12, 24, 0.5f, 1.0f);
    case 1500: return BuildSuperellipsoid(s, 12, 24, 1.0f, 1.0f);
    case 1600:
    case 1601:
    case 1602: {
      // Tube and ring radii add up to 0.5.
      static constexpr float Tube[3] = {0.0714f, 0.125f, 0.2f};
      static constexpr float Ring[3] = {0.4286f, 0.375f, 0.3f};
      if (!BuildTorus(s, Tube[id - 1600], 12, Ring[id - 1600], 24)) return 0;
      StandUp(s);  // the ring lies flat round the vertical axis
      return 1;
    }
    default: return 0;
  }
}

// The three members of a joint, each built and posed inside the open group. 0 as soon as a
// member's build is refused, before its follow-up steps could touch another object.
int32_t BuildJointMembers(Scene& s, bool organic) {
  // Member 1, the base, from z = 0 to z = 1.
  if (!(organic ? BuildCylinder(s, 16) : BuildCube(s))) return 0;
  if (organic)
    ScaleObject(s, 0, 0.24f, 0.24f, 1.0f);
  else
    ScaleObject(s, 0, 0.2f, 0.2f, 1.0f);
  TranslateObject(s, 0, 0, 0, 0.5f);

  // Member 2 at the hinge: a pin across x, or a ball.
  if (organic) {
    if (!BuildSuperellipsoid(s, 8, 16, 1, 1)) return 0;
  } else {
    if (!BuildCylinder(s, 16)) return 0;
    RotateObject(s, 0, 90, 0, 0, 1, 0);
  }
  ScaleObject(s, 0, 0.24f, 0.24f, 0.24f);
  TranslateObject(s, 0, 0, 0, 1.0f);

  // Member 3, the link: built from z = 1 to z = 2, pivot at the hinge, swung to hang towards -y.
  if (!(organic ? BuildCylinder(s, 16) : BuildCube(s))) return 0;
  SetObjectKind(s, 0, KindJointLink);
  if (organic)
    ScaleObject(s, 0, 0.2f, 0.2f, 1.0f);
  else
    ScaleObject(s, 0, 0.17f, 0.17f, 1.0f);
  TranslateObject(s, 0, 0, 0, 1.5f);
  SetObjectCentre(s, 0, 0, 0, 1.0f);
  RotateObject(s, 0, 90, 0, 1, 0, 0);
  return 1;
}

// Builds a jointed limb as a group of three members. A joint that does not fit whole is taken back:
// the counts return to what they were, no group stays open and TableOverflow reports the refusal.
int32_t BuildJoint(Scene& s, bool organic, std::array<int32_t, 4>& selection) {
  const int32_t objects = s.ObjectCount, polygons = s.PolygonCount, vertices = s.VertexCount;
  const int32_t overflowBefore = s.TableOverflow;
  s.TableOverflow = 0;
  if (!BeginObject(s, KindGroup, 1)) {
    s.TableOverflow |= overflowBefore;
    return 0;
  }
  const int32_t g = s.ObjectCount;
  // A member cut short by a full table counts as refused too: no half joint is kept.
  if (!BuildJointMembers(s, organic) || s.TableOverflow != 0) {
    s.ObjectCount = objects, s.PolygonCount = polygons, s.VertexCount = vertices;
    s.OpenGroup = 0;
    s.TableOverflow = 1;
    return 0;
  }
  s.TableOverflow = overflowBefore;
  EndObject(s, KindGroup, 0);
  selection = NewestObjectSelection(s);
  // Turn the whole joint about the fixed end of its base: the base runs along +x from the origin.
  SetObjectCentre(s, g, 0, 0, 0);
  RotateObject(s, g, 90, 0, 0, 1, 0);
  return 1;
}

}  // namespace

std::span<const CatalogueEntry> CatalogueEntries() { return Entries; }

const CatalogueEntry* FindCatalogueEntry(int32_t commandId) {
  for (const CatalogueEntry& e : Entries)
    if (e.CommandId == commandId) return &e;
  return nullptr;
}

int32_t RunCatalogueEntry(Scene& s, int32_t commandId, std::array<int32_t, 4>& selection) {
  if (FindCatalogueEntry(commandId) == nullptr) return 0;
  if (commandId == 900 || commandId == 901) return BuildJoint(s, commandId == 901, selection);
  const int32_t objects = s.ObjectCount, polygons = s.PolygonCount, vertices = s.VertexCount;
  const int32_t overflowBefore = s.TableOverflow;
  s.TableOverflow = 0;
  const int32_t built = BuildPlainEntry(s, commandId);
  // A builder that runs out of room still ends its object with what fitted; the entry takes such
  // a remnant back, so that only whole primitives ever reach the scene.
  if (built == 0 || s.TableOverflow != 0) {
    s.ObjectCount = objects, s.PolygonCount = polygons, s.VertexCount = vertices;
    s.TableOverflow = 1;
    return 0;
  }
  s.TableOverflow = overflowBefore;
  selection = NewestObjectSelection(s);
  return 1;
}

void PlaceNewPrimitive(Scene& s, int32_t object) {
  // Only a user object is ever placed; 0 would otherwise mean "the last object".
  if (object <= s.SystemObjectCount || object > s.ObjectCount) return;
  ScaleObject(s, object, 100, 100, 100);
  TranslateObject(s, object, 75.0f, 206.5f, 0.0f);
}
