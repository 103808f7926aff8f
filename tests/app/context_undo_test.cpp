// The viewport context menu, its commands with their preconditions and Undo greying, and Undo of
// every kind.
#include <cstring>
#include <vector>

#include "app/context_menu.h"
#include "editing_fixtures.h"

namespace {

// Exact item lists the popup must receive, in order: the first for a single picked object, the
// second when everything is selected. Each is compared whole with a Popups entry, so any added,
// dropped or reordered item fails.
const std::vector<int32_t> OneObjectForm = {603, 604, 605, 608, 607, 600, 601, 602, 611};
const std::vector<int32_t> AllObjectsForm = {603, 604, 606, 609, 610, 608, 611};
// A client point that picks no object in the scenes these tests build, used wherever a press must
// hit nothing.
constexpr ClientPoint EmptySpace{600, 20};

// Gathers x, y and z of every vertex after the system vertices, from SystemVertexCount + 1 through
// VertexCount inclusive. With 10 system vertices and VertexCount 18, that is 8 vertices and 24
// floats. Tests compare two results with ==, which demands bit-identical floats rather than near
// ones.
std::vector<float> UserPositions(const Scene& s) {
  std::vector<float> out;
  for (int32_t v = s.SystemVertexCount + 1; v <= s.VertexCount; ++v)
    out.insert(out.end(), s.VertexTable[v].Position, s.VertexTable[v].Position + 3);
  return out;
}

}  // namespace

// A right press and release at one point on the cube opens exactly one popup, placed at the same
// client coordinates that were passed to Click.
TEST_F(EditingTest, ARightClickThatDoesNotMoveOpensTheOneObjectForm) {
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  Click(at.X, at.Y, ButtonRight);
  ASSERT_EQ(platform.Popups.size(), 1u);
  EXPECT_EQ(platform.Popups[0], OneObjectForm);
  EXPECT_EQ(platform.PopupPoints[0].X, at.X);
  EXPECT_EQ(platform.PopupPoints[0].Y, at.Y);
  // Spot checks of the item tables. In table 0, entry 0 is the colour command, entry 5 a separator
  // and entry 8 the Boolean union's second pick; entry 7 of table 1 is the front-view command.
  const std::vector<PopupItem> items = ContextMenuItems(0);
  EXPECT_EQ(items[0].Text, "Apply Current Color");
  EXPECT_TRUE(items[5].Separator);
  EXPECT_EQ(items[8].Text, "Boolean Union (A + B): Select Operand B");
  EXPECT_EQ(ContextMenuItems(1)[7].Text, "Set as Front View");
}

TEST_F(EditingTest, ARightClickThatMovesOnepixelOrHitsNothingOpensNoMenu) {
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  E().MouseDown(ButtonRight, at.X, at.Y);
  // The release lands one pixel right of the press, and that much movement already suppresses the
  // menu.
  E().MouseUp(ButtonRight, at.X + 1, at.Y, 0);
  // Nothing is under this point and not everything is selected, so no menu opens; the left click
  // afterwards shows the left button never opens one.
  Click(EmptySpace.X, EmptySpace.Y, ButtonRight);
  Click(at.X, at.Y, ButtonLeft);
  EXPECT_TRUE(platform.Popups.empty());
}

TEST_F(EditingTest, AfterSelectAllARightClickAnywhereOpensTheAllObjectsForm) {
  InsertCube();
  // With all selected, the all-objects form opens even though the press hits nothing, unlike the
  // empty-space click in the previous test.
  E().Command(CmdSelectAll);
  Click(EmptySpace.X, EmptySpace.Y, ButtonRight);
  ASSERT_EQ(platform.Popups.size(), 1u);
  EXPECT_EQ(platform.Popups[0], AllObjectsForm);
}

TEST_F(EditingTest, ThePopupChoiceArrivesAsACommandAfterTheRelease) {
  const int32_t cube = InsertCube();
  const int32_t objects = E().Model.ObjectCount;
  // The queued answer is taken by the next popup, and the command it names runs once the right
  // release has been handled.
  platform.PopupAnswers.push_back(CmdDuplicate);
  const ClientPoint at = PointOn(cube);
  Click(at.X, at.Y, ButtonRight);
  // The copy is appended, so it takes index objects + 1 and becomes the selection; translate mode
  // and its status text follow.
  EXPECT_EQ(E().Model.ObjectCount, objects + 1);
  EXPECT_EQ(E().Selection.group, objects + 1);
  EXPECT_EQ(E().InteractionMode, ModeTranslate);
  EXPECT_EQ(E().StatusText, "Translate");
  // The duplicate leaves no undo step and sets Modified to 1.
  EXPECT_FALSE(E().UndoEnabled);
  EXPECT_EQ(E().Modified, 1);
}

TEST_F(EditingTest, ApplyCurrentColourPaintsTheObjectAndGreysUndo) {
  const int32_t cube = InsertCube();
  // Front view first leaves an enabled undo step, so the later check shows the colour command
  // withdraws an existing step rather than merely not creating one.
  E().Command(CmdFrontView);
  ASSERT_TRUE(E().UndoEnabled);
  SetCurrentColour(E(), 1, 2, 3);
  E().Command(CmdApplyCurrentColor);
  const SceneObject& o = E().Model.ObjectTable[cube];
  // Every polygon from FirstPolygon to LastPolygon inclusive must carry the new colour.
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon; ++p)
    EXPECT_EQ(PolygonColour(E().Model, p), (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_FALSE(E().UndoEnabled);
}

TEST_F(EditingTest, DeleteAsksOnlyForAllObjectsAndAYesIsNeeded) {
  InsertCube();
  InsertCube();
  const int32_t objects = E().Model.ObjectCount;
  // Insert leaves the newest cube selected, so Delete removes just that object, asks nothing and
  // clears the selection.
  E().Command(CmdDelete);
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(E().Model.ObjectCount, objects - 1);
  EXPECT_EQ(E().Selection.group, 0);

  E().Command(CmdSelectAll);
  // With all selected, Delete asks first; the queued No must leave AllSelected set and the user
  // objects in place.
  platform.MessageAnswers.push_back(AnswerNo);
  E().Command(CmdDelete);
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Caption, "Confirm Deletion");
  EXPECT_EQ(E().AllSelected, 1);
  EXPECT_GT(E().Model.ObjectCount, E().Model.SystemObjectCount);

  platform.MessageAnswers.push_back(AnswerYes);
  // Only after a Yes does everything above the system objects go, clearing both the all-selected
  // flag and the selection.
  E().Command(CmdDelete);
  EXPECT_EQ(E().Model.ObjectCount, E().Model.SystemObjectCount);
  EXPECT_EQ(E().AllSelected, 0);
  EXPECT_EQ(E().Selection.group, 0);
}

TEST_F(EditingTest, CommandsWithoutASelectionDoNothing) {
  InsertCube();
  E().Command(CmdDeselectAll);
  const std::vector<float> before = UserPositions(E().Model);
  const int32_t objects = E().Model.ObjectCount;
  // Sends every integer id from CmdBooleanDifference through CmdTopView, so any command whose id
  // falls between them is covered. None may move a vertex, change the object count, leave Select
  // mode or show a message.
  for (int32_t id = CmdBooleanDifference; id <= CmdTopView; ++id) E().Command(id);
  EXPECT_EQ(UserPositions(E().Model), before);
  EXPECT_EQ(E().Model.ObjectCount, objects);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_TRUE(platform.Messages.empty());
}

// A view command with the directions its axes 2 and 3 must end in; b and c are compared by angle,
// so only direction matters.
struct FrameCase {
  int32_t command;
  Vec4 b, c;
};

// Lets googletest name a failing case by its command id.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << "command " << c.command; }

class ViewCommand : public EditingTest, public ::testing::WithParamInterface<FrameCase> {};

// The view commands turn object and gizmo to a standard frame; Undo turns both back.
TEST_P(ViewCommand, TurnsObjectAndGizmoAndCanBeUndone) {
  const FrameCase& f = GetParam();
  const int32_t cube = InsertCube();
  // Turns the cube off the standard frame and turns the gizmo to the same axes, so every command
  // has to move both.
  RotateObject(E().Model, cube, 30, 0, 1, 1, 0);
  TurnGizmo(E(), Axis(cube, 2), Axis(cube, 3));
  // Kept to check that one Undo brings both back to this frame from before the command.
  const Vec4 b0 = Axis(cube, 2), c0 = Axis(cube, 3);
  E().Command(f.command);
  // Object 1 is checked alongside the cube, and each failure message names which of the two
  // missed.
  for (int32_t o : {cube, 1}) {
    EXPECT_LT(AngleBetween(Axis(o, 2), f.b), 0.05f) << o;
    EXPECT_LT(AngleBetween(Axis(o, 3), f.c), 0.05f) << o;
  }
  EXPECT_TRUE(E().UndoEnabled);
  // One orientation step is recorded. Applying it restores both frames and greys Undo, so only
  // this single step can be taken back.
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoOrientation);
  E().Command(CmdUndo);
  for (int32_t o : {cube, 1}) {
    EXPECT_LT(AngleBetween(Axis(o, 2), b0), 0.05f) << o;
    EXPECT_LT(AngleBetween(Axis(o, 3), c0), 0.05f) << o;
  }
  EXPECT_FALSE(E().UndoEnabled);
}

// Front view and reset orientation expect the same frame. Side view keeps axis 2 but moves axis 3,
// and top view moves both.
INSTANTIATE_TEST_SUITE_P(Frames, ViewCommand,
                         ::testing::Values(FrameCase{CmdFrontView, {0, 0, 1, 0}, {0, 0, 0, 1}},
                                           FrameCase{CmdResetOrientation, {0, 0, 1, 0}, {0, 0, 0, 1}},
                                           FrameCase{CmdSideView, {0, 0, 1, 0}, {0, 1, 0, 0}},
                                           FrameCase{CmdTopView, {0, 0, 0, 1}, {0, 0, -1, 0}}));

TEST_F(EditingTest, SetAsFrontKeepsThePictureAndResetThenTurnsNothing) {
  const int32_t cube = InsertCube();
  // Front view squares the cube after this first turn; the second turn moves it off again before
  // Set as Front.
  RotateObject(E().Model, cube, 25, 0, 0, 0, 1);
  E().Command(CmdFrontView);
  RotateObject(E().Model, cube, 25, 0, 0, 0, 1);
  const std::vector<float> before = UserPositions(E().Model);
  // Set as Front adopts the current pose as the front frame. Vertices stay bit-identical while the
  // stored axes become exactly the standard ones, and no undo step remains.
  E().Command(CmdSetAsFront);
  EXPECT_EQ(UserPositions(E().Model), before);
  EXPECT_EQ(Axis(cube, 2).y, 1.0f);
  EXPECT_EQ(Axis(cube, 3).z, 1.0f);
  EXPECT_FALSE(E().UndoEnabled);
  // The pose already is the front frame now, so a reset moves no coordinate by more than 1e-3.
  E().Command(CmdResetOrientation);
  const std::vector<float> after = UserPositions(E().Model);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-3) << i;
}

TEST_F(EditingTest, BooleanCommandWaitsForOperandBAndRefusesTheSameObjectForADifference) {
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  const int32_t objects = E().Model.ObjectCount;
  // The selected cube becomes operand A, and the mode waits for a second pick with its own status
  // text.
  E().Command(CmdBooleanDifference);
  EXPECT_EQ(E().InteractionMode, ModeBooleanDifference);
  EXPECT_EQ(E().StatusText, "Difference");
  EXPECT_EQ(E().BooleanOperandA, cube);
  // Picking operand A again for a difference shows the operands message, returns to Select and
  // adds no object.
  Click(at.X, at.Y);
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Text, LoadString(StrBooleanOperands));
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_EQ(E().Model.ObjectCount, objects);

  E().Command(CmdBooleanIntersection);
  EXPECT_EQ(E().StatusText, "Intersection");
  const std::vector<float> before = UserPositions(E().Model);
  // For an intersection, the same pick adds no second message, yet it still moves no vertex and
  // returns to Select.
  Click(at.X, at.Y);
  EXPECT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_EQ(UserPositions(E().Model), before);
}

// A Boolean whose result would be empty says so and changes nothing.
TEST_F(EditingTest, AnEmptyBooleanIsToldAndChangesNothing) {
  const int32_t a = InsertCube();
  const int32_t b = InsertCube();
  // The cubes are 100 units across; the scale test below gets 200 x 100 x 100 from a factor of 2
  // in x. Moving b by 150 leaves a 50-unit gap, so the intersection is empty.
  TranslateObject(E().Model, b, 150, 0, 0);
  RedrawView(E());
  // Modified is kept too, so the test can show the refused Boolean does not mark the scene
  // changed.
  const int32_t objects = E().Model.ObjectCount, modified = E().Modified;
  const std::vector<float> before = UserPositions(E().Model);
  // Selects a directly, instead of by a pick, making it operand A.
  E().Selection = SelectionRecord{a, 0, a, KindMesh};
  E().Command(CmdBooleanIntersection);
  Click(PointOn(b).X, PointOn(b).Y);
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Text, BooleanEmptyMessage);
  EXPECT_EQ(E().Model.ObjectCount, objects);
  EXPECT_EQ(UserPositions(E().Model), before);
  EXPECT_EQ(E().Modified, modified);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_EQ(E().StatusText, "Select");
}

// A right press, or a left press on empty space, in a Boolean mode only picks: the mode waits on.
TEST_F(EditingTest, ABooleanModeWaitsThroughRightPressesAndPressesOnEmptySpace) {
  const int32_t a = InsertCube();
  const int32_t b = InsertCube();
  TranslateObject(E().Model, b, 150, 0, 0);
  RedrawView(E());
  E().Command(CmdBooleanUnion);
  // Inserting b selected it, so the command takes b as operand A.
  ASSERT_EQ(E().BooleanOperandA, b);
  const int32_t objects = E().Model.ObjectCount;
  const ClientPoint onA = PointOn(a);
  Click(onA.X, onA.Y, ButtonRight);  // the context menu opens and is dismissed
  // The right press still moves the selection to a, but the Boolean mode stays.
  EXPECT_EQ(E().Selection.group, a);
  EXPECT_EQ(E().InteractionMode, ModeBooleanUnion);
  Click(EmptySpace.X, EmptySpace.Y);
  // A left press on empty space clears the selection and leaves both the mode and operand A alone;
  // nothing is combined.
  EXPECT_EQ(E().Selection.group, 0);
  EXPECT_EQ(E().InteractionMode, ModeBooleanUnion);
  EXPECT_EQ(E().StatusText, "Union");
  EXPECT_EQ(E().Model.ObjectCount, objects);
  EXPECT_EQ(E().BooleanOperandA, b);
}

TEST_F(EditingTest, ABooleanWithOperandBReplacesBothOperandsWithTheResult) {
  const int32_t a = InsertCube();
  const int32_t b = InsertCube();
  // A 50-by-50 offset on 100-unit cubes leaves them overlapping, so the union is not empty.
  TranslateObject(E().Model, b, 50, 50, 0);
  RedrawView(E());
  E().Command(CmdFrontView);  // leaves a record that the Boolean must make unreachable
  E().Selection = SelectionRecord{a, 0, a, KindMesh};
  E().Command(CmdBooleanUnion);
  Click(PointOn(b).X, PointOn(b).Y);
  // Both operands are gone and one result object remains, at the last index and selected.
  EXPECT_EQ(E().Model.ObjectCount, E().Model.SystemObjectCount + 1);
  EXPECT_EQ(E().Selection.group, E().Model.ObjectCount);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_EQ(E().StatusText, "Select");
  EXPECT_FALSE(E().UndoEnabled);
  EXPECT_EQ(E().Modified, 1);
}

TEST_F(EditingTest, MovingTwiceAndUndoingOnceReturnsToWhereTheSecondDragBegan) {
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  // The first drag moves the cube 20 pixels right; middle records where the second drag starts.
  Drag(ButtonLeft, at, ClientPoint{at.X + 20, at.Y});
  const Vec4 middle = Centre(cube);
  Drag(ButtonLeft, ClientPoint{at.X + 20, at.Y}, ClientPoint{at.X + 20, at.Y + 30});
  // Only the latest move is kept: Undo returns to middle, not to the start, and greys itself,
  // while Modified stays 1.
  E().Command(CmdUndo);
  EXPECT_FLOAT_EQ(Centre(cube).x, middle.x);
  EXPECT_FLOAT_EQ(Centre(cube).y, middle.y);
  EXPECT_FALSE(E().UndoEnabled);
  EXPECT_EQ(E().Modified, 1);
}

TEST_F(EditingTest, ScaleThenRotateUndoTurnsBackAndKeepsTheNewSize) {
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  SetMode(E(), ModeScale);
  // A left drag in scale mode changes the size; the resulting x extent is what Undo of the later
  // turn must keep.
  Drag(ButtonLeft, at, ClientPoint{at.X + 40, at.Y});
  const float scaled = WorldExtents(E().Model, cube)[0];
  SetMode(E(), ModeRotate);
  const ClientPoint again = PointOn(cube);
  // A right drag in rotate mode turns the cube and replaces the scale step with an orientation
  // step.
  Drag(ButtonRight, again, ClientPoint{again.X + 60, again.Y});
  E().Command(CmdUndo);
  // Axis 2 is back to its unturned direction with no x part, while the x extent keeps the scaled
  // size within 1e-2.
  EXPECT_NEAR(Axis(cube, 2).x, 0.0f, 1e-5);
  EXPECT_NEAR(WorldExtents(E().Model, cube)[0], scaled, 1e-2);
}

TEST_F(EditingTest, LeftScaleOnATurnedObjectIsUndoneAlongItsOwnAxes) {
  const int32_t cube = InsertCube();
  ScaleObject(E().Model, cube, 2, 1, 1);  // 200 x 100 x 100
  RotateObject(E().Model, cube, 30, 0, 0, 0, 1);
  RedrawView(E());
  // Sizes measured along the cube's own turned axes rather than the world axes, for comparison
  // after the Undo.
  const std::array<float, 3> own = OwnExtents(E().Model, cube, Axis(cube, 2), Axis(cube, 3));
  SetMode(E(), ModeScale);
  const ClientPoint at = PointOn(cube);
  Drag(ButtonLeft, at, ClientPoint{at.X + 60, at.Y});
  E().Command(CmdUndo);
  const std::array<float, 3> back = OwnExtents(E().Model, cube, Axis(cube, 2), Axis(cube, 3));
  // Extents count one unit more than the size on both sides of the restoring ratio, so the size
  // comes back within a fraction of a unit.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], own[k], 0.5f) << k;
  // The expected direction is axis 2 after the 30-degree turn: components -0.5 and 0.8660254, that
  // is minus sin 30 and cos 30. So the Undo keeps the turn.
  EXPECT_NEAR(AngleBetween(Axis(cube, 2), Vec4{0, -0.5f, 0.8660254f, 0}), 0.0f, 0.05f);
}

// Undo of a left scale turns the object to its rest frame once, measures and scales it there and
// turns it back; any further round trip would move the vertices by its rounding.
TEST_F(EditingTest, LeftScaleUndoMeasuresAndScalesInOneVisitToTheRestFrame) {
  const int32_t cube = InsertCube();
  RotateObject(E().Model, cube, 30, 0, 1, 1, 0);
  RedrawView(E());
  SetMode(E(), ModeScale);
  const ClientPoint at = PointOn(cube);
  Drag(ButtonLeft, at, ClientPoint{at.X + 60, at.Y});
  // The drag recorded a scale step, whose first three saved values are read next.
  ASSERT_EQ(E().UndoRecord.UndoKind, UndoScale);

  // A copy on which the expected Undo is replayed by hand; the live scene is not touched until the
  // Undo command.
  Scene expected = E().Model;
  // Points into the undo record; all three values are used while building expected, before the
  // Undo runs.
  const float* saved = E().UndoRecord.UndoValueA;
  const Vec4 b = ObjectAxis(expected, cube, 2), c = ObjectAxis(expected, cube, 3);
  // Turns the copy to rest, with axis 2 along (0, 1, 0) and axis 3 along (0, 0, 1).
  AlignObjectAxis(expected, cube, 2, 0, 1, 0);
  AlignObjectAxis(expected, cube, 3, 0, 0, 1);
  const std::array<float, 3> now = WorldExtents(expected, cube);
  // A per-axis ratio of saved size to current size; for a side that grew from 100 to 160, that is
  // 100 / 160 = 0.625.
  ScaleObject(expected, cube, saved[0] / now[0], saved[1] / now[1], saved[2] / now[2]);
  // Turns back to the saved axes. The exact == comparison below then accepts no other sequence of
  // steps.
  AlignObjectAxis(expected, cube, 2, b.x, b.y, b.z);
  AlignObjectAxis(expected, cube, 3, c.x, c.y, c.z);

  E().Command(CmdUndo);
  EXPECT_EQ(UserPositions(E().Model), UserPositions(expected));
}

TEST_F(EditingTest, ALeftScaleOfAnObjectBelowTwoInEveryAxisRecordsButChangesNothing) {
  const int32_t cube = InsertCube();
  // A factor of 0.005 on every axis leaves the cube under 2 units in each.
  ScaleObject(E().Model, cube, 0.005f, 0.005f, 0.005f);  // extents 1.5
  RedrawView(E());
  E().Command(CmdSelectAll);  // too small to pick: the press takes the whole scene instead
  SetMode(E(), ModeScale);
  // Cleared so the final check shows the scale drag did not set it.
  E().Modified = 0;
  const std::vector<float> before = UserPositions(E().Model);
  Drag(ButtonLeft, EmptySpace, ClientPoint{EmptySpace.X + 40, EmptySpace.Y});
  // The press still records a scale step and enables Undo, though no vertex moves and Modified
  // stays 0.
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoScale);
  EXPECT_TRUE(E().UndoEnabled);
  EXPECT_EQ(UserPositions(E().Model), before);
  EXPECT_EQ(E().Modified, 0);
}

TEST_F(EditingTest, RightScaleIsUndoneAlongTheWorldAxes) {
  const int32_t cube = InsertCube();
  const std::array<float, 3> start = WorldExtents(E().Model, cube);
  SetMode(E(), ModeScale);
  const ClientPoint at = PointOn(cube);
  // A right drag in scale mode works along the world axes; this one goes 30 pixels right and 20
  // up.
  Drag(ButtonRight, at, ClientPoint{at.X + 30, at.Y - 20});
  E().Command(CmdUndo);
  const std::array<float, 3> back = WorldExtents(E().Model, cube);
  // x and y may come back within half a unit, while z is held to 1e-3.
  EXPECT_NEAR(back[0], start[0], 0.5f);
  EXPECT_NEAR(back[1], start[1], 0.5f);
  EXPECT_NEAR(back[2], start[2], 1e-3);
}

TEST_F(EditingTest, PaintingTwoPolygonsAndUndoingRestoresOnlyTheSecond) {
  const int32_t cube = InsertCube();
  RotateObject(E().Model, cube, 30, 0, 1, 1, 0);  // show three faces
  RedrawView(E());
  // In paint mode, each pick gives the polygon the current colour 9, 9, 9.
  SetCurrentColour(E(), 9, 9, 9);
  E().Command(CmdPaintPolygonFace);
  std::vector<int32_t> painted;
  const SceneObject& o = E().Model.ObjectTable[cube];
  // Tries polygons in order until two picks have landed on the polygon aimed at.
  for (int32_t p = o.FirstPolygon; p <= o.LastPolygon && painted.size() < 2; ++p) {
    // Click the centre of polygon p if it is drawn and picked there.
    const MeshPolygon& q = E().Model.PolygonTable[p];
    // Polygons not drawn now are skipped.
    if (q.Visible != 1) continue;
    // The click point is the average of the four corners' screen positions.
    float x = 0, y = 0;
    const int32_t v[4] = {q.V1, q.V2, q.V3, q.V4};
    for (int k = 0; k < 4; ++k) {
      x += E().Model.VertexTable[v[k]].ScreenX / 4.0f;
      y += E().Model.VertexTable[v[k]].ScreenY / 4.0f;
    }
    // Only x gets ViewportLeft added, turning a viewport coordinate into a client one; y is passed
    // unchanged.
    Click(x + ViewportLeft, y);
    // A pick that selects some other polygon is not counted.
    if (E().Selection.polygon == p) painted.push_back(p);
  }
  ASSERT_EQ(painted.size(), 2u);
  // Only the second paint is undone, back to the 255, 255, 255 of an unpainted face; the first
  // keeps 9, 9, 9.
  E().Command(CmdUndo);
  EXPECT_EQ(PolygonColour(E().Model, painted[0]), (std::array<int32_t, 3>{9, 9, 9}));
  EXPECT_EQ(PolygonColour(E().Model, painted[1]), (std::array<int32_t, 3>{255, 255, 255}));
}

TEST_F(EditingTest, AGreyedUndoIsNeverApplied) {
  const int32_t cube = InsertCube();
  const ClientPoint at = PointOn(cube);
  Drag(ButtonLeft, at, ClientPoint{at.X + 20, at.Y});
  // This Undo restores the start and greys Undo.
  E().Command(CmdUndo);
  const Vec4 undone = Centre(cube);
  // Moves the cube directly by 5 in x, which creates no undo step.
  TranslateObject(E().Model, cube, 5, 0, 0);
  E().Command(CmdUndo);  // greyed: a stray command changes nothing
  // The centre keeps the manual move, so the greyed Undo did not reapply the earlier step.
  EXPECT_FLOAT_EQ(Centre(cube).x, undone.x + 5);
}

// Regression: deleting operand A while a Boolean waits for operand B used to leave its index
// behind, so the next pick combined whichever object had moved down into that slot.
TEST_F(EditingTest, DeletingOperandAWhileABooleanWaitsCombinesNothing) {
  const int32_t a = InsertCube();
  // a sits at x -120, b at 0 and c at +150, so each can be picked on its own.
  TranslateObject(E().Model, a, -120, 0, 0);
  const int32_t b = InsertCube();
  const int32_t c = InsertCube();
  TranslateObject(E().Model, c, 150, 0, 0);
  RedrawView(E());
  const ClientPoint onB = PointOn(b);
  // Picking b selects it, and the Boolean command then takes it as operand A.
  Click(onB.X, onB.Y);
  E().Command(CmdBooleanDifference);
  ASSERT_EQ(E().BooleanOperandA, b);
  E().Command(CmdDelete);  // operand A goes; c moves down into its slot
  // Operand A is cleared to 0, rather than left pointing at the slot c now holds.
  EXPECT_EQ(E().BooleanOperandA, 0);
  const std::vector<float> before = UserPositions(E().Model);
  const int32_t objects = E().Model.ObjectCount;
  const ClientPoint onA = PointOn(a);
  // Clicking a while the mode waits must neither add an object nor move any vertex.
  Click(onA.X, onA.Y);
  EXPECT_EQ(E().Model.ObjectCount, objects);
  EXPECT_EQ(UserPositions(E().Model), before);
}
