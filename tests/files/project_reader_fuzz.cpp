// libFuzzer target for the project reader: any bytes must be refused or loaded without touching
// memory outside the tables, and a loaded scene must keep every index inside the loaded records.
// Built only with clang and -DKELVANE_FUZZ=ON; run e.g. `project_reader_fuzz -max_total_time=60`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "files/project_file.h"
#include "primitives/system_objects.h"

namespace {

bool Inside(int32_t index, int32_t first, int32_t last) { return index >= first && index <= last; }

// The loaded records point only into the loaded part of the tables.
bool IndicesInside(const Scene& s) {
  for (int32_t p = s.SystemPolygonCount + 1; p <= s.PolygonCount; ++p) {
    const MeshPolygon& r = s.PolygonTable[p];
    const int32_t v0 = s.SystemVertexCount + 1;
    if (!Inside(r.Owner, s.SystemObjectCount + 1, s.ObjectCount) ||
        !Inside(r.V1, v0, s.VertexCount) || !Inside(r.V2, v0, s.VertexCount) ||
        !Inside(r.V3, v0, s.VertexCount) || (r.V4 != 0 && !Inside(r.V4, v0, s.VertexCount)) ||
        (r.DrawOrder != 0 && !Inside(r.DrawOrder, s.SystemPolygonCount + 1, s.PolygonCount)))
      return false;
  }
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    const SceneObject& o = s.ObjectTable[i];
    if (o.LastPolygon > s.PolygonCount || o.LastVertex > s.VertexCount ||
        o.LastObject > s.ObjectCount || o.FirstObject > i || o.LastObject < i)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<Scene> scene = [] {
    auto s = std::make_unique<Scene>();
    BuildStartupScene(*s);
    return s;
  }();
  Scene& s = *scene;
  // Back to the empty scene the open flow reads into.
  s.PolygonCount = s.SystemPolygonCount;
  s.ObjectCount = s.SystemObjectCount;
  s.VertexCount = s.SystemVertexCount;
  float light[3] = {0, 0, 0};
  if (LoadProjectBytes(s, {data, size}, light) && !IndicesInside(s)) std::abort();
  return 0;
}
