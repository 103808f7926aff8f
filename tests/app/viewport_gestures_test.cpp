// Presses, drags and ticks in the viewport in every interaction mode.
#include <cmath>
#include <cstring>

#include "editing/joints.h"
#include "editing_fixtures.h"

namespace {

// Sine and cosine of 2 degrees, the turn an 8-pixel rotate drag makes.
constexpr float Sin2 = 0.0348995f, Cos2 = 0.9993908f;
// A client point the tests press on where no object is expected.
constexpr ClientPoint EmptySpace{600, 20};

}  // namespace

TEST_F(EditingTest, SelectPressSwitchesToTranslateAndTheSameDragMoves) {
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  const Vec4 before = Centre(cube);
  // A left press on an object in Select mode switches to Translate and starts the drag timer
  // within that same press.
  E().MouseDown(ButtonLeft, at.X, at.Y);
  EXPECT_EQ(E().InteractionMode, ModeTranslate);
  EXPECT_EQ(E().StatusText, "Translate");
  EXPECT_TRUE(platform.TimerRunning(DragTimer));
  E().MouseMove(at.X + 10, at.Y + 5, MK_LBUTTON);
  E().MouseUp(ButtonLeft, at.X + 10, at.Y + 5, 0);
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
  EXPECT_EQ(E().DragTimerActive, 0);
  // A move of 10 right and 5 down shifts x by +10 and y by -5, so y falls as the mouse goes down.
  EXPECT_FLOAT_EQ(Centre(cube).x, before.x + 10);
  EXPECT_FLOAT_EQ(Centre(cube).y, before.y - 5);
  EXPECT_FLOAT_EQ(Centre(cube).z, before.z);
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoPosition);
  EXPECT_TRUE(E().UndoEnabled);
}

TEST_F(EditingTest, RightTranslateDragMovesInDepth) {
  const int32_t cube = InsertCube();
  SetMode(E(), ModeTranslate);
  const ClientPoint at = PointOn(cube);
  const Vec4 before = Centre(cube);
  // A right drag uses only the vertical movement: the 7 sideways pixels leave x alone and the 12
  // downward ones add 12 to z.
  Drag(ButtonRight, at, ClientPoint{at.X + 7, at.Y + 12});
  EXPECT_FLOAT_EQ(Centre(cube).x, before.x);
  EXPECT_FLOAT_EQ(Centre(cube).z, before.z + 12);  // dragging down brings it nearer
}

TEST_F(EditingTest, PressOnEmptySpaceClearsTheSelectionAndRestsTheGizmo) {
  const int32_t cube = InsertCube();
  E().Command(CmdSideView);
  // Side View turns the gizmo so its C axis lies along x; the empty-space press must bring it back
  // along z.
  ASSERT_NEAR(Axis(1, 3).x, 1.0f, 1e-5);
  E().MouseDown(ButtonLeft, EmptySpace.X, EmptySpace.Y);
  EXPECT_EQ(E().Selection.group, 0);
  EXPECT_EQ(E().Selection.object, 0);
  EXPECT_NEAR(Axis(1, 3).z, 1.0f, 1e-5);
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
  const Vec4 before = Centre(cube);
  // With nothing selected no drag timer runs, so this drag moves nothing and the mode stays
  // Select.
  E().MouseMove(EmptySpace.X - 50, EmptySpace.Y + 50, MK_LBUTTON);
  E().MouseUp(ButtonLeft, EmptySpace.X - 50, EmptySpace.Y + 50, 0);
  EXPECT_EQ(Centre(cube).x, before.x);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
}

struct RotateCase {
  int32_t button;
  Vec4 axisB, axisC;  // expected after a drag 8 pixels to the right
};

// Names each parameter by its button in gtest's output.
void PrintTo(const RotateCase& c, std::ostream* os) {
  *os << (c.button == ButtonLeft ? "left" : "right") << " button";
}

class RotateDrag : public EditingTest, public ::testing::WithParamInterface<RotateCase> {};

// Left: 2 degrees about world y; right: 2 degrees about z. The gizmo turns alike.
TEST_P(RotateDrag, EightPixelsRightTurnTwoDegrees) {
  const RotateCase& c = GetParam();
  const int32_t cube = InsertCube();
  SetMode(E(), ModeRotate);
  const ClientPoint at = PointOn(cube);
  Drag(c.button, at, ClientPoint{at.X + 8, at.Y});
  // Object 1, the gizmo, is checked along with the cube. Left, about y: C (0,0,1) becomes (sin 2°,
  // 0, cos 2°) and B stays put; right, about z: B (0,1,0) becomes (-sin 2°, cos 2°, 0) and C stays
  // put.
  for (int32_t o : {cube, 1}) {
    EXPECT_NEAR(Axis(o, 2).x, c.axisB.x, 1e-5) << o;
    EXPECT_NEAR(Axis(o, 2).y, c.axisB.y, 1e-5) << o;
    EXPECT_NEAR(Axis(o, 3).x, c.axisC.x, 1e-5) << o;
    EXPECT_NEAR(Axis(o, 3).z, c.axisC.z, 1e-5) << o;
  }
  // The whole drag leaves one orientation undo for the cube and marks the document modified.
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoOrientation);
  EXPECT_EQ(E().UndoRecord.UndoObject, cube);
  EXPECT_EQ(E().Modified, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, RotateDrag,
    ::testing::Values(RotateCase{ButtonLeft, {0, 0, 1, 0}, {0, Sin2, 0, Cos2}},
                      RotateCase{ButtonRight, {0, -Sin2, Cos2, 0}, {0, 0, 0, 1}}));

TEST_F(EditingTest, RotateTickRedrawsViewAndDial) {
  const int32_t cube = InsertCube();
  SetMode(E(), ModeRotate);
  const ClientPoint at = PointOn(cube);
  E().MouseDown(ButtonLeft, at.X, at.Y);
  const int32_t presents = platform.PresentCount;
  Ticks(1);
  EXPECT_EQ(platform.PresentCount, presents + 2);  // the viewport and the dial rectangle
}

TEST_F(EditingTest, LeftScaleDragGrowsTheLargestExtentByDxAndStopsAtTwo) {
  const int32_t cube = InsertCube();
  SetMode(E(), ModeScale);
  const ClientPoint at = PointOn(cube);
  const float size = WorldExtents(E().Model, cube)[0];  // 101
  Drag(ButtonLeft, at, ClientPoint{at.X + 50, at.Y + 30});
  // A left drag of 50 right and 30 down grows the largest extent by dx alone: 101 becomes 151.
  EXPECT_NEAR(E().Gesture.ScaleExtents[0], size + 50, 1e-3);
  // The other extents follow in proportion after taking off 1: extent minus 1 becomes 100 × 151 /
  // 101 ≈ 149.50.
  EXPECT_NEAR(WorldExtents(E().Model, cube)[1] - 1, (size - 1) * (size + 50) / size, 1e-2);
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoScale);

  const ClientPoint again = PointOn(cube);
  // A 400-pixel drag to the left would push the extents below zero; instead every extent stops at
  // the floor of 2.
  Drag(ButtonLeft, again, ClientPoint{again.X - 400, again.Y});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(E().Gesture.ScaleExtents[k], 2.0f);
}

TEST_F(EditingTest, RightScaleDragScalesWorldXAndY) {
  const int32_t cube = InsertCube();
  SetMode(E(), ModeScale);
  const ClientPoint at = PointOn(cube);
  const std::array<float, 3> size = WorldExtents(E().Model, cube);
  // Dragging right by the x extent, 101 for the cube, doubles that extent less 1, from 100 to 200.
  Drag(ButtonRight, at, ClientPoint{at.X + static_cast<int32_t>(size[0]), at.Y});
  const std::array<float, 3> after = WorldExtents(E().Model, cube);
  EXPECT_NEAR(after[0] - 1, 2 * (size[0] - 1), 1e-2);
  EXPECT_NEAR(after[1], size[1], 1e-3);
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoScaleXY);
}

TEST_F(EditingTest, PositionLightOrbitsWithOrWithoutASelectionAndUndoRestoresIt) {
  E().Command(CmdPositionLight);
  const float start[3] = {E().LightSetting[0], E().LightSetting[1], E().LightSetting[2]};
  // A right press on empty space still starts the timer, since this mode orbits the light rather
  // than moving an object.
  E().MouseDown(ButtonRight, EmptySpace.X, EmptySpace.Y);
  EXPECT_TRUE(platform.TimerRunning(DragTimer));  // also when nothing is hit
  E().MouseMove(EmptySpace.X + 20, EmptySpace.Y + 40, MK_RBUTTON);
  E().MouseUp(ButtonRight, EmptySpace.X + 20, EmptySpace.Y + 40, 0);
  float expected[3] = {start[0], start[1], start[2]};
  // The expected light comes from the same OrbitLight helper, given the drag's 20, 40 pixel offset
  // about the viewport centre.
  OrbitLight(expected, E().ViewportCentre, 20, 40);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(E().LightSetting[k], expected[k]);
    EXPECT_FLOAT_EQ(E().View.LightPosition[k], expected[k]);
  }
  ASSERT_TRUE(E().UndoEnabled);
  // Undo puts back the starting light and leaves nothing further to undo.
  E().Command(CmdUndo);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(E().LightSetting[k], start[k]);
  EXPECT_FALSE(E().UndoEnabled);
}

// A left press on an object in Position Light only selects it: the drag orbits the light and
// leaves the object where it was.
TEST_F(EditingTest, PositionLightWithTheLeftButtonOnAnObjectMovesOnlyTheLight) {
  const int32_t cube = InsertCube();
  E().Command(CmdPositionLight);
  const float start[3] = {E().LightSetting[0], E().LightSetting[1], E().LightSetting[2]};
  const Vec4 before = Centre(cube);
  const ClientPoint at = PointOn(cube);
  Drag(ButtonLeft, at, ClientPoint{at.X - 16, at.Y});
  EXPECT_EQ(E().Selection.group, cube);
  EXPECT_EQ(E().InteractionMode, ModePositionLight);
  EXPECT_EQ(Centre(cube).x, before.x);
  EXPECT_EQ(Centre(cube).y, before.y);
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoLightPosition);
  // 16 pixels to the left: 4 degrees about the vertical line through the view centre, the light
  // following the mouse to the left.
  const float turned = std::atan2(E().LightSetting[0] - E().ViewportCentre[0], E().LightSetting[2]) -
                       std::atan2(start[0] - E().ViewportCentre[0], start[2]);
  EXPECT_NEAR(turned * 57.29578f, -4.0f, 1e-3);
}

TEST_F(EditingTest, PaintColoursOnePolygonPerPressAndRightPressesPaintNothing) {
  const int32_t cube = InsertCube();
  SetCurrentColour(E(), 10, 20, 30);
  E().Command(CmdPaintPolygonFace);
  const ClientPoint at = PointOn(cube);
  // A right click only selects the polygon under the point; its colour stays 255, 255, 255.
  Click(at.X, at.Y, ButtonRight);
  const int32_t p = E().Selection.polygon;
  ASSERT_NE(p, 0);
  EXPECT_EQ(PolygonColour(E().Model, p), (std::array<int32_t, 3>{255, 255, 255}));
  // The left click paints the selected polygon with the current colour and records one
  // polygon-colour undo for it.
  Click(at.X, at.Y);
  EXPECT_EQ(PolygonColour(E().Model, p), (std::array<int32_t, 3>{10, 20, 30}));
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoPolygonColour);
  EXPECT_EQ(E().UndoRecord.UndoObject, p);
  EXPECT_EQ(E().InteractionMode, ModePaint);
}

TEST_F(EditingTest, PickColourTakesThePolygonsColourAsCurrentAndBuildColour) {
  const int32_t cube = InsertCube();
  SetObjectColour(E().Model, cube, 40, 50, 60);
  E().Command(CmdPickColor);
  const ClientPoint at = PointOn(cube);
  // Picking copies the polygon's colour into both the current colour and the model's build colour.
  Click(at.X, at.Y);
  EXPECT_EQ(E().CurrentColour[0], 40);
  EXPECT_EQ(E().CurrentColour[1], 50);
  EXPECT_EQ(E().CurrentColour[2], 60);
  EXPECT_EQ(E().Model.BuildRed, 40);
  EXPECT_EQ(E().Model.BuildBlue, 60);
}

TEST_F(EditingTest, DraggingAJointLinkBendsTheArmTowardsTheMouse) {
  Insert(900);
  // Insert(900) leaves a group selected with a joint link as the selected object, as the assert
  // confirms.
  const int32_t group = E().Selection.group, link = E().Selection.object;
  ASSERT_EQ(E().Model.ObjectTable[link].Kind, KindJointLink);
  SetMode(E(), ModeInverseKinematics);
  const ClientPoint at = PointOn(link);
  E().MouseDown(ButtonLeft, at.X, at.Y);
  EXPECT_EQ(E().Selection.object, link);
  // The press alone records no undo yet; the drag timer drives the solver.
  EXPECT_FALSE(E().UndoEnabled);
  EXPECT_TRUE(platform.TimerRunning(DragTimer));
  const ClientPoint to{at.X - 40, at.Y - 60};
  E().MouseMove(to.X, to.Y, MK_LBUTTON);
  // 300 ticks give the solver time to bring the arm to the target.
  Ticks(300);
  // The grabbed point as the solver sees it reaches the mouse.
  const SceneObject& g = E().Model.ObjectTable[group];
  const SceneObject& l = E().Model.ObjectTable[link];
  // The grabbed point is the group centre, plus LinkLength along the group's C axis, plus
  // GrabRadius along the link's C axis, in x and in y.
  const float ex = g.Centre[0] + E().Joint.LinkLength * g.AxisC[0] + E().Joint.GrabRadius * l.AxisC[0];
  const float ey = g.Centre[1] + E().Joint.LinkLength * g.AxisC[1] + E().Joint.GrabRadius * l.AxisC[1];
  // The mouse is turned into world x and y by taking off ViewportLeft and flipping y against 413;
  // being within 1 unit counts as reached.
  EXPECT_LE(std::hypot(ex - (to.X - ViewportLeft), ey - (413.0f - to.Y)), 1.0f);
  E().MouseUp(ButtonLeft, to.X, to.Y, 0);
  EXPECT_NEAR(Axis(1, 3).x, Axis(group, 3).x, 1e-5);  // the gizmo shows the arm's axes
  EXPECT_NEAR(Axis(1, 3).y, Axis(group, 3).y, 1e-5);
}

// The arm bends while it is away from the mouse; once it has arrived, holding still draws nothing,
// and the window still shows what redrawing on every tick would show.
TEST_F(EditingTest, AJointArmThatHasReachedTheMouseDrawsNothingWhileHeldStill) {
  // A separate platform keeps the reference editor's presents out of platform.PresentCount, which
  // then counts only E()'s drawing.
  ScriptedPlatform everyTickPlatform;
  Editor everyTick(everyTickPlatform);
  everyTick.Create();
  for (Editor* e : {&E(), &everyTick}) {
    e->Command(900);
    SetMode(*e, ModeInverseKinematics);
  }
  const ClientPoint at = PointOn(E().Selection.object);
  for (Editor* e : {&E(), &everyTick}) {
    e->MouseDown(ButtonLeft, at.X, at.Y);
    e->MouseMove(at.X - 40, at.Y - 60, MK_LBUTTON);
  }
  int32_t lastBendingTick = -1;
  for (int32_t k = 0; k < 300; ++k) {
    const int32_t before = platform.PresentCount;
    E().Timer(DragTimer);
    everyTick.Timer(DragTimer);
    RedrawView(everyTick);
    // After every tick both windows must match byte for byte, so a skipped draw can never leave a
    // stale picture.
    ASSERT_EQ(ClientPicture(E()).Bytes, ClientPicture(everyTick).Bytes) << "tick " << k;
    // lastBendingTick ends as the last tick on which E() presented anything.
    if (platform.PresentCount != before) lastBendingTick = k;
  }
  EXPECT_GT(lastBendingTick, 2);    // it took several ticks to bend the arm
  EXPECT_LT(lastBendingTick, 250);  // and then the ticks drew nothing
  const int32_t before = platform.PresentCount;
  E().MouseMove(at.X - 40, at.Y - 20, MK_LBUTTON);  // a new target bends it again
  E().Timer(DragTimer);
  EXPECT_GT(platform.PresentCount, before);
}

TEST_F(EditingTest, InInverseKinematicsAnOrdinaryObjectIsOnlySelected) {
  const int32_t cube = InsertCube();
  SetMode(E(), ModeInverseKinematics);
  const ClientPoint at = PointOn(cube);
  const Vec4 before = Centre(cube);
  E().MouseDown(ButtonLeft, at.X, at.Y);
  EXPECT_EQ(E().Selection.group, cube);
  // No drag timer starts for an object that is not a joint link, so the move after the press
  // changes nothing.
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
  E().MouseMove(at.X + 30, at.Y, MK_LBUTTON);
  E().MouseUp(ButtonLeft, at.X + 30, at.Y, 0);
  EXPECT_EQ(Centre(cube).x, before.x);
}

TEST_F(EditingTest, WithAllSelectedARotateDragTurnsTheWholeScene) {
  const int32_t first = InsertCube();
  TranslateObject(E().Model, first, -40, 0, 0);
  const int32_t second = InsertCube();
  TranslateObject(E().Model, second, 300, 0, 0);
  RedrawView(E());
  E().Command(CmdSelectAll);
  // Select All makes a group of kind KindAllObjects the selection, and a press on empty space
  // keeps it selected.
  const int32_t all = E().Selection.group;
  ASSERT_EQ(E().Model.ObjectTable[all].Kind, KindAllObjects);
  SetMode(E(), ModeRotate);
  Drag(ButtonRight, EmptySpace, ClientPoint{EmptySpace.X + 8, EmptySpace.Y});
  EXPECT_EQ(E().Selection.group, all);
  // A right drag of 8 pixels turns both cubes 2 degrees about z, as in the right-button rotate
  // case: each B axis leans to x = -sin 2°.
  EXPECT_NEAR(Axis(first, 2).x, -Sin2, 1e-5);
  EXPECT_NEAR(Axis(second, 2).x, -Sin2, 1e-5);
}

// Holding a button still: a tick after no event draws nothing, yet every tick after a move
// redraws, and the window shows after every tick what it showed when each tick redrew.
struct HoldStillCase {
  int32_t mode;
  int32_t presentsPerRedraw;  // the viewport, and the dial where the mode's tick redraws it
};

class HoldStill : public EditingTest, public ::testing::WithParamInterface<HoldStillCase> {};

TEST_P(HoldStill, TicksWithoutEventsDrawNothingAndTheWindowMatchesRedrawingEveryTick) {
  const HoldStillCase c = GetParam();
  // A second editor whose ticks are followed by the redraw every tick used to make.
  ScriptedPlatform everyTickPlatform;
  Editor everyTick(everyTickPlatform);
  everyTick.Create();
  // Both editors get the same two inserts and the same mode, so their pictures can be compared
  // tick by tick.
  for (Editor* e : {&E(), &everyTick}) {
    e->Command(1300);
    e->Command(1500);
    SetMode(*e, c.mode);
  }
  const ClientPoint at = PointOn(E().Selection.group);
  auto tick = [&] {
    E().Timer(DragTimer);
    everyTick.Timer(DragTimer);
    RedrawView(everyTick);
    // Rotate and Position Light ticks also redraw the dial, so the reference redraws it too.
    if (c.mode == ModeRotate || c.mode == ModePositionLight) RedrawDial(everyTick);
    ASSERT_EQ(ClientPicture(E()).Bytes, ClientPicture(everyTick).Bytes);
  };
  auto holdStill = [&](int32_t ticks, int32_t redraws) {
    const int32_t before = platform.PresentCount;
    for (int32_t k = 0; k < ticks; ++k) tick();
    // Only E()'s presents are counted: with Rotate's 2 per redraw, one redraw over 40 ticks must
    // add exactly 2.
    EXPECT_EQ(platform.PresentCount - before, redraws * c.presentsPerRedraw);
  };
  for (Editor* e : {&E(), &everyTick}) e->MouseDown(ButtonLeft, at.X, at.Y);
  ASSERT_TRUE(platform.TimerRunning(DragTimer));
  holdStill(40, 1);  // the press changed the selection: the first tick shows it
  for (Editor* e : {&E(), &everyTick}) e->MouseMove(at.X + 6, at.Y + 3, MK_LBUTTON);
  holdStill(40, 1);
  for (Editor* e : {&E(), &everyTick}) e->MouseMove(at.X + 2, at.Y - 4, MK_LBUTTON);
  for (Editor* e : {&E(), &everyTick}) e->MouseMove(at.X - 5, at.Y - 9, MK_LBUTTON);
  holdStill(40, 1);  // two moves between ticks: one redraw, as the timer always paced them
  for (Editor* e : {&E(), &everyTick}) e->MouseUp(ButtonLeft, at.X - 5, at.Y - 9, 0);
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
  EXPECT_EQ(ClientPicture(E()).Bytes, ClientPicture(everyTick).Bytes);
  // The polygon tables, from entry 1 for PolygonCount records, must match byte for byte, so the
  // drag's edits agree as well as the pictures.
  EXPECT_EQ(std::memcmp(&E().Model.PolygonTable[1], &everyTick.Model.PolygonTable[1],
                        sizeof(MeshPolygon) * static_cast<size_t>(E().Model.PolygonCount)),
            0);
}

// The 2 for Rotate and Position Light counts the dial's present as well as the viewport's.
INSTANTIATE_TEST_SUITE_P(Modes, HoldStill,
                         ::testing::Values(HoldStillCase{ModeSelect, 1}, HoldStillCase{ModeRotate, 2},
                                           HoldStillCase{ModeScale, 1},
                                           HoldStillCase{ModePositionLight, 2}));
