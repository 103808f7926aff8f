// Drawing of the orientation dial: the gizmo (the system objects) projected in perspective,
// shifted onto the dial and flat shaded in painter's order, whatever the render mode.
#include "app/dial.h"
#include "render/camera.h"
#include "render/draw.h"
#include "render/picking.h"
#include "render/shading.h"
#include "render/view.h"

void DrawDialGizmo(Scene& s, Renderer& r, Image& panel, float offsetX, float offsetY) {
  // The gizmo turns with the view (but neither zooms nor pans) and is seen from the eye as that
  // turn places it, so it shows the current object's axes as the viewport shows them.
  const ViewTransform turn = DialTransform(r);
  float eye[3];
  EyeThrough(r, turn, eye);
  bool projected = false;
  for (int32_t o = 1; o <= s.SystemObjectCount; ++o) {
    SceneObject& object = s.ObjectTable[o];
    if (object.RenderStage != StageProject && object.RenderStage != StageClassify) continue;
    if (object.Kind == KindGroup || object.Kind == KindAllObjects) continue;
    ProjectObjectThrough(r, s, o, turn, offsetX, offsetY);
    for (int32_t p = object.FirstPolygon; p <= object.LastPolygon; ++p) {
      ClassifyPolygonFrom(r, s, p, eye);
      EyeDistanceFrom(s, p, eye);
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
