// Scene tables and build protocol.
//
// The whole scene is one polygon mesh held in three fixed-capacity tables of plain records
// (vertices, polygons, objects). Indices are 1-based; record 0 is never used and stays zero;
// counts never exceed the capacities. An object owns one contiguous polygon range and one
// contiguous vertex range; groups and the all-objects container span the ranges of their members.
// The record layouts are also the project-file format, so they are pinned byte for byte below.
// Geometry enters only through BeginObject / AddVertex / AddPolygon / EndObject (or the project
// reader); the object being built is always the last object of the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4, "records need 32-bit floats and ints");

// Table capacities (records in use; each table holds one extra record for the unused slot 0).
constexpr int32_t VertexCapacity = 60000;
constexpr int32_t PolygonCapacity = 15000;
constexpr int32_t ObjectCapacity = 300;

// The scene's range: every place in the world (vertex positions, centroids, pivots, the light)
// lies within this distance of the origin along each axis, and every stored float is finite.
// Far beyond anything the view can show (projected points are clamped well before), and near
// enough that the squares and products the renderer, the normals and the Booleans form from two
// places stay finite in single precision. The build protocol, the transforms, the project reader
// and writer, the command line and every importer keep to this one bound.
constexpr float CoordinateLimit = 1.0e9f;

// True when all n values are finite and within CoordinateLimit of 0.
bool InsideSceneRange(const float* values, int32_t n);
// The nearest value inside the scene's range (0 for a NaN).
float ClampToSceneRange(float value);

enum ObjectKind : int32_t {
  KindMesh = 200,        // owns its own polygons and vertices
  KindGroup = 201,       // container built around its members
  KindAllObjects = 202,  // the single container spanning every user object
  KindJointLink = 203,   // the movable link of a joint (a mesh)
};

// How much of an object's view data is stale, 3 down to 0.
enum RenderStage : uint8_t {
  StageCurrent = 0,        // nothing is stale
  StageLightVertices = 1,  // only the vertex light is stale
  StageClassify = 2,       // projection current; visibility, flat light, eye distances stale
  StageProject = 3,        // vertices must be projected again, and everything below is stale
};

struct MeshVertex {
  int32_t SmoothCount;
  float VertexLight;
  float VertexNormal[3];
  int32_t ScreenX;
  int32_t ScreenY;
  float Position[3];
};
static_assert(sizeof(MeshVertex) == 40);
static_assert(offsetof(MeshVertex, SmoothCount) == 0);
static_assert(offsetof(MeshVertex, VertexLight) == 4);
static_assert(offsetof(MeshVertex, VertexNormal) == 8);
static_assert(offsetof(MeshVertex, ScreenX) == 20);
static_assert(offsetof(MeshVertex, ScreenY) == 24);
static_assert(offsetof(MeshVertex, Position) == 28);

struct MeshPolygon {
  int32_t BackFacing;
  float Centroid[3];
  float EyeDistance;
  int32_t Faceted;
  float FlatLight;
  float Normal[3];
  int32_t Owner;
  int32_t DrawOrder;
  uint8_t Blue;
  uint8_t Green;
  uint8_t Red;
  uint8_t Unused;
  int32_t V1, V2, V3, V4;  // V4 == 0 makes a triangle
  int32_t Visible;
};
static_assert(sizeof(MeshPolygon) == 72);
static_assert(offsetof(MeshPolygon, BackFacing) == 0);
static_assert(offsetof(MeshPolygon, Centroid) == 4);
static_assert(offsetof(MeshPolygon, EyeDistance) == 16);
static_assert(offsetof(MeshPolygon, Faceted) == 20);
static_assert(offsetof(MeshPolygon, FlatLight) == 24);
static_assert(offsetof(MeshPolygon, Normal) == 28);
static_assert(offsetof(MeshPolygon, Owner) == 40);
static_assert(offsetof(MeshPolygon, DrawOrder) == 44);
static_assert(offsetof(MeshPolygon, Blue) == 48);
static_assert(offsetof(MeshPolygon, Green) == 49);
static_assert(offsetof(MeshPolygon, Red) == 50);
static_assert(offsetof(MeshPolygon, Unused) == 51);
static_assert(offsetof(MeshPolygon, V1) == 52);
static_assert(offsetof(MeshPolygon, V2) == 56);
static_assert(offsetof(MeshPolygon, V3) == 60);
static_assert(offsetof(MeshPolygon, V4) == 64);
static_assert(offsetof(MeshPolygon, Visible) == 68);

struct SceneObject {
  int32_t Closed;
  int32_t FirstPolygon;
  int32_t FirstObject;
  int32_t FirstVertex;
  float Centre[3];
  int32_t LastPolygon;
  int32_t LastObject;
  int32_t LastVertex;
  int32_t GroupLink;
  uint8_t RenderStage;
  uint8_t Unused[3];
  int32_t Kind;
  float AxisB[3];
  float AxisC[3];
};
static_assert(sizeof(SceneObject) == 76);
static_assert(offsetof(SceneObject, Closed) == 0);
static_assert(offsetof(SceneObject, FirstPolygon) == 4);
static_assert(offsetof(SceneObject, FirstObject) == 8);
static_assert(offsetof(SceneObject, FirstVertex) == 12);
static_assert(offsetof(SceneObject, Centre) == 16);
static_assert(offsetof(SceneObject, LastPolygon) == 28);
static_assert(offsetof(SceneObject, LastObject) == 32);
static_assert(offsetof(SceneObject, LastVertex) == 36);
static_assert(offsetof(SceneObject, GroupLink) == 40);
static_assert(offsetof(SceneObject, RenderStage) == 44);
static_assert(offsetof(SceneObject, Unused) == 45);
static_assert(offsetof(SceneObject, Kind) == 48);
static_assert(offsetof(SceneObject, AxisB) == 52);
static_assert(offsetof(SceneObject, AxisC) == 64);

// The three tables, their counts and the build state. One Scene is one document.
struct Scene {
  Scene();

  std::vector<MeshVertex> VertexTable;    // VertexCapacity + 1 records, zero-filled
  std::vector<MeshPolygon> PolygonTable;  // PolygonCapacity + 1 records, zero-filled
  std::vector<SceneObject> ObjectTable;   // ObjectCapacity + 1 records, zero-filled
  int32_t VertexCount = 0;
  int32_t PolygonCount = 0;
  int32_t ObjectCount = 0;

  int32_t OpenGroup = 0;  // group being built, 0 when none
  uint8_t BuildRed = 255, BuildGreen = 255, BuildBlue = 255;
  int32_t TableOverflow = 0;  // set by a refused append, cleared by deletion

  // Size of the fixed system prefix (the gizmo), set once by MarkSystemPrefix.
  int32_t SystemObjectCount = 0;
  int32_t SystemPolygonCount = 0;
  int32_t SystemVertexCount = 0;

  // True while a smooth shading mode is shown: transforms then keep vertex normals current.
  bool KeepVertexNormals = false;
};

// An object argument as every operation takes it: 0 means the last object; the result is 0 when
// the index lies outside 1..ObjectCount.
int32_t ResolveObject(const Scene& s, int32_t object);

// Opens a new object as the last of the table; 0 (and TableOverflow) when any table is full.
int32_t BeginObject(Scene& s, int32_t kind, int32_t closed);
// Appends a vertex to the object being built; a place outside the scene's range is brought to
// its nearest point inside.
int32_t AddVertex(Scene& s, float x, float y, float z);
// Appends a polygon by vertex numbers counted from 1 within the object being built; d = 0: triangle.
int32_t AddPolygon(Scene& s, int32_t a, int32_t b, int32_t c, int32_t d, int32_t keepOrder,
                   int32_t faceted);
// Appends a polygon with empty corner slots for a caller that fills them in.
int32_t AppendBarePolygon(Scene& s, int32_t faceted);
// Recomputes Centroid alone: the mean of the three or four corner positions.
void UpdatePolygonCentroid(Scene& s, int32_t p);
// Recomputes Centroid and (unless degenerate) Normal from the current corner positions.
void UpdatePolygonGeometry(Scene& s, int32_t p);
// Closes the object being built, or the open group when kind is KindGroup. Always 1.
int32_t EndObject(Scene& s, int32_t kind, int32_t keepCentre);
// Stores the low byte of each argument as the colour of later appended polygons.
void SetBuildColour(Scene& s, int32_t red, int32_t green, int32_t blue);
// Recomputes SmoothCount and VertexNormal of the object's vertices (0 = last object).
void ComputeVertexNormals(Scene& s, int32_t object);
