// Drawing of the orientation dial: the gizmo (the system objects) projected in perspective,
// shifted onto the dial and flat shaded in painter's order, whatever the render mode.
#include <cmath>

#include "app/dial.h"
#include "render/camera.h"
#include "render/draw.h"
#include "render/picking.h"
#include "render/shading.h"

namespace {

// Perspective projection of one object's vertices with the dial offset added before truncation.
void ProjectForDial(const Renderer& r, Scene& s, int32_t object, float offsetX, float offsetY) {
  const SceneObject& o = s.ObjectTable[object];
  const float ex = r.EyePoint[0], ey = r.EyePoint[1], ez = r.EyePoint[2];
  const float rowFlip = static_cast<float>(r.ViewportHeight - 1);
  for (int32_t i = o.FirstVertex; i <= o.LastVertex; ++i) {
    MeshVertex& v = s.VertexTable[i];
    const float dx = v.Position[0] - ex;
    const float dy = (rowFlip - v.Position[1]) - ey;
    const float dz = v.Position[2] - ez;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float scale = d >= 0.1f ? ez / d : 0.001f;
    v.ScreenX = TruncatePixel(dx * scale + ex + offsetX);
    v.ScreenY = TruncatePixel(dy * scale + ey + offsetY);
  }
}

}  // namespace

void DrawDialGizmo(Scene& s, Renderer& r, Image& panel, float offsetX, float offsetY) {
  bool projected = false;
  for (int32_t o = 1; o <= s.SystemObjectCount; ++o) {
    SceneObject& object = s.ObjectTable[o];
    if (object.RenderStage != StageProject && object.RenderStage != StageClassify) continue;
    if (object.Kind == KindGroup || object.Kind == KindAllObjects) continue;
    ProjectForDial(r, s, o, offsetX, offsetY);
    for (int32_t p = object.FirstPolygon; p <= object.LastPolygon; ++p) {
      ClassifyPolygon(r, s, p);
      EyeDistance(r, s, p);
      s.PolygonTable[p].DrawOrder = p;
    }
    object.RenderStage = StageLightVertices;
    projected = true;
  }
  if (projected) SortDrawOrder(s, 1, s.SystemPolygonCount);

  for (int32_t k = 1; k <= s.SystemPolygonCount; ++k) {
    const MeshPolygon& p = s.PolygonTable[s.PolygonTable[k].DrawOrder];
    if (p.Visible != 1) continue;
    const float f = p.FlatLight;
    const ColourRef colour = MakeColourRef(static_cast<int32_t>(p.Red * f),
                                           static_cast<int32_t>(p.Green * f),
                                           static_cast<int32_t>(p.Blue * f));
    const int32_t corners[4] = {p.V1, p.V2, p.V3, p.V4};
    PixelPoint points[4];
    const int32_t count = p.V4 == 0 ? 3 : 4;
    for (int32_t i = 0; i < count; ++i)
      points[i] = PixelPoint{s.VertexTable[corners[i]].ScreenX, s.VertexTable[corners[i]].ScreenY};
    Polygon(panel, points, count, colour);
  }
}
