// FrameMemory: the last frame RenderScene drew and everything it was drawn from, so that a redraw
// with nothing changed can hand back that frame instead of drawing it again.
//
// A frame is a function of the scene tables and counts, the renderer's settings and view, and the
// selection and highlight arguments; after it, preparing the same frame again changes no table.
// So when all of those are byte for byte what they were after the last frame, that frame's
// pictures, depth buffer and tables are exactly what drawing it again would give. The memory
// keeps the key (settings, view, counts, arguments), the object records, the used vertex and
// polygon records and the pixel stores as they were after the frame; any difference, however
// small, means a frame must be drawn. A full copy is only kept after a frame whose key and object
// records matched the frame before (the sign of a redraw that may repeat), so that drawing a
// moving scene pays for no copies. All memory is sized once by SizeFrameMemory.
#pragma once

#include <cstdint>
#include <vector>

#include "render/image.h"
#include "scene/scene.h"

struct Renderer;

// The settings, view, counts and arguments a frame is drawn from, as plain 32-bit fields.
struct FrameKey {
  int32_t Mode, Projection, Selected, Highlight;
  int32_t Left, Top, Right, Bottom, Width, Height, RowPadding, SpecularExponent;
  int32_t ImageWidth, ImageHeight, FrameWidth, FrameHeight, DepthSize;
  int32_t VertexCount, PolygonCount, ObjectCount;
  int32_t SystemVertexCount, SystemPolygonCount, SystemObjectCount;
  int32_t Home;
  float Eye[3], Light[3], Ambient, Diffuse, Specular;
  float Yaw, Pitch, Zoom, Pan[3];
  float TurnYaw, TurnPitch, TurnZoom, Rotation[9], Matrix[9], Offset[3], Inverse[9], InverseOffset[3];
  float WorldEye[3], ViewLight[3];
};

struct FrameMemory {
  bool HasKey = false;     // Key and Objects describe the last frame
  bool HasFrame = false;   // the tables and pictures below are those after the last frame
  FrameKey Key{};
  std::vector<SceneObject> Objects;     // ObjectCapacity + 1 records
  std::vector<MeshVertex> Vertices;     // VertexCapacity + 1 records
  std::vector<MeshPolygon> Polygons;    // PolygonCapacity + 1 records
  Image Viewport, Frame;                // the ViewportBitmap and FrameBuffer after the frame
  std::vector<float> Depth;             // the DepthBuffer after the frame
};

// Sizes the memory for the renderer's pictures and the tables' capacities and forgets any frame.
void SizeFrameMemory(Renderer& r);

// True when the frame RenderScene(r, s, selected, highlight) would draw is the one kept: then its
// ViewportBitmap has been put back (the window may have drawn over it since) and nothing else
// needs doing.
bool ReuseKeptFrame(Renderer& r, const Scene& s, int32_t selected, int32_t highlight);

// Remembers the frame just drawn; a full copy only when the key and object records are those
// the frame before was drawn from.
void KeepFrame(Renderer& r, const Scene& s, int32_t selected, int32_t highlight);
