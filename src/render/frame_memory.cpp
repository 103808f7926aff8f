/*
 * Remembers the inputs and pictures of the frame last drawn and, when a redraw's inputs are byte
 * for byte the same, puts that frame's viewport picture back instead of drawing. SizeFrameMemory
 * must run first: it sizes every store in r.LastFrame and forgets any frame, and until then
 * KeepFrame's size checks fail and nothing is kept. Before drawing, ReuseKeptFrame compares the
 * key, the records 0..count of each table and, in the depth-buffered modes, the frame and depth
 * buffers; after drawing, KeepFrame stores the key and object records, and the full copy only when
 * they repeat the previous frame's.
 */
#include "render/frame_memory.h"

#include <algorithm>
#include <cstring>

#include "render/renderer.h"

namespace {

// Compares records 0 through count, so count + 1 records including record 0; for example count 5
// compares 6. A vector shorter than that never matches.
template <class T>
bool SameRecords(const std::vector<T>& a, const std::vector<T>& b, int32_t count) {
  const size_t n = static_cast<size_t>(count) + 1;
  return a.size() >= n && b.size() >= n && std::memcmp(a.data(), b.data(), n * sizeof(T)) == 0;
}

// The caller must ensure both vectors hold count + 1 records; KeepFrame does so through CountsFit
// and its capacity checks.
template <class T>
void CopyRecords(const std::vector<T>& from, std::vector<T>& to, int32_t count) {
  std::copy(from.begin(), from.begin() + count + 1, to.begin());
}

bool SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Compared bit for bit, so 0.0 and -0.0 differ and a NaN matches the same NaN.
bool SameDepths(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void CopyFloats(const float* from, float* to, int n) { std::copy(from, from + n, to); }

FrameKey KeyOf(const Renderer& r, const Scene& s, int32_t selected, int32_t highlight) {
  // Value-initialised, so two keys built from equal settings compare equal under memcmp.
  FrameKey k{};
  k.Mode = r.RenderMode, k.Projection = r.Projection, k.Selected = selected, k.Highlight = highlight;
  k.Left = r.ViewportLeft, k.Top = r.ViewportTop, k.Right = r.ViewportRight, k.Bottom = r.ViewportBottom;
  k.Width = r.ViewportWidth, k.Height = r.ViewportHeight, k.RowPadding = r.RowPadding;
  k.SpecularExponent = r.SpecularExponent;
  k.ImageWidth = r.ViewportBitmap.Width, k.ImageHeight = r.ViewportBitmap.Height;
  k.FrameWidth = r.FrameBuffer.Width, k.FrameHeight = r.FrameBuffer.Height;
  k.DepthSize = static_cast<int32_t>(r.DepthBuffer.size());
  k.VertexCount = s.VertexCount, k.PolygonCount = s.PolygonCount, k.ObjectCount = s.ObjectCount;
  k.SystemVertexCount = s.SystemVertexCount, k.SystemPolygonCount = s.SystemPolygonCount;
  k.SystemObjectCount = s.SystemObjectCount;
  const UserView& v = r.Camera;
  const ViewTransform& t = v.Transform;
  k.Home = t.Home ? 1 : 0;
  CopyFloats(r.EyePoint, k.Eye, 3);
  CopyFloats(r.LightPosition, k.Light, 3);
  k.Ambient = r.AmbientLevel, k.Diffuse = r.DiffuseWeight, k.Specular = r.SpecularWeight;
  k.Yaw = v.Yaw, k.Pitch = v.Pitch, k.Zoom = v.Zoom;
  CopyFloats(v.Pan, k.Pan, 3);
  k.TurnYaw = t.Yaw, k.TurnPitch = t.Pitch, k.TurnZoom = t.Zoom;
  CopyFloats(&t.Rotation[0][0], k.Rotation, 9);
  CopyFloats(&t.Matrix[0][0], k.Matrix, 9);
  CopyFloats(t.Offset, k.Offset, 3);
  CopyFloats(&t.Inverse[0][0], k.Inverse, 9);
  CopyFloats(t.InverseOffset, k.InverseOffset, 3);
  CopyFloats(v.Eye, k.WorldEye, 3);
  CopyFloats(v.Light, k.ViewLight, 3);
  return k;
}

static_assert(sizeof(FrameKey) % 4 == 0, "the key is compared byte for byte: no padding");

bool SameKey(const FrameKey& a, const FrameKey& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Only the depth-buffered modes draw into the FrameBuffer and DepthBuffer.
bool UsesFrameBuffer(int32_t mode) { return mode == RenderModeGouraud || mode == RenderModePhong; }

// The tables hold enough records for the counts (a table released at close holds none).
bool CountsFit(const Scene& s) {
  // Strictly greater, since records run from 0 to the count inclusive: a VertexCount of 10 needs
  // at least 11 records.
  return s.VertexTable.size() > static_cast<size_t>(s.VertexCount) &&
         s.PolygonTable.size() > static_cast<size_t>(s.PolygonCount) &&
         s.ObjectTable.size() > static_cast<size_t>(s.ObjectCount);
}

}  // namespace

void SizeFrameMemory(Renderer& r) {
  FrameMemory& m = r.LastFrame;
  // Any kept frame may no longer fit the new sizes, so both flags are cleared.
  m.HasKey = m.HasFrame = false;
  m.Objects.assign(ObjectCapacity + 1, SceneObject{});
  m.Vertices.assign(VertexCapacity + 1, MeshVertex{});
  m.Polygons.assign(PolygonCapacity + 1, MeshPolygon{});
  m.Viewport = Image(r.ViewportBitmap.Width, r.ViewportBitmap.Height);
  m.Frame = Image(r.FrameBuffer.Width, r.FrameBuffer.Height);
  m.Depth.assign(r.DepthBuffer.size(), 0.0f);
}

bool ReuseKeptFrame(Renderer& r, const Scene& s, int32_t selected, int32_t highlight) {
  FrameMemory& m = r.LastFrame;
  // The key is compared before any table, and the large pixel stores last.
  if (!m.HasFrame || !CountsFit(s)) return false;
  if (!SameKey(KeyOf(r, s, selected, highlight), m.Key)) return false;
  if (!SameRecords(s.ObjectTable, m.Objects, s.ObjectCount)) return false;
  if (!SameRecords(s.PolygonTable, m.Polygons, s.PolygonCount)) return false;
  if (!SameRecords(s.VertexTable, m.Vertices, s.VertexCount)) return false;
  if (UsesFrameBuffer(r.RenderMode) &&
      !(SameBytes(r.FrameBuffer.Bytes, m.Frame.Bytes) && SameDepths(r.DepthBuffer, m.Depth)))
    return false;
  // std::copy writes without bounds checks, so the sizes must match before the kept picture goes
  // back.
  if (r.ViewportBitmap.Bytes.size() != m.Viewport.Bytes.size()) return false;
  std::copy(m.Viewport.Bytes.begin(), m.Viewport.Bytes.end(), r.ViewportBitmap.Bytes.begin());
  return true;
}

void KeepFrame(Renderer& r, const Scene& s, int32_t selected, int32_t highlight) {
  FrameMemory& m = r.LastFrame;
  // Cleared first, so that every early return below leaves nothing that ReuseKeptFrame could
  // reuse.
  m.HasFrame = false;
  if (!CountsFit(s) || m.Objects.size() < s.ObjectTable.size() ||
      m.Vertices.size() < s.VertexTable.size() || m.Polygons.size() < s.PolygonTable.size())
    return;
  const FrameKey key = KeyOf(r, s, selected, highlight);
  // The previous key and object records are those still held, so this is read before they are
  // overwritten.
  const bool repeated = m.HasKey && SameKey(key, m.Key) && SameRecords(s.ObjectTable, m.Objects, s.ObjectCount);
  m.Key = key;
  m.HasKey = true;
  // On a first or changed frame only the object records are kept: the next frame can then
  // recognise a repeat without paying for the pictures now.
  if (!repeated) {
    CopyRecords(s.ObjectTable, m.Objects, s.ObjectCount);
    return;
  }
  if (m.Viewport.Bytes.size() != r.ViewportBitmap.Bytes.size()) return;
  CopyRecords(s.PolygonTable, m.Polygons, s.PolygonCount);
  CopyRecords(s.VertexTable, m.Vertices, s.VertexCount);
  std::copy(r.ViewportBitmap.Bytes.begin(), r.ViewportBitmap.Bytes.end(), m.Viewport.Bytes.begin());
  if (UsesFrameBuffer(r.RenderMode)) {
    // If the buffer sizes differ from those SizeFrameMemory made, HasFrame stays false and no
    // frame is offered for reuse.
    if (m.Frame.Bytes.size() != r.FrameBuffer.Bytes.size() || m.Depth.size() != r.DepthBuffer.size()) return;
    std::copy(r.FrameBuffer.Bytes.begin(), r.FrameBuffer.Bytes.end(), m.Frame.Bytes.begin());
    std::copy(r.DepthBuffer.begin(), r.DepthBuffer.end(), m.Depth.begin());
  }
  m.HasFrame = true;
}
