// Navigating the viewport: the middle-button orbit and pan, the wheel, Reset View, and every
// gesture in a turned view acting along the screen's axes as it does at home.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "editing_fixtures.h"
#include "render/view.h"
#include "support/file_fixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr float NoPan[3] = {0, 0, 0};

// A point of the world as the user's view places it.
std::array<float, 3> Seen(const Editor& e, const Vec4& p) {
  const float w[3] = {p.x, p.y, p.z};
  float q[3];
  ViewPoint(e.View.Camera.Transform, w, q);
  return {q[0], q[1], q[2]};
}

// A world direction in the view's axes.
std::array<float, 3> SeenDirection(const Editor& e, const Vec4& d) {
  const float w[3] = {d.x, d.y, d.z};
  float q[3];
  ViewDirection(e.View.Camera.Transform, w, q);
  return {q[0], q[1], q[2]};
}

}  // namespace

TEST_F(EditingTest, MiddleDragOrbitsAQuarterDegreePerPixelAndTicksRedraw) {
  E().MouseDown(ButtonMiddle, 300, 200);
  EXPECT_EQ(E().NavigationActive, 1);
  EXPECT_TRUE(platform.TimerRunning(DragTimer));
  E().MouseMove(340, 180, MK_MBUTTON);
  EXPECT_EQ(E().View.Camera.Yaw, 10.0f);
  EXPECT_EQ(E().View.Camera.Pitch, -5.0f);
  const std::vector<uint8_t> before = E().View.ViewportBitmap.Bytes;
  InsertCube();  // something to see turn
  E().Timer(DragTimer);
  EXPECT_NE(E().View.ViewportBitmap.Bytes, before);
  E().MouseUp(ButtonMiddle, 340, 180, 0);
  EXPECT_EQ(E().NavigationActive, 0);
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
  EXPECT_EQ(E().DragTimerActive, 0);
}

TEST_F(EditingTest, MiddleButtonHeldStillDrawsNothingUntilTheNextMove) {
  InsertCube();
  E().MouseDown(ButtonMiddle, 300, 200);
  E().MouseMove(340, 180, MK_MBUTTON);
  E().Timer(DragTimer);
  const int32_t afterFirstTick = platform.PresentCount;
  const std::vector<uint8_t> turned = E().View.ViewportBitmap.Bytes;
  for (int k = 0; k < 40; ++k) E().Timer(DragTimer);
  EXPECT_EQ(platform.PresentCount, afterFirstTick);
  E().MouseMove(360, 180, MK_MBUTTON);
  E().Timer(DragTimer);
  EXPECT_GT(platform.PresentCount, afterFirstTick);
  EXPECT_NE(E().View.ViewportBitmap.Bytes, turned);
  E().MouseUp(ButtonMiddle, 360, 180, 0);
}

TEST_F(EditingTest, ShiftMiddleDragPansWithTheMouse) {
  E().MouseDown(ButtonMiddle, 300, 200);
  E().MouseMove(330, 220, MK_MBUTTON | MK_SHIFT);
  E().MouseUp(ButtonMiddle, 330, 220, 0);
  EXPECT_EQ(E().View.Camera.Pan[0], 30.0f);
  EXPECT_EQ(E().View.Camera.Pan[1], -20.0f);
  EXPECT_EQ(E().View.Camera.Pan[2], 0.0f);
  EXPECT_EQ(E().View.Camera.Yaw, 0.0f);
}

TEST_F(EditingTest, MiddlePressStartsNothingOverThePanelOrDuringAnotherGesture) {
  E().MouseDown(ButtonMiddle, 50, 200);  // the panel
  EXPECT_EQ(E().NavigationActive, 0);
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  E().MouseDown(ButtonLeft, at.X, at.Y);  // a translate gesture runs
  E().MouseDown(ButtonMiddle, 300, 200);
  EXPECT_EQ(E().NavigationActive, 0);
  E().MouseUp(ButtonLeft, at.X, at.Y, 0);
  // While the view drag runs, the other buttons are ignored.
  E().MouseDown(ButtonMiddle, 300, 200);
  ASSERT_EQ(E().NavigationActive, 1);
  const Vec4 before = Centre(cube);
  E().MouseDown(ButtonLeft, at.X, at.Y);
  E().MouseMove(at.X + 20, at.Y, MK_LBUTTON | MK_MBUTTON);
  E().MouseUp(ButtonLeft, at.X + 20, at.Y, MK_MBUTTON);
  EXPECT_EQ(Centre(cube).x, before.x);
  EXPECT_EQ(E().NavigationActive, 1);
  EXPECT_TRUE(platform.TimerRunning(DragTimer));
}

TEST_F(EditingTest, WheelZoomsInTenPercentStepsOverTheViewportOnly) {
  E().MouseWheel(1, 355, 206.5f);  // the viewport centre: no pan needed
  EXPECT_FLOAT_EQ(E().View.Camera.Zoom, 1.1f);
  EXPECT_EQ(E().View.Camera.Pan[0], 0.0f);
  E().MouseWheel(-2, 355, 206.5f);
  EXPECT_FLOAT_EQ(E().View.Camera.Zoom, 1.0f / 1.1f);
  E().MouseWheel(5, 40, 200);  // over the panel
  EXPECT_FLOAT_EQ(E().View.Camera.Zoom, 1.0f / 1.1f);
  E().MouseWheel(100, 400, 100);
  EXPECT_EQ(E().View.Camera.Zoom, MaxZoom);
  E().MouseWheel(-100, 400, 100);
  EXPECT_EQ(E().View.Camera.Zoom, MinZoom);
}

// Orbit, pan and zoom, then Reset View (menu or Home key): the picture, the tables and the dial
// are exactly those of before.
TEST_F(EditingTest, OrbitThenResetViewIsAnExactRoundTrip) {
  for (int32_t command : {int32_t(CmdResetView), int32_t(VirtualKeyHome)}) {
    InsertCube();
    Insert(1500);
    E().Command(CmdPhongShading);
    const std::vector<uint8_t> picture = E().View.ViewportBitmap.Bytes;
    const std::vector<uint8_t> window = ClientPicture(E()).Bytes;
    const Scene before = E().Model;
    E().MouseDown(ButtonMiddle, 300, 200);
    E().MouseMove(377, 151, MK_MBUTTON);
    E().MouseMove(390, 170, MK_MBUTTON | MK_SHIFT);
    E().Timer(DragTimer);
    E().MouseUp(ButtonMiddle, 390, 170, 0);
    E().MouseWheel(3, 200, 100);
    ASSERT_NE(E().View.ViewportBitmap.Bytes, picture);
    if (command == CmdResetView)
      E().Command(CmdResetView);
    else
      E().KeyDown(VirtualKeyHome);
    EXPECT_TRUE(ViewAtHome(E().View));
    EXPECT_EQ(E().View.ViewportBitmap.Bytes, picture) << command;
    EXPECT_EQ(ClientPicture(E()).Bytes, window) << command;
    Scene now = E().Model;
    EXPECT_EQ(0, std::memcmp(now.VertexTable.data(), before.VertexTable.data(),
                             sizeof(MeshVertex) * (now.VertexCount + 1)));
    // A polygon hidden at home keeps the flat light of the turned view that showed it, as an
    // invisible polygon always keeps its last light; nothing draws or picks with it.
    for (int32_t p = 1; p <= now.PolygonCount; ++p)
      if (now.PolygonTable[p].Visible != 1)
        now.PolygonTable[p].FlatLight = before.PolygonTable[p].FlatLight;
    EXPECT_EQ(0, std::memcmp(now.PolygonTable.data(), before.PolygonTable.data(),
                             sizeof(MeshPolygon) * (now.PolygonCount + 1)));
    E().Command(CmdDeselectAll);
    platform.MessageAnswers.push_back(AnswerNo);
    E().Command(CmdNew);
  }
}

TEST_F(EditingTest, NewAndOpenGoHome) {
  InsertCube();
  OrbitView(E().View, E().Model, 80, 40);
  platform.MessageAnswers.push_back(AnswerNo);
  E().Command(CmdNew);
  EXPECT_TRUE(ViewAtHome(E().View));

  const ScratchFolder scratch;
  InsertCube();
  platform.SaveAnswers.push_back((scratch.Path() / "a.kvx").string());
  E().Command(CmdSaveAs);
  ZoomView(E().View, E().Model, 2, 100, 100);
  platform.OpenAnswers.push_back((scratch.Path() / "a.kvx").string());
  E().Command(CmdOpen);
  EXPECT_TRUE(ViewAtHome(E().View));
}

// A file saved in a turned view holds the world as it is and opens, at home, showing exactly what
// the same scene saved at home shows.
TEST_F(EditingTest, SavedInATurnedViewOpensAsSavedAtHome) {
  const ScratchFolder scratch;
  InsertCube();
  Insert(1500);
  E().Command(CmdGouraudShading);
  platform.SaveAnswers.push_back((scratch.Path() / "home.kvx").string());
  E().Command(CmdSaveAs);
  SetView(E().View, E().Model, 70, -30, 1.4f, NoPan);
  RedrawView(E());
  platform.SaveAnswers.push_back((scratch.Path() / "turned.kvx").string());
  E().Command(CmdSaveAs);

  std::vector<std::vector<uint8_t>> pictures;
  for (const char* name : {"home.kvx", "turned.kvx"}) {
    platform.OpenAnswers.push_back((scratch.Path() / name).string());
    E().Command(CmdOpen);
    pictures.push_back(E().View.ViewportBitmap.Bytes);
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

struct TurnedView {
  const char* Name;
  float Yaw, Pitch, Zoom;
};

void PrintTo(const TurnedView& v, std::ostream* os) { *os << v.Name; }

class TurnedGesture : public EditingTest, public ::testing::WithParamInterface<TurnedView> {
 protected:
  // A cube, selected, in the given view and drawn.
  int32_t Setup(int32_t mode) {
    const int32_t cube = InsertCube();
    TranslateObject(E().Model, cube, 180, 0, 0);  // to the middle of the view
    const TurnedView& v = GetParam();
    SetView(E().View, E().Model, v.Yaw, v.Pitch, v.Zoom, NoPan);
    RedrawView(E());
    SetMode(E(), mode);
    return cube;
  }
};

TEST_P(TurnedGesture, LeftTranslateMovesAlongTheScreenPlaneAndRightInDepth) {
  const int32_t cube = Setup(ModeTranslate);
  const ClientPoint at = PointOn(cube);
  const std::array<float, 3> before = Seen(E(), Centre(cube));
  Drag(ButtonLeft, at, ClientPoint{at.X + 12, at.Y - 7});
  std::array<float, 3> after = Seen(E(), Centre(cube));
  EXPECT_NEAR(after[0] - before[0], 12.0f, 1e-2f);
  EXPECT_NEAR(after[1] - before[1], 7.0f, 1e-2f);  // upwards on the screen
  EXPECT_NEAR(after[2] - before[2], 0.0f, 1e-2f);
  const ClientPoint again = PointOn(cube);
  Drag(ButtonRight, again, ClientPoint{again.X, again.Y + 9});
  const std::array<float, 3> nearer = Seen(E(), Centre(cube));
  EXPECT_NEAR(nearer[0] - after[0], 0.0f, 1e-2f);
  EXPECT_NEAR(nearer[2] - after[2], 9.0f, 1e-2f);  // towards the viewer
}

TEST_P(TurnedGesture, LeftRotateTurnsAboutTheScreensVerticalAxis) {
  const int32_t cube = Setup(ModeRotate);
  const std::array<float, 3> c = SeenDirection(E(), Axis(cube, 3));
  const ClientPoint at = PointOn(cube);
  Drag(ButtonLeft, at, ClientPoint{at.X + 8, at.Y});  // 2 degrees about the screen's y axis
  const std::array<float, 3> turned = SeenDirection(E(), Axis(cube, 3));
  const float s = 0.0348995f, k = 0.9993908f;
  EXPECT_NEAR(turned[0], k * c[0] + s * c[2], 1e-4f);
  EXPECT_NEAR(turned[1], c[1], 1e-4f);
  EXPECT_NEAR(turned[2], -s * c[0] + k * c[2], 1e-4f);
  // The gizmo turned with it.
  const Vec4 g = Axis(1, 3), o = Axis(cube, 3);
  EXPECT_NEAR(g.x, o.x, 1e-5f);
  EXPECT_NEAR(g.z, o.z, 1e-5f);
}

TEST_P(TurnedGesture, RightScaleStretchesAlongTheScreensXAndUndoRestoresIt) {
  const int32_t cube = Setup(ModeScale);
  const ViewTransform& t = E().View.Camera.Transform;
  const std::array<float, 3> before = ScreenExtents(E().Model, cube, t);
  const ClientPoint at = PointOn(cube);
  Drag(ButtonRight, at, ClientPoint{at.X + 20, at.Y});
  const std::array<float, 3> after = ScreenExtents(E().Model, cube, t);
  // As at home: the size without the extent's extra 1 grows by the factor (extent + 20) / extent.
  EXPECT_NEAR(after[0], (before[0] - 1) * (before[0] + 20) / before[0] + 1, 0.05f);
  EXPECT_NEAR(after[1], before[1], 0.05f);
  EXPECT_NEAR(after[2], before[2], 0.05f);
  E().Command(CmdUndo);
  const std::array<float, 3> undone = ScreenExtents(E().Model, cube, t);
  // As at home, the undo scales by saved / present extents, which leaves a fraction of a pixel.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(undone[k], before[k], 0.25f) << k;
}

TEST_P(TurnedGesture, LightOrbitsAboutTheScreensAxesAndStaysInTheWorld) {
  Setup(ModePositionLight);
  const float light[3] = {E().LightSetting[0], E().LightSetting[1], E().LightSetting[2]};
  float seen[3];
  ViewPoint(E().View.Camera.Transform, light, seen);
  OrbitLight(seen, E().ViewportCentre, 0, 40);  // what 40 pixels down do at home, seen
  Drag(ButtonLeft, ClientPoint{500, 100}, ClientPoint{500, 140});
  float now[3];
  ViewPoint(E().View.Camera.Transform, E().LightSetting, now);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(now[k], seen[k], 0.05f) << k;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(E().View.LightPosition[k], E().LightSetting[k]);
}

TEST_P(TurnedGesture, FrontViewTurnsTheObjectToFaceTheScreen) {
  const int32_t cube = Setup(ModeSelect);
  RotateObject(E().Model, cube, 33, 0, 1, 2, 3);
  E().Command(CmdFrontView);
  const std::array<float, 3> b = SeenDirection(E(), Axis(cube, 2));
  const std::array<float, 3> c = SeenDirection(E(), Axis(cube, 3));
  EXPECT_NEAR(b[1], 1.0f, 1e-4f);
  EXPECT_NEAR(c[2], 1.0f, 1e-4f);
  // Set as Front keeps the picture and makes a later Reset Orientation turn nothing.
  RotateObject(E().Model, cube, 20, 0, 0, 1, 0);
  E().Command(CmdSetAsFront);
  const Vec4 kept = Axis(cube, 3);
  E().Command(CmdResetOrientation);
  EXPECT_NEAR(Axis(cube, 3).x, kept.x, 1e-4f);
  EXPECT_NEAR(Axis(cube, 3).z, kept.z, 1e-4f);
}

TEST_P(TurnedGesture, PaintingHitsTheFaceUnderTheMouse) {
  const int32_t cube = Setup(ModePaint);
  const ClientPoint at = PointOn(cube);
  const PickResult hit = PickPolygon(E().View, E().Model, static_cast<float>(at.X - ViewportLeft),
                                     static_cast<float>(at.Y), 0);
  E().CurrentColour[0] = 10, E().CurrentColour[1] = 20, E().CurrentColour[2] = 30;
  Drag(ButtonLeft, at, at);
  const MeshPolygon& q = E().Model.PolygonTable[hit.Polygon];
  EXPECT_EQ(q.Red, 10);
  EXPECT_EQ(q.Blue, 30);
}

INSTANTIATE_TEST_SUITE_P(Views, TurnedGesture,
                         ::testing::Values(TurnedView{"Yaw90", 90, 0, 1},
                                           TurnedView{"Pitch40Zoom2", 0, 40, 2},
                                           TurnedView{"Yaw150PitchMinus35", 150, -35, 0.8f},
                                           TurnedView{"Home", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditingTest, DialMoveInATurnedViewMovesTowardsThePressedArrowOnTheScreen) {
  const int32_t cube = InsertCube();
  SetView(E().View, E().Model, 40, 20, 1.5f, NoPan);
  RedrawView(E());
  RedrawDial(E());
  const ClientPoint head = DialPointOn(6);  // the +A arrow head as the dial shows it
  const std::array<float, 3> before = Seen(E(), Centre(cube));
  const float dx = static_cast<float>(head.X) - 47.0f, dy = 163.0f - static_cast<float>(head.Y);
  E().MouseDown(ButtonLeft, static_cast<float>(head.X), static_cast<float>(head.Y));
  E().MouseMove(static_cast<float>(head.X) + dx, static_cast<float>(head.Y) - dy, MK_LBUTTON);
  E().MouseUp(ButtonLeft, static_cast<float>(head.X) + dx, static_cast<float>(head.Y) - dy, 0);
  const std::array<float, 3> after = Seen(E(), Centre(cube));
  // Outwards from the dial's centre moves the object outwards on the screen, in that direction.
  EXPECT_GT((after[0] - before[0]) * dx + (after[1] - before[1]) * dy, 0.0f);
}
