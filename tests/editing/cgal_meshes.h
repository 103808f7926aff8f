// Scene objects as CGAL surface meshes in exact arithmetic, for the tests and the benchmark that
// hold the Boolean against CGAL's corefinement. A quadrilateral V1 V2 V3 V4 becomes V1 V2 V3 and
// V3 V4 V1, as the Boolean cuts it; corners at one position are one vertex; a triangle with two
// corners at one place is no face; faces are turned to run counter-clockwise from outside.
#pragma once

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <array>
#include <map>
#include <string>

#include "scene/scene.h"

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

// Adds the object's triangles to m. An empty string, or why CGAL cannot take the mesh as a closed
// surface without self-crossings.
inline std::string AddObjectMesh(const Scene& s, int32_t object, Mesh& m) {
  std::map<std::array<float, 3>, Mesh::Vertex_index> fused;
  auto vertex = [&](int32_t v) {
    const float* p = s.VertexTable[v].Position;
    const auto [it, made] = fused.try_emplace({p[0], p[1], p[2]});
    if (made) it->second = m.add_vertex(Kernel::Point_3(p[0], p[1], p[2]));
    return it->second;
  };
  const SceneObject& o = s.ObjectTable[object];
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    const int32_t triangles[2][3] = {{q.V1, q.V2, q.V3}, {q.V3, q.V4, q.V1}};
    for (int32_t t = 0; t < (q.V4 != 0 ? 2 : 1); ++t) {
      const auto a = vertex(triangles[t][0]), b = vertex(triangles[t][1]), c = vertex(triangles[t][2]);
      if (a == b || b == c || c == a) continue;
      if (m.add_face(c, b, a) == Mesh::null_face()) return "a non-manifold edge";
    }
  }
  if (!CGAL::is_closed(m)) return "an open surface";
  if (CGAL::Polygon_mesh_processing::does_self_intersect(m)) return "a self-intersecting or degenerate surface";
  return "";
}
