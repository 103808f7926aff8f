// Mesh import: STL (binary and ASCII), Wavefront OBJ and 3MF files as new mesh objects.
//
// A reader turns a file's bytes into meshes as the file has them (ReadStlMeshes, ReadObjMeshes,
// ReadThreeMfMeshes; binary STL is told from ASCII by its size matching its facet count):
// vertices, and faces of three or more corners counterclockwise seen from outside, indices
// 0-based. PrepareImportedMesh then brings one such mesh into Kelvane's terms: print axes (z up)
// turned back to Kelvane's, vertices at the same place welded into one (and only the vertices the
// faces use kept, in order of first use), corners that meet collapsed (a face left with fewer than
// three is dropped), faces of more than four corners split into triangles, corners stored clockwise
// seen from outside, and the mesh called closed when every edge is used exactly once in each
// direction. AddImportedMeshes checks that everything fits before the first record is written: an
// import is added whole or not at all. Every failure names the cause; the callers add the file's
// name.
//
// A file gives one mesh (an STL file), one per group (OBJ: "g" and "o" start a group; faces
// before the first group form one of their own), or one per build item (3MF, with its
// components and transforms applied).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/scene.h"

// One face of a mesh as read: corners into its mesh's vertices, and its colour if the file has one.
struct ImportedFace {
  std::vector<int32_t> Corners;  // three or more, counterclockwise from outside
  bool Coloured = false;
  uint8_t Red = 0, Green = 0, Blue = 0;
};

struct ImportedMesh {
  std::vector<std::array<float, 3>> Vertices;
  std::vector<ImportedFace> Faces;
  bool PrintAxes = false;  // z up (STL, 3MF): turned to Kelvane's axes when prepared
};

// A mesh ready for the tables: welded vertices, faces of three or four corners in stored order.
struct PreparedMesh {
  std::vector<std::array<float, 3>> Vertices;
  struct Face {
    int32_t V[4];  // 1-based within the mesh; V[3] == 0 makes a triangle
    bool Coloured;
    uint8_t Red, Green, Blue;
  };
  std::vector<Face> Faces;
  int32_t Closed = 0;
};

// Largest mesh file read: no file beyond it could fit into the tables.
constexpr uint64_t ImportFileLimit = 256ull << 20;
// Readers stop at this many faces or vertices of one file, far more than the tables could take
// even after dropping faces whose corners meet, so that work and memory stay bounded.
constexpr size_t ImportFaceLimit = 4 * static_cast<size_t>(PolygonCapacity);
constexpr size_t ImportVertexLimit = 4 * static_cast<size_t>(VertexCapacity);
// Larger faces are refused: splitting one costs the square of its corners or more.
constexpr size_t ImportCornerLimit = 1024;

// A mesh file's bytes; false with the cause (the OS reason, a folder, a device, a file larger
// than ImportFileLimit).
bool ReadMeshFileBytes(const std::string& path, std::string& bytes, std::string& error);

// The readers of the three formats: the meshes of a whole file (its bytes, read from path), or
// false with the cause. An OBJ file's colours are the diffuse colours (Kd) of the materials its
// faces use (usemtl), from the material libraries it names (mtllib) in its own folder or below
// it; a library that is missing or cannot be read leaves the faces uncoloured.
bool ReadStlMeshes(const std::string& path, const std::string& bytes,
                   std::vector<ImportedMesh>& meshes, std::string& error);
bool ReadObjMeshes(const std::string& path, const std::string& bytes,
                   std::vector<ImportedMesh>& meshes, std::string& error);
bool ReadThreeMfMeshes(const std::string& path, const std::string& bytes,
                       std::vector<ImportedMesh>& meshes, std::string& error);

// Brings one mesh into Kelvane's terms; false with the cause (a coordinate out of range, a
// corner that names no vertex, no face at all).
bool PrepareImportedMesh(const ImportedMesh& mesh, PreparedMesh& prepared, std::string& error);

// Whether the meshes fit into the scene's tables together; false with the cause.
bool ImportedMeshesFit(const Scene& s, const std::vector<PreparedMesh>& meshes, std::string& error);

// Appends every mesh as one KindMesh object (faceted polygons; uncoloured faces take the build
// colour), or nothing when they do not all fit; 1 when added, 0 with the cause in error.
int32_t AddImportedMeshes(Scene& s, const std::vector<PreparedMesh>& meshes, std::string& error);
