// Nothing the editor does takes the scene outside the range the project reader accepts, and every
// file the editor saves opens again: random gesture sessions (zoom, turned views, stretches,
// drags, dial turns, moves and stretches, joints, Booleans, the light), saved with Save As every
// 40 gestures and checked by a fresh read and an Open, and the named reproductions of faults that once made unreadable files or emptied a scene.
//
// Sized for CI by default; KELVANE_RANGE_RUNS sets the number of sessions (and KELVANE_RANGE_SEED
// the first seed) for a longer run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editing_fixtures.h"
#include "files/project_file.h"
#include "files/stl_file.h"
#include "files/wavefront_file.h"
#include "primitives/system_objects.h"
#include "scene/lifecycle.h"
#include "support/file_fixtures.h"

namespace {

uint32_t EnvironmentNumber(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

bool Finite(const float* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}

// What a project file must hold, over the whole of the tables (gizmo included) and the light:
// places inside the range, every other float finite, axes unit or zero.
std::string OutsideTheRange(const Editor& e) {
  const Scene& s = e.Model;
  for (int32_t v = 1; v <= s.VertexCount; ++v) {
    const MeshVertex& r = s.VertexTable[v];
    if (!InsideSceneRange(r.Position, 3) || !Finite(r.VertexNormal, 3) ||
        !std::isfinite(r.VertexLight))
      return "vertex " + std::to_string(v);
  }
  for (int32_t p = 1; p <= s.PolygonCount; ++p) {
    const MeshPolygon& q = s.PolygonTable[p];
    if (!InsideSceneRange(q.Centroid, 3) || !Finite(q.Normal, 3) || !std::isfinite(q.EyeDistance) ||
        !std::isfinite(q.FlatLight))
      return "polygon " + std::to_string(p);
  }
  for (int32_t o = 1; o <= s.ObjectCount; ++o) {
    const SceneObject& r = s.ObjectTable[o];
    if (!InsideSceneRange(r.Centre, 3)) return "pivot of object " + std::to_string(o);
    for (const float* a : {r.AxisB, r.AxisC}) {
      const double length = std::sqrt(double{a[0]} * a[0] + double{a[1]} * a[1] + double{a[2]} * a[2]);
      if (!(length < 1.01)) return "axis of object " + std::to_string(o);
    }
  }
  if (!InsideSceneRange(e.LightSetting, 3) || !InsideSceneRange(e.View.LightPosition, 3))
    return "the light";
  return "";
}

// The largest distance of a user place from the origin along any axis.
float FarthestPlace(const Scene& s) {
  float far = 0;
  for (int32_t v = s.SystemVertexCount + 1; v <= s.VertexCount; ++v)
    for (float x : s.VertexTable[v].Position) far = std::max(far, std::fabs(x));
  return far;
}

// A client point on polygon p (viewport or dial) that a press there picks as `want`, if any.
std::optional<ClientPoint> PointOnPolygon(Editor& e, int32_t p, int32_t dial,
                                          const std::function<bool(const PickResult&)>& want) {
  const Scene& s = e.Model;
  const MeshPolygon& q = s.PolygonTable[p];
  if (q.Visible != 1) return std::nullopt;
  const int32_t n = q.V4 != 0 ? 4 : 3;
  const int32_t v[4] = {q.V1, q.V2, q.V3, q.V4};
  double cx = 0, cy = 0;
  for (int32_t k = 0; k < n; ++k) {
    cx += s.VertexTable[v[k]].ScreenX / static_cast<double>(n);
    cy += s.VertexTable[v[k]].ScreenY / static_cast<double>(n);
  }
  // The polygon's middle, then the points halfway from it towards each corner.
  for (int32_t k = -1; k < n; ++k) {
    const double x = k < 0 ? cx : (cx + s.VertexTable[v[k]].ScreenX) / 2;
    const double y = k < 0 ? cy : (cy + s.VertexTable[v[k]].ScreenY) / 2;
    const double width = dial == 1 ? 100 : ViewportRight - ViewportLeft;
    if (!(x >= 0 && x < width && y >= 0 && y <= ViewportBottom)) continue;
    const ClientPoint at{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    if (!want(PickPolygon(e.View, e.Model, static_cast<float>(at.X), static_cast<float>(at.Y), dial)))
      continue;
    if (dial == 1) return at;
    return ClientPoint{at.X + ViewportLeft, at.Y + ViewportTop};
  }
  return std::nullopt;
}

// A client point over user object o (or a member of group o), if it can be seen and picked.
std::optional<ClientPoint> PointOnObject(Editor& e, int32_t o) {
  const Scene& s = e.Model;
  if (o <= s.SystemObjectCount || o > s.ObjectCount) return std::nullopt;
  const SceneObject& r = s.ObjectTable[o];
  for (int32_t p = r.FirstPolygon; p <= r.LastPolygon; ++p) {
    auto at = PointOnPolygon(e, p, 0, [o](const PickResult& h) { return h.Object == o || h.Group == o; });
    if (at) return at;
  }
  return std::nullopt;
}

// A point on dial part k (rings 2..4, arrow heads 6..11) within the dial circle.
std::optional<ClientPoint> PointOnDialPart(Editor& e, int32_t k) {
  const SceneObject& r = e.Model.ObjectTable[k];
  for (int32_t p = r.FirstPolygon; p <= r.LastPolygon; ++p) {
    auto at = PointOnPolygon(e, p, 1, [k](const PickResult& h) { return h.Object == k; });
    if (at && std::hypot(at->X - 47.0f, at->Y - 163.0f) <= 30.0f) return at;
  }
  return std::nullopt;
}

// [SECTION] Random sessions

class RandomSession {
 public:
  RandomSession(Editor& e, ScriptedPlatform& p, uint32_t seed)
      : e_(e), platform_(p), random_(seed) {}

  // One random gesture, as a user's mouse would make it; big moves are common so that the
  // session reaches the range's bound.
  void Step() {
    // Gestures by weight: stretches and moves of the whole scene most often.
    constexpr int32_t weights[] = {1, 2, 4, 2, 1, 1, 2, 1, 1, 1, 3, 1, 1, 1};
    int32_t pick = Pick(22);
    int32_t gesture = 0;
    while (pick >= weights[gesture]) pick -= weights[gesture++];
    switch (gesture) {
      case 0: Insert(); break;
      case 1: Zoom(); break;
      case 2: ViewportDrag(ModeScale); break;
      case 3: ViewportDrag(ModeTranslate); break;
      case 4: ViewportDrag(ModeRotate); break;
      case 5: DialTurn(); break;
      case 6: DialArrow(); break;
      case 7: JointDrag(); break;
      case 8: Boolean(); break;
      case 9: LightDrag(); break;
      case 10: SelectAllAndDrag(); break;
      case 11: e_.KeyDown(VirtualKeyHome); break;  // the objects may have left the view
      case 12: e_.Command(CmdUndo); break;
      default: Orbit(); break;
    }
    platform_.Messages.clear();
  }

 private:
  int32_t Pick(int32_t n) { return static_cast<int32_t>(random_() % static_cast<uint32_t>(n)); }
  float Between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }

  // A user object to act on: a random one that can be seen, else none.
  std::optional<ClientPoint> SomeObject() {
    const Scene& s = e_.Model;
    const int32_t users = s.ObjectCount - s.SystemObjectCount;
    for (int attempt = 0; users > 0 && attempt < 6; ++attempt) {
      const int32_t o = s.SystemObjectCount + 1 + Pick(users);
      if (auto at = PointOnObject(e_, o)) return at;
    }
    return std::nullopt;
  }

  void Insert() {
    constexpr int32_t ids[] = {1300, 1500, 900, 1102, 1201};
    if (e_.Model.ObjectCount - e_.Model.SystemObjectCount < 12) e_.Command(ids[Pick(5)]);
  }

  void Zoom() {
    // Mostly out, so that a pixel of drag becomes many units.
    const int32_t notches = Pick(4) == 0 ? 1 + Pick(5) : -1 - Pick(25);
    e_.MouseWheel(notches, Between(150, 550), Between(50, 350));
  }

  // Press on an object in `mode`, then several moves of up to hundreds of pixels with ticks.
  void ViewportDrag(int32_t mode) {
    const std::optional<ClientPoint> at = SomeObject();
    if (!at) return;
    SetMode(e_, mode == ModeTranslate ? ModeSelect : mode);
    const int32_t button = Pick(2) == 0 ? ButtonLeft : ButtonRight;
    const float reach = mode == ModeScale ? 2500.0f : 700.0f;
    Drag(button, *at, [&] { return Between(-60, reach); });
    SetMode(e_, ModeSelect);
  }

  void Drag(int32_t button, ClientPoint from, const std::function<float()>& step) {
    const uint32_t held = button == ButtonLeft ? MK_LBUTTON : MK_RBUTTON;
    float x = static_cast<float>(from.X), y = static_cast<float>(from.Y);
    e_.MouseDown(button, x, y);
    for (int32_t k = 1 + Pick(16); k > 0; --k) {
      x = std::clamp(x + step(), -32768.0f, 32767.0f);
      y = std::clamp(y + (Pick(2) == 0 ? step() : -step()), -32768.0f, 32767.0f);
      e_.MouseMove(x, y, held);
      Ticks(1 + Pick(3));
    }
    e_.MouseUp(button, x, y, 0);
  }

  void DialTurn() {
    if (!SomeObject() || e_.Selection.group == 0) return;
    const std::optional<ClientPoint> ring = PointOnDialPart(e_, 2 + Pick(3));
    if (!ring) return;
    const int32_t button = Pick(2) == 0 ? ButtonLeft : ButtonRight;
    e_.MouseDown(button, static_cast<float>(ring->X), static_cast<float>(ring->Y));
    e_.MouseMove(ring->X + Between(-40, 40), static_cast<float>(ring->Y),
                 button == ButtonLeft ? MK_LBUTTON : MK_RBUTTON);
    Ticks(1 + Pick(40));
    e_.MouseUp(button, static_cast<float>(ring->X), static_cast<float>(ring->Y), 0);
  }

  // An arrow head: the left button moves along the axis, the right one stretches along it.
  void DialArrow() {
    if (!SomeObject() || e_.Selection.group == 0) return;
    const std::optional<ClientPoint> arrow = PointOnDialPart(e_, 6 + Pick(6));
    if (!arrow) return;
    Drag(Pick(2) == 0 ? ButtonLeft : ButtonRight, *arrow, [&] { return Between(-30, 400); });
  }

  void JointDrag() {
    const Scene& s = e_.Model;
    for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
      if (s.ObjectTable[o].Kind != KindJointLink) continue;
      const std::optional<ClientPoint> at = PointOnObject(e_, o);
      if (!at) continue;
      SetMode(e_, ModeInverseKinematics);
      Drag(ButtonLeft, *at, [&] { return Between(-300, 300); });
      SetMode(e_, ModeSelect);
      return;
    }
  }

  void Boolean() {
    const std::optional<ClientPoint> a = SomeObject();
    if (!a) return;
    e_.MouseDown(ButtonLeft, static_cast<float>(a->X), static_cast<float>(a->Y));
    e_.MouseUp(ButtonLeft, static_cast<float>(a->X), static_cast<float>(a->Y), 0);
    e_.Command(CmdBooleanDifference + Pick(3));
    if (const std::optional<ClientPoint> b = SomeObject()) {
      e_.MouseDown(ButtonLeft, static_cast<float>(b->X), static_cast<float>(b->Y));
      e_.MouseUp(ButtonLeft, static_cast<float>(b->X), static_cast<float>(b->Y), 0);
    }
    SetMode(e_, ModeSelect);
  }

  // A middle drag turns the view, so that the gestures act along a turned screen.
  void Orbit() {
    e_.MouseDown(ButtonMiddle, 300, 200);
    e_.MouseMove(300 + Between(-200, 200), 200 + Between(-200, 200), MK_MBUTTON);
    e_.MouseUp(ButtonMiddle, 300, 200, 0);
  }

  void LightDrag() {
    e_.Command(CmdPositionLight);
    Drag(Pick(2) == 0 ? ButtonLeft : ButtonRight, ClientPoint{300, 200},
         [&] { return Between(-500, 500); });
    SetMode(e_, ModeSelect);
  }

  // Everything at once: the whole scene is scaled or moved as one.
  void SelectAllAndDrag() {
    if (e_.Model.ObjectCount <= e_.Model.SystemObjectCount) return;
    e_.Command(CmdSelectAll);
    SetMode(e_, Pick(2) == 0 ? ModeScale : ModeTranslate);
    Drag(Pick(2) == 0 ? ButtonLeft : ButtonRight, ClientPoint{300, 200},
         [&] { return Between(-60, 2500); });
    e_.Command(CmdDeselectAll);
    SetMode(e_, ModeSelect);
  }

  // Ticks of the drag timer while it runs.
  void Ticks(int32_t n) {
    for (int32_t k = 0; k < n && platform_.TimerRunning(DragTimer); ++k) e_.Timer(DragTimer);
  }

  Editor& e_;
  ScriptedPlatform& platform_;
  std::mt19937 random_;
};

// The world data of two scenes' user tables are the same: geometry, corners, colours, owners,
// ranges, pivots, kinds and axes (view data aside).
void ExpectSameWorld(const Scene& a, const Scene& b, const std::string& what) {
  ASSERT_EQ(a.ObjectCount, b.ObjectCount) << what;
  ASSERT_EQ(a.PolygonCount, b.PolygonCount) << what;
  ASSERT_EQ(a.VertexCount, b.VertexCount) << what;
  for (int32_t v = a.SystemVertexCount + 1; v <= a.VertexCount; ++v)
    ASSERT_EQ(0, std::memcmp(a.VertexTable[v].Position, b.VertexTable[v].Position, 12)) << what << " vertex " << v;
  for (int32_t p = a.SystemPolygonCount + 1; p <= a.PolygonCount; ++p) {
    const MeshPolygon &x = a.PolygonTable[p], &y = b.PolygonTable[p];
    ASSERT_TRUE(x.V1 == y.V1 && x.V2 == y.V2 && x.V3 == y.V3 && x.V4 == y.V4 && x.Red == y.Red &&
                x.Green == y.Green && x.Blue == y.Blue && x.Owner == y.Owner)
        << what << " polygon " << p;
  }
  for (int32_t o = a.SystemObjectCount + 1; o <= a.ObjectCount; ++o) {
    const SceneObject &x = a.ObjectTable[o], &y = b.ObjectTable[o];
    ASSERT_EQ(0, std::memcmp(&x, &y, offsetof(SceneObject, RenderStage))) << what << " object " << o;
    ASSERT_EQ(0, std::memcmp(&x.Kind, &y.Kind, 28)) << what << " object " << o;
  }
}

// Saves through Save As and checks the file: no message, the reader takes it into a fresh scene
// record for record as the editor held it, and the editor's own Open brings the same world back.
void SaveAndReopen(Editor& e, ScriptedPlatform& platform, const std::string& path,
                   const std::string& what) {
  platform.Messages.clear();
  platform.SaveAnswers.push_back(path);
  e.Command(CmdSaveAs);
  ASSERT_TRUE(platform.Messages.empty()) << what << ": " << platform.Messages[0].Text;
  ASSERT_EQ(0, e.Modified) << what;
  const Scene saved = e.Model;

  Scene fresh;
  BuildStartupScene(fresh);
  float light[3];
  ASSERT_EQ(1, ReadProjectFile(fresh, path, light)) << what << ": the saved file does not open";
  const int32_t firstObject = saved.SystemObjectCount + 1;
  EXPECT_EQ(0, std::memcmp(&fresh.ObjectTable[firstObject], &saved.ObjectTable[firstObject],
                           sizeof(SceneObject) * (saved.ObjectCount - saved.SystemObjectCount)))
      << what;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(light[k], e.View.LightPosition[k]) << what;

  e.Command(CmdNew);
  platform.OpenAnswers.push_back(path);
  e.Command(CmdOpen);
  ASSERT_TRUE(platform.Messages.empty()) << what << ": " << platform.Messages[0].Text;
  ExpectSameWorld(saved, e.Model, what);
}

}  // namespace

// Random sessions through the editor's entry points stay inside the range after every gesture,
// and each one's file opens again with the same world. The figures show the bound was reached.
TEST_F(EditingTest, RandomGestureSessionsStayInTheRangeAndEverySaveOpensAgain) {
  const uint32_t runs = EnvironmentNumber("KELVANE_RANGE_RUNS", 12);
  const uint32_t firstSeed = EnvironmentNumber("KELVANE_RANGE_SEED", 2500);
  const ScratchFolder folder;
  int32_t gestures = 0, nearTheBound = 0, saves = 0;
  for (uint32_t run = 0; run < runs; ++run) {
    const uint32_t seed = firstSeed + run;
    ScriptedPlatform p;
    Editor e(p);
    e.Create();
    RandomSession session(e, p, seed);
    e.Command(1300);
    float farthest = 0;
    for (int32_t k = 0; k < 120; ++k, ++gestures) {
      session.Step();
      const std::string outside = OutsideTheRange(e);
      ASSERT_EQ("", outside) << "seed " << seed << " gesture " << k;
      farthest = std::max(farthest, FarthestPlace(e.Model));
      // A scene of objects without geometry (an empty intersection) cannot be saved at all.
      const bool geometry = e.Model.PolygonCount > e.Model.SystemPolygonCount &&
                            e.Model.VertexCount > e.Model.SystemVertexCount;
      if (k % 40 == 39 && geometry) {
        SaveAndReopen(e, p, folder.File("run.kvx"),
                      "seed " + std::to_string(seed) + " gesture " + std::to_string(k));
        ++saves;
        if (HasFatalFailure()) return;
      }
    }
    nearTheBound += farthest > 0.5f * CoordinateLimit;
  }
  std::printf("%u sessions, %d gestures, %d saves reopened; %d sessions came within half of the "
              "bound\n",
              runs, gestures, saves, nearTheBound);
  EXPECT_GT(nearTheBound, 0) << "the sessions never came near the range's bound";
}

// [SECTION] Named reproductions

// Zoomed out, a right drag in Scale mode multiplies the size by (E + dx) / E on every move, E
// fixed at the press: a few hundred pixels used to carry the cube to infinity, and Save As then
// wrote a file that would not open (and exports wrote "inf"). The stretch now stops at the last
// size inside the range, the drag goes on, and every file written opens or reads back finite.
TEST_F(EditingTest, ZoomedOutStretchStopsInsideTheRangeAndEveryFileOpens) {
  const ScratchFolder folder;
  const int32_t cube = InsertCube();
  E().MouseWheel(-30, 355, 206);
  ASSERT_FLOAT_EQ(0.1f, E().View.Camera.Zoom);
  SetMode(E(), ModeScale);
  const std::optional<ClientPoint> at = PointOnObject(E(), cube);
  ASSERT_TRUE(at.has_value());
  E().MouseDown(ButtonRight, static_cast<float>(at->X), static_cast<float>(at->Y));
  std::array<float, 3> last = WorldExtents(E().Model, cube);
  int32_t grew = 0, held = 0;
  for (int32_t k = 1; k <= 60; ++k) {
    E().MouseMove(static_cast<float>(at->X + 300 * k), static_cast<float>(at->Y), MK_RBUTTON);
    ASSERT_EQ("", OutsideTheRange(E())) << "move " << k;
    const std::array<float, 3> now = WorldExtents(E().Model, cube);
    (now[0] > last[0] ? grew : held) += 1;
    last = now;
  }
  EXPECT_GT(grew, 3);
  EXPECT_GT(held, 3) << "the stretch never reached the bound";
  EXPECT_GT(last[0], 0.1f * CoordinateLimit);  // it stopped near the bound, not far before it
  // The drag goes on: a small move back shrinks the cube again.
  E().MouseMove(static_cast<float>(at->X + 300 * 60 - 5), static_cast<float>(at->Y), MK_RBUTTON);
  EXPECT_LT(WorldExtents(E().Model, cube)[0], last[0]);
  E().MouseUp(ButtonRight, static_cast<float>(at->X + 300 * 60 - 5), static_cast<float>(at->Y), 0);

  ASSERT_EQ(1, WriteWavefrontFile(E().Model, folder.File("x.obj")));
  const std::string obj = ReadText(folder.File("x.obj"));
  EXPECT_EQ(std::string::npos, obj.find("inf"));
  EXPECT_EQ(std::string::npos, obj.find("nan"));
  ASSERT_EQ(1, WriteStlFile(E().Model, folder.File("x.stl")));
  const std::vector<uint8_t> stl = ReadBytes(folder.File("x.stl"));
  for (size_t at4 = 84; at4 + 50 <= stl.size(); at4 += 50) {
    float facet[12];
    std::memcpy(facet, stl.data() + at4, sizeof facet);
    ASSERT_TRUE(Finite(facet, 12)) << "facet at byte " << at4;
  }
  SaveAndReopen(E(), platform, folder.File("stretched.kvx"), "stretched cube");
}

// A project whose object axis is huge but finite opened, and two dial gestures turned the axis
// into NaN, so that the next save would not open. The reader now makes such an axis unit.
TEST_F(EditingTest, AHugeAxisFromAFileStaysUsableThroughDialGestures) {
  const ScratchFolder folder;
  const int32_t cube = InsertCube();
  platform.SaveAnswers.push_back(folder.File("plain.kvx"));
  E().Command(CmdSaveAs);
  std::vector<uint8_t> bytes = ReadBytes(folder.File("plain.kvx"));
  int32_t polygons;
  std::memcpy(&polygons, bytes.data() + 12, 4);
  const float huge[3] = {0, 3e37f, 0};  // axis B, pointing the usual way
  std::memcpy(bytes.data() + 32 + 72 * polygons + 52, huge, sizeof huge);
  WriteBytes(folder.File("huge.kvx"), bytes);

  E().Command(CmdNew);
  platform.OpenAnswers.push_back(folder.File("huge.kvx"));
  E().Command(CmdOpen);
  ASSERT_TRUE(platform.Messages.empty());
  EXPECT_EQ(1.0f, E().Model.ObjectTable[cube].AxisB[1]);
  const std::optional<ClientPoint> at = PointOnObject(E(), cube);
  ASSERT_TRUE(at.has_value());
  Click(static_cast<float>(at->X), static_cast<float>(at->Y));
  ASSERT_EQ(cube, E().Selection.group);
  // A ring turn, then a stretch along an arrow head.
  for (const int32_t part : {2, 8}) {
    const std::optional<ClientPoint> handle = PointOnDialPart(E(), part);
    ASSERT_TRUE(handle.has_value()) << part;
    const int32_t button = part == 2 ? ButtonLeft : ButtonRight;
    E().MouseDown(button, static_cast<float>(handle->X), static_cast<float>(handle->Y));
    E().MouseMove(handle->X + 12.0f, handle->Y - 12.0f, button == ButtonLeft ? MK_LBUTTON : MK_RBUTTON);
    Ticks(10);
    E().MouseUp(button, handle->X + 12.0f, handle->Y - 12.0f, 0);
    ASSERT_EQ("", OutsideTheRange(E())) << "dial part " << part;
  }
  SaveAndReopen(E(), platform, folder.File("turned.kvx"), "turned cube");
}

// After an open the newest object is the all-objects container; a refused Boolean selects it, and
// Delete then emptied the scene without a question (and Undo could not bring it back). Deleting
// the container now always asks, as after Select All; a single object is still deleted at once.
TEST_F(EditingTest, DeleteAfterARefusedBooleanAsksBeforeEmptyingTheScene) {
  const ScratchFolder folder;
  Insert(900);
  const int32_t link = E().Selection.object;
  ASSERT_EQ(KindJointLink, E().Model.ObjectTable[link].Kind);
  const int32_t cube = InsertCube();
  TranslateObject(E().Model, cube, 120, 0, 0);  // beside the joint, as '1300@80,0,0' puts it
  RedrawView(E());
  platform.SaveAnswers.push_back(folder.File("j.kvx"));
  E().Command(CmdSaveAs);
  E().Command(CmdNew);
  platform.OpenAnswers.push_back(folder.File("j.kvx"));
  E().Command(CmdOpen);
  ASSERT_TRUE(platform.Messages.empty());
  const int32_t objects = E().Model.ObjectCount;

  // Union with the joint's link as A and the cube as B: refused, the last object is selected.
  const std::optional<ClientPoint> onLink = PointOnObject(E(), link);
  const std::optional<ClientPoint> onCube = PointOnObject(E(), cube);
  ASSERT_TRUE(onLink.has_value());
  ASSERT_TRUE(onCube.has_value());
  SetMode(E(), ModeInverseKinematics);  // a press there selects the link itself, not its group
  Click(static_cast<float>(onLink->X), static_cast<float>(onLink->Y));
  SetMode(E(), ModeSelect);
  ASSERT_EQ(link, E().Selection.object);
  E().Command(CmdBooleanUnion);
  Click(static_cast<float>(onCube->X), static_cast<float>(onCube->Y));
  ASSERT_EQ(KindAllObjects, E().Model.ObjectTable[E().Selection.group].Kind);
  ASSERT_EQ(0, E().AllSelected);

  platform.Messages.clear();
  E().KeyDown(VirtualKeyDelete);  // no answer queued: the question gets No
  ASSERT_EQ(1u, platform.Messages.size());
  EXPECT_EQ("Are you sure you want to delete all object(s) in your scene?", platform.Messages[0].Text);
  EXPECT_EQ("Confirm Deletion", platform.Messages[0].Caption);
  EXPECT_EQ(objects, E().Model.ObjectCount);
  // The context menu's Delete asks the same.
  platform.Messages.clear();
  E().Command(CmdDelete);
  EXPECT_EQ(1u, platform.Messages.size());
  EXPECT_EQ(objects, E().Model.ObjectCount);
  platform.MessageAnswers.push_back(AnswerYes);
  E().KeyDown(VirtualKeyDelete);
  EXPECT_EQ(E().Model.SystemObjectCount, E().Model.ObjectCount);

  // One object is still deleted without a question.
  InsertCube();
  platform.Messages.clear();
  E().KeyDown(VirtualKeyDelete);
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(E().Model.SystemObjectCount, E().Model.ObjectCount);
}
