// Making things to size: the Object Properties dialog, Snap to Grid in the gestures and the dial,
// and the readout line.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/context_menu.h"
#include "app/properties.h"
#include "app/readout.h"
#include "app/snapping.h"
#include "editing_fixtures.h"
#include "render/view.h"

namespace {

// What AngleBetween resolves near 0: float acos of a cosine within an ulp of 1 (0.03 degrees).
constexpr float Resolution = 0.05f;

bool IsMultipleOf(float value, float step) {
  const double q = static_cast<double>(value) / step;
  return std::fabs(q - std::round(q)) < 1e-4;
}

PropertiesValues Values(std::array<float, 3> p, std::array<float, 3> size, std::array<float, 3> a) {
  PropertiesValues v;
  for (int k = 0; k < 3; ++k) {
    v.Position[k] = p[k];
    v.Size[k] = size[k];
    v.Angles[k] = a[k];
  }
  return v;
}

// Every vertex position of the scene, to compare two runs bit for bit.
std::vector<float> Positions(const Scene& s) {
  std::vector<float> out;
  for (int32_t v = 1; v <= s.VertexCount; ++v)
    out.insert(out.end(), s.VertexTable[v].Position, s.VertexTable[v].Position + 3);
  return out;
}

}  // namespace

class MakeToSizeTest : public EditingTest {
 protected:
  // Turns the view by a middle drag and zooms it two notches in at the viewport centre.
  void TurnAndZoomTheView() {
    E().MouseDown(ButtonMiddle, 300, 200);
    E().MouseMove(340, 180, MK_MBUTTON);
    E().MouseUp(ButtonMiddle, 340, 180, 0);
    E().MouseWheel(2, 355, 206.5f);
    ASSERT_FALSE(E().View.Camera.Transform.Home);
    ASSERT_NEAR(E().View.Camera.Transform.Zoom, 1.21f, 1e-4);
  }

  // A drag in n moves of (dx, dy) each with the key-state word `keys`.
  void DragSteps(int32_t button, ClientPoint from, int32_t n, int32_t dx, int32_t dy, uint32_t keys) {
    E().MouseDown(button, static_cast<float>(from.X), static_cast<float>(from.Y));
    for (int32_t i = 1; i <= n; ++i)
      E().MouseMove(static_cast<float>(from.X + i * dx), static_cast<float>(from.Y + i * dy), keys);
    E().MouseUp(button, static_cast<float>(from.X + n * dx), static_cast<float>(from.Y + n * dy), 0);
  }

  void SnapOn() {
    E().Command(CmdSnapToGrid);
    ASSERT_EQ(E().SnapToGrid, 1);
  }
};

// [SECTION] Snap to Grid

TEST_F(MakeToSizeTest, SnapToGridIsOffAtStartAndTheItemTogglesItsCheck) {
  EXPECT_EQ(E().SnapToGrid, 0);
  EXPECT_EQ(platform.MenuChecked.count(CmdSnapToGrid), 0u);  // never checked at start-up
  E().Command(CmdSnapToGrid);
  EXPECT_EQ(E().SnapToGrid, 1);
  EXPECT_TRUE(platform.MenuChecked[CmdSnapToGrid]);
  E().Command(CmdSnapToGrid);
  EXPECT_EQ(E().SnapToGrid, 0);
  EXPECT_FALSE(platform.MenuChecked[CmdSnapToGrid]);
}

struct TranslateSnapCase {
  const char* name;
  uint32_t keys;
  int32_t dx, dy;
  float x, y;  // the pivot after the drag; it starts at (75, 206.5, 0)
};

class TranslateSnap : public MakeToSizeTest,
                      public ::testing::WithParamInterface<TranslateSnapCase> {};

TEST_P(TranslateSnap, LeftDragPutsThePivotOnTheGridOfTheMovedAxes) {
  const TranslateSnapCase& c = GetParam();
  const int32_t cube = InsertCube();
  SnapOn();
  SetMode(E(), ModeTranslate);
  DragSteps(ButtonLeft, PointOn(cube), 1, c.dx, c.dy, MK_LBUTTON | c.keys);
  EXPECT_FLOAT_EQ(Centre(cube).x, c.x);
  EXPECT_FLOAT_EQ(Centre(cube).y, c.y);
  EXPECT_FLOAT_EQ(Centre(cube).z, 0.0f);  // not moved in depth: stays where it was
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoPosition);
  E().Command(CmdUndo);
  EXPECT_FLOAT_EQ(Centre(cube).x, 75.0f);
  EXPECT_FLOAT_EQ(Centre(cube).y, 206.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateSnap,
    ::testing::Values(TranslateSnapCase{"Tens", 0, 13, 4, 90, 200},
                      TranslateSnapCase{"TensBackwards", 0, -19, -12, 60, 220},
                      TranslateSnapCase{"AnUnmovedAxisStaysOffTheGrid", 0, 2, 0, 80, 206.5f},
                      TranslateSnapCase{"ShiftTakesUnits", MK_SHIFT, 13, 4, 88, 203}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakeToSizeTest, SmallMovesAddUpToAStepInsteadOfBeingLost) {
  const int32_t cube = InsertCube();
  SnapOn();
  SetMode(E(), ModeTranslate);
  // Twelve moves of one pixel: each alone is far below a step, together they pass 85.
  DragSteps(ButtonLeft, PointOn(cube), 12, 1, 0, MK_LBUTTON);
  EXPECT_FLOAT_EQ(Centre(cube).x, 90.0f);
}

TEST_F(MakeToSizeTest, TranslateInATurnedAndZoomedViewSnapsInWorldUnits) {
  const int32_t cube = InsertCube();
  TurnAndZoomTheView();
  SnapOn();
  SetMode(E(), ModeTranslate);
  const Vec4 start = Centre(cube);
  const ClientPoint at = PointOn(cube);
  DragSteps(ButtonLeft, at, 3, 11, -7, MK_LBUTTON);
  // Where the unsnapped drag would have put it: the screen movement in world units.
  const float onScreen[3] = {33.0f, 21.0f, 0.0f};
  float move[3];
  WorldMovement(E().View.Camera.Transform, onScreen, move);
  const float ideal[3] = {start.x + move[0], start.y + move[1], start.z + move[2]};
  const float got[3] = {Centre(cube).x, Centre(cube).y, Centre(cube).z};
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(move[k], 0.0f) << "the turned view moves along every world axis";
    EXPECT_TRUE(IsMultipleOf(got[k], 10.0f)) << k << ": " << got[k];
    EXPECT_LE(std::fabs(got[k] - ideal[k]), 5.0f + 1e-3f) << k;
  }
}

TEST_F(MakeToSizeTest, RotateTurnsInWholeStepsOnlyOnceAStepIsReached) {
  const int32_t cube = InsertCube();
  SnapOn();
  SetMode(E(), ModeRotate);
  const ClientPoint at = PointOn(cube);
  const Vec4 b0 = Axis(cube, 2);
  // Right drag: dx / 4 degrees about the view direction; 56 pixels are 14 degrees.
  E().MouseDown(ButtonRight, at.X, at.Y);
  E().MouseMove(at.X + 56, at.Y, MK_RBUTTON);
  EXPECT_EQ(Axis(cube, 2).x, b0.x);
  EXPECT_EQ(Axis(cube, 2).y, b0.y);
  EXPECT_NE(E().ReadoutText.find("Turned 0\u00b0"), std::string::npos) << E().ReadoutText;
  E().MouseMove(at.X + 64, at.Y, MK_RBUTTON);  // 16 degrees: one step
  EXPECT_NEAR(AngleBetween(b0, Axis(cube, 2)), 15.0f, 1e-3);
  EXPECT_NE(E().ReadoutText.find("Turned 15\u00b0"), std::string::npos) << E().ReadoutText;
  E().MouseMove(at.X + 64 + 120, at.Y, MK_RBUTTON);  // 46 degrees in all: three steps
  EXPECT_NEAR(AngleBetween(b0, Axis(cube, 2)), 45.0f, 1e-3);
  // Shift: single degrees (2 more pixels make 46.5, the pending 1.5 give one more degree).
  E().MouseMove(at.X + 64 + 122, at.Y, MK_RBUTTON | MK_SHIFT);
  EXPECT_NEAR(AngleBetween(b0, Axis(cube, 2)), 46.0f, 1e-3);
  E().MouseUp(ButtonRight, at.X + 186, at.Y, 0);
  // The gizmo turned with it, and one undo takes the whole turn back.
  EXPECT_NEAR(AngleBetween(Axis(1, 2), Axis(cube, 2)), 0.0f, Resolution);
  E().Command(CmdUndo);
  EXPECT_NEAR(AngleBetween(b0, Axis(cube, 2)), 0.0f, Resolution);
}

TEST_F(MakeToSizeTest, RotateInATurnedViewTurnsByWholeStepsAboutTheScreenAxis) {
  const int32_t cube = InsertCube();
  TurnAndZoomTheView();
  SnapOn();
  SetMode(E(), ModeRotate);
  const Vec4 b0 = Axis(cube, 2), c0 = Axis(cube, 3);
  DragSteps(ButtonLeft, PointOn(cube), 4, 9, 5, MK_LBUTTON);  // sqrt(36^2 + 20^2) / 4 = 10.3
  EXPECT_NEAR(AngleBetween(b0, Axis(cube, 2)) + AngleBetween(c0, Axis(cube, 3)), 0.0f, 1e-3);
  DragSteps(ButtonLeft, PointOn(cube), 8, 9, 5, MK_LBUTTON);  // 20.6 degrees: one step
  // A turn of 15 degrees about one axis moves no axis by more than 15 and some by exactly 15
  // unless the axis is the turning line itself.
  const float b = AngleBetween(b0, Axis(cube, 2)), c = AngleBetween(c0, Axis(cube, 3));
  const Vec4 a0 = {0, b0.y * c0.z - b0.z * c0.y, b0.z * c0.x - b0.x * c0.z, b0.x * c0.y - b0.y * c0.x};
  const float a = AngleBetween(a0, Axis(cube, 1));
  EXPECT_LE(std::fmax(a, std::fmax(b, c)), 15.0f + 1e-2f);
  // The trace of the turn's matrix is 1 + 2 cos(angle).
  const Vec4 a1 = Axis(cube, 1), b1 = Axis(cube, 2), c1 = Axis(cube, 3);
  const float trace = a0.x * a1.x + a0.y * a1.y + a0.z * a1.z + b0.x * b1.x + b0.y * b1.y +
                      b0.z * b1.z + c0.x * c1.x + c0.y * c1.y + c0.z * c1.z;
  EXPECT_NEAR((trace - 1.0f) / 2.0f, std::cos(15.0f * DegreesToRadians), 1e-4);
}

TEST_F(MakeToSizeTest, UniformScaleMakesTheLargestSizeWholeInAZoomedView) {
  const int32_t cube = InsertCube();
  TurnAndZoomTheView();
  SnapOn();
  SetMode(E(), ModeScale);
  // 7 pixels are 5.79 units; the extent 101 (size 100) grows to 106.79: size 105.73.
  DragSteps(ButtonLeft, PointOn(cube), 1, 7, 0, MK_LBUTTON);
  std::array<float, 3> size = OwnSizes(E().Model, cube);
  EXPECT_NEAR(size[0], 106.0f, 2e-3);
  EXPECT_NEAR(size[1], 106.0f, 2e-3);
  EXPECT_NEAR(size[2], 106.0f, 2e-3);
  // Again with Shift: extent 107 to 112.79, size 106 to 111.73, in tenths 111.7.
  DragSteps(ButtonLeft, PointOn(cube), 1, 7, 0, MK_LBUTTON | MK_SHIFT);
  size = OwnSizes(E().Model, cube);
  EXPECT_NEAR(size[0], 111.7f, 2e-3);
  EXPECT_NEAR(size[2], 111.7f, 2e-3);
}

TEST_F(MakeToSizeTest, ScreenScaleInATurnedViewMakesTheScreenSizesWhole) {
  const int32_t cube = InsertCube();
  TurnAndZoomTheView();
  SnapOn();
  SetMode(E(), ModeScale);
  const ViewTransform& t = E().View.Camera.Transform;
  const std::array<float, 3> before = ScreenExtents(E().Model, cube, t);
  DragSteps(ButtonRight, PointOn(cube), 2, 9, -4, MK_RBUTTON);
  const std::array<float, 3> after = ScreenExtents(E().Model, cube, t);
  for (int k = 0; k < 2; ++k) {
    const float size = (after[k] - 1.0f) / t.Zoom;  // world units along the screen's axis
    EXPECT_TRUE(IsMultipleOf(size, 1.0f)) << k << ": " << size;
    EXPECT_GT(after[k], before[k]) << k;  // right and up both grow
  }
  E().Command(CmdUndo);
  const std::array<float, 3> undone = ScreenExtents(E().Model, cube, t);
  // The scale undo restores the extents (sizes plus 1) by their ratio: near, not exact.
  EXPECT_NEAR(undone[0], before[0], 0.01f * before[0]);
  EXPECT_NEAR(undone[1], before[1], 0.01f * before[1]);
}

TEST_F(MakeToSizeTest, DialArrowMovesInStepsAlongTheAxisAndRingTurnsInSteps) {
  const int32_t cube = InsertCube();
  SnapOn();
  const Vec4 start = Centre(cube);
  const ClientPoint arrow = DialPointOn(7);  // an arrow head of axis A
  DragSteps(ButtonLeft, arrow, 3, 5, 0, MK_LBUTTON);
  const Vec4 moved = Centre(cube);
  const float distance = std::sqrt((moved.x - start.x) * (moved.x - start.x) +
                                   (moved.y - start.y) * (moved.y - start.y) +
                                   (moved.z - start.z) * (moved.z - start.z));
  EXPECT_GT(distance, 0.0f);
  EXPECT_TRUE(IsMultipleOf(distance, 10.0f)) << distance;
  // The ring of axis A: twenty ticks at one degree each make one step of 15, not 20.
  const Vec4 b0 = Axis(cube, 2);
  const ClientPoint ring = DialPointOn(2);
  E().MouseDown(ButtonLeft, ring.X, ring.Y);
  Ticks(20);
  EXPECT_NEAR(AngleBetween(b0, Axis(cube, 2)), 15.0f, 1e-2);
  EXPECT_NE(E().ReadoutText.find("Turned 15\u00b0"), std::string::npos) << E().ReadoutText;
  EXPECT_NE(E().ReadoutText.find("Grid 15\u00b0"), std::string::npos) << E().ReadoutText;
  E().MouseUp(ButtonLeft, ring.X, ring.Y, 0);
}

// The same gestures with Snap to Grid never used and with it turned on and off again: every
// vertex ends in the same place, bit for bit.
TEST_F(MakeToSizeTest, GesturesAreUnchangedWhenSnapIsOff) {
  std::vector<float> runs[2];
  for (int run = 0; run < 2; ++run) {
    editor = std::make_unique<Editor>(platform);  // a fresh start for each run
    editor->Create();
    const int32_t cube = InsertCube();
    if (run == 1) {
      E().Command(CmdSnapToGrid);
      E().Command(CmdSnapToGrid);
    }
    SetMode(E(), ModeTranslate);
    DragSteps(ButtonLeft, PointOn(cube), 3, 3, -2, MK_LBUTTON);
    SetMode(E(), ModeRotate);
    DragSteps(ButtonLeft, PointOn(cube), 3, 5, 2, MK_LBUTTON);
    SetMode(E(), ModeScale);
    DragSteps(ButtonLeft, PointOn(cube), 2, 4, 0, MK_LBUTTON);
    DragSteps(ButtonRight, PointOn(cube), 2, 3, 3, MK_RBUTTON | MK_SHIFT);
    DragSteps(ButtonLeft, DialPointOn(8), 2, 0, 4, MK_LBUTTON);
    runs[run] = Positions(E().Model);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  EXPECT_EQ(0, std::memcmp(runs[0].data(), runs[1].data(), runs[0].size() * sizeof(float)));
}

// [SECTION] Object Properties

TEST_F(MakeToSizeTest, PropertiesIsTheLastItemOfBothContextMenuForms) {
  EXPECT_EQ(ContextMenuItems(0).back().Id, CmdProperties);
  EXPECT_EQ(ContextMenuItems(0).back().Text, "Properties...");
  EXPECT_TRUE(ContextMenuItems(0)[ContextMenuItems(0).size() - 2].Separator);
  EXPECT_EQ(ContextMenuItems(1).back().Id, CmdProperties);
  EXPECT_TRUE(ContextMenuItems(1)[ContextMenuItems(1).size() - 2].Separator);
}

TEST_F(MakeToSizeTest, TheDialogOpensWithThePivotOwnSizesAndAngles) {
  const int32_t cube = InsertCube();
  E().Command(CmdSideView);  // axis B up, axis C along x: a turn of -90 about y
  platform.PropertiesAnswers.push_back(std::nullopt);
  E().Command(CmdProperties);
  ASSERT_EQ(platform.PropertiesDialogs.size(), 1u);
  const PropertiesValues& shown = platform.PropertiesDialogs[0];
  EXPECT_FLOAT_EQ(shown.Position[0], 75.0f);
  EXPECT_FLOAT_EQ(shown.Position[1], 206.5f);
  EXPECT_FLOAT_EQ(shown.Position[2], 0.0f);
  for (float s : shown.Size) EXPECT_NEAR(s, 100.0f, 1e-3);
  EXPECT_NEAR(shown.Angles[0], 0.0f, 1e-3);
  EXPECT_NEAR(shown.Angles[1], 90.0f, 1e-3);
  EXPECT_NEAR(shown.Angles[2], 0.0f, 1e-3);
  EXPECT_EQ(E().Selection.group, cube);
}

TEST_F(MakeToSizeTest, CancelChangesNothing) {
  const int32_t cube = InsertCube();
  const std::vector<float> before = Positions(E().Model);
  platform.PropertiesAnswers.push_back(std::nullopt);
  E().Command(CmdProperties);
  EXPECT_EQ(Positions(E().Model), before);
  EXPECT_FALSE(E().UndoEnabled);
  EXPECT_EQ(E().Selection.group, cube);
}

struct ApplyCase {
  const char* name;
  PropertiesValues typed;
  int32_t undoKind;
};

class ApplyProperties_ : public MakeToSizeTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyProperties_, OkAppliesTheValuesAsOneStepThatUndoTakesBack) {
  const ApplyCase& c = GetParam();
  const int32_t cube = InsertCube();
  E().Modified = 0;
  const std::vector<float> before = Positions(E().Model);
  platform.PropertiesAnswers.push_back(c.typed);
  E().Command(CmdProperties);
  const PropertiesValues now = ReadProperties(E().Model, cube);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(now.Position[k], c.typed.Position[k], 1e-3) << k;
    EXPECT_NEAR(now.Size[k], c.typed.Size[k], 2e-3) << k;
  }
  Vec4 b, cc;
  FrameOfAngles(c.typed.Angles, b, cc);
  EXPECT_NEAR(AngleBetween(b, Axis(cube, 2)), 0.0f, Resolution);
  EXPECT_NEAR(AngleBetween(cc, Axis(cube, 3)), 0.0f, Resolution);
  EXPECT_NEAR(AngleBetween(b, Axis(1, 2)), 0.0f, Resolution);  // the gizmo follows
  EXPECT_EQ(E().UndoRecord.UndoKind, c.undoKind);
  EXPECT_TRUE(E().UndoEnabled);
  EXPECT_EQ(E().Modified, 1);
  E().Command(CmdUndo);
  const std::vector<float> after = Positions(E().Model);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], before[i], 2e-2) << i;
  EXPECT_NEAR(AngleBetween(Axis(cube, 2), Vec4{0, 0, 1, 0}), 0.0f, Resolution);
  EXPECT_FALSE(E().UndoEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyProperties_,
    ::testing::Values(
        ApplyCase{"MoveOnly", Values({10, -20, 30.5f}, {100, 100, 100}, {0, 0, 0}), UndoPosition},
        ApplyCase{"SizeOnly", Values({75, 206.5f, 0}, {40, 20, 10}, {0, 0, 0}), UndoScale},
        ApplyCase{"TurnOnly", Values({75, 206.5f, 0}, {100, 100, 100}, {30, 0, 45}),
                  UndoOrientation},
        ApplyCase{"All", Values({-100, 50, 25}, {40, 20, 10}, {10, 20, 30}), UndoProperties},
        ApplyCase{"MoveAndTurn", Values({0, 0, 0}, {100, 100, 100}, {0, -90, 0}), UndoProperties}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakeToSizeTest, UnchangedValuesChangeNothingAndRecordNothing) {
  const int32_t cube = InsertCube();
  const std::vector<float> before = Positions(E().Model);
  platform.PropertiesAnswers.push_back(ReadProperties(E().Model, cube));
  E().Command(CmdProperties);
  EXPECT_EQ(Positions(E().Model), before);
  EXPECT_FALSE(E().UndoEnabled);
}

struct RefusalCase {
  const char* name;
  PropertiesValues typed;
};

class RefusedProperties : public MakeToSizeTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedProperties, TheDialogRefusesAndTheNextValuesAreTaken) {
  const int32_t cube = InsertCube();
  const std::vector<float> before = Positions(E().Model);
  platform.PropertiesAnswers.push_back(GetParam().typed);
  E().Command(CmdProperties);  // refused, then no more answers: cancelled
  EXPECT_EQ(Positions(E().Model), before);
  EXPECT_FALSE(E().UndoEnabled);
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Caption, PropertiesCaption);
  EXPECT_EQ(platform.Messages[0].Icon, IconWarning);
  EXPECT_FALSE(platform.Messages[0].Text.empty());
  // Refused, then typed again: the second values are applied.
  platform.PropertiesAnswers.push_back(GetParam().typed);
  platform.PropertiesAnswers.push_back(Values({1, 2, 3}, {100, 100, 100}, {0, 0, 0}));
  E().Command(CmdProperties);
  EXPECT_FLOAT_EQ(Centre(cube).x, 1.0f);
  EXPECT_EQ(platform.Messages.size(), 2u);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedProperties,
    ::testing::Values(
        RefusalCase{"PositionBeyondTheRange", Values({2e9f, 0, 0}, {100, 100, 100}, {0, 0, 0})},
        RefusalCase{"NotANumber", Values({NaN, 0, 0}, {100, 100, 100}, {0, 0, 0})},
        RefusalCase{"InfiniteSize", Values({0, 0, 0}, {Inf, 100, 100}, {0, 0, 0})},
        RefusalCase{"ZeroSize", Values({0, 0, 0}, {0, 100, 100}, {0, 0, 0})},
        RefusalCase{"NegativeSize", Values({0, 0, 0}, {100, -5, 100}, {0, 0, 0})},
        RefusalCase{"AngleBeyondATurn", Values({0, 0, 0}, {100, 100, 100}, {0, 400, 0})},
        // Each value is in range, but the far faces would lie beyond it.
        RefusalCase{"GeometryBeyondTheRange", Values({9e8f, 0, 0}, {4e8f, 100, 100}, {0, 0, 0})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakeToSizeTest, AFlatObjectKeepsItsZeroSize) {
  // A flat square (no factor can give a solid a size of 0, so it is built).
  Scene& s = E().Model;
  ASSERT_NE(BeginObject(s, KindMesh, 0), 0);
  AddVertex(s, 0, 0, 0);
  AddVertex(s, 10, 0, 0);
  AddVertex(s, 10, 10, 0);
  AddVertex(s, 0, 10, 0);
  AddPolygon(s, 1, 2, 3, 4, 0, 1);
  EndObject(s, KindMesh, 0);
  const int32_t flat = s.ObjectCount;
  E().Selection = SelectionRecord{flat, 0, flat, KindMesh};
  const PropertiesValues now = ReadProperties(s, flat);
  EXPECT_EQ(now.Size[2], 0.0f);
  PropertiesValues thick = now;
  thick.Size[2] = 5;
  EXPECT_FALSE(PropertiesRefusal(s, flat, thick).empty());
  PropertiesValues wider = now;
  wider.Size[0] = 20;
  EXPECT_TRUE(PropertiesRefusal(s, flat, wider).empty());
}

TEST_F(MakeToSizeTest, SelectAllMovesAndSizesEverythingAsAWhole) {
  const int32_t first = InsertCube();
  const int32_t second = InsertCube();
  PropertiesValues v;
  platform.PropertiesAnswers.push_back(std::nullopt);
  E().Command(CmdSelectAll);
  E().Command(CmdProperties);
  ASSERT_EQ(platform.PropertiesDialogs.size(), 1u);
  v = platform.PropertiesDialogs[0];
  const Vec4 a = Centre(first), b = Centre(second);
  v.Position[0] += 100;
  v.Size[0] *= 2;  // doubles the whole: members and the distances between them
  platform.PropertiesAnswers.push_back(v);
  E().Command(CmdProperties);
  const float pivot = platform.PropertiesDialogs[0].Position[0];
  EXPECT_NEAR(Centre(first).x, pivot + 100 + 2 * (a.x - pivot), 1e-2);
  EXPECT_NEAR(Centre(second).x, pivot + 100 + 2 * (b.x - pivot), 1e-2);
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoProperties);
  E().Command(CmdUndo);
  EXPECT_NEAR(Centre(first).x, a.x, 1e-2);
  EXPECT_NEAR(Centre(second).x, b.x, 1e-2);
}

struct AnglesCase {
  float x, y, z;
};

class FrameAngles : public ::testing::TestWithParam<AnglesCase> {};

TEST_P(FrameAngles, AnglesOfTheirFrameComeBack) {
  const float in[3] = {GetParam().x, GetParam().y, GetParam().z};
  Vec4 b, c;
  FrameOfAngles(in, b, c);
  float out[3];
  AnglesOfFrame(b, c, out);
  Vec4 b2, c2;
  FrameOfAngles(out, b2, c2);
  EXPECT_NEAR(AngleBetween(b, b2), 0.0f, Resolution);
  EXPECT_NEAR(AngleBetween(c, c2), 0.0f, Resolution);
  if (std::fabs(in[1]) < 89.0f) {  // away from straight up or down the angles themselves return
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], in[k], 1e-3) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameAngles,
                         ::testing::Values(AnglesCase{0, 0, 0}, AnglesCase{30, 0, 0},
                                           AnglesCase{0, 45, 0}, AnglesCase{0, 0, -60},
                                           AnglesCase{10, 20, 30}, AnglesCase{-170, 80, 170},
                                           AnglesCase{25, 90, 0}, AnglesCase{0, -90, 40}));

TEST(FrameAnglesTurn, AboutXThenYThenZ) {
  // 90 about x takes B = y to z; then 90 about z takes x-axis things round: B stays z.
  const float a[3] = {90, 0, 90};
  Vec4 b, c;
  FrameOfAngles(a, b, c);
  EXPECT_NEAR(b.z, 1.0f, 1e-6);
  // C = z goes to -y about x, then -y goes to +x about z.
  EXPECT_NEAR(c.x, 1.0f, 1e-6);
}

// [SECTION] The readout

TEST_F(MakeToSizeTest, ReadoutShowsThePivotAndSizesOfTheCurrentObject) {
  EXPECT_EQ(platform.Readout, "");
  InsertCube();
  EXPECT_EQ(platform.Readout, "Position 75, 206.5, 0 | Size 100 \u00d7 100 \u00d7 100");
  EXPECT_EQ(E().ReadoutText, platform.Readout);
  E().MouseDown(ButtonLeft, 600, 20);  // empty space: nothing selected
  E().MouseUp(ButtonLeft, 600, 20, 0);
  EXPECT_EQ(platform.Readout, "");
}

TEST_F(MakeToSizeTest, ReadoutFollowsADragAndShowsTheGridStep) {
  const int32_t cube = InsertCube();
  SnapOn();
  EXPECT_EQ(platform.Readout, "Position 75, 206.5, 0 | Size 100 \u00d7 100 \u00d7 100 | Grid 10");
  SetMode(E(), ModeTranslate);
  const ClientPoint at = PointOn(cube);
  E().MouseDown(ButtonLeft, at.X, at.Y);
  E().MouseMove(at.X + 13, at.Y, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(platform.Readout, "Position 88, 206.5, 0 | Size 100 \u00d7 100 \u00d7 100 | Grid 1");
  E().MouseUp(ButtonLeft, at.X + 13, at.Y, 0);
  SetMode(E(), ModeScale);
  E().Command(CmdSnapToGrid);
  E().Command(CmdSnapToGrid);
  EXPECT_NE(platform.Readout.find("Grid 1"), std::string::npos);
}

struct HintCase {
  int32_t command;
  const char* hint;
};

class ClickHints : public MakeToSizeTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(ClickHints, TheReadoutSaysWhatTheNextClickDoes) {
  InsertCube();
  E().Command(GetParam().command);
  EXPECT_EQ(platform.Readout.rfind(GetParam().hint, 0), 0u) << platform.Readout;
  E().Command(CmdDeselectAll);
  SetMode(E(), ModeSelect);
  E().Command(CmdDeselectAll);
  EXPECT_EQ(platform.Readout, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickHints,
    ::testing::Values(HintCase{CmdBooleanDifference, "Click operand B to subtract it from A"},
                      HintCase{CmdBooleanIntersection, "Click operand B to keep what A and B share"},
                      HintCase{CmdBooleanUnion, "Click operand B to join it to A"},
                      HintCase{CmdPaintPolygonFace, "Click a face to paint it"},
                      HintCase{CmdPickColor, "Click a face to take its colour"},
                      HintCase{CmdPositionLight, "Drag to move the light"}));

TEST_F(MakeToSizeTest, TheReadoutIsNeverDrawnIntoTheWindow) {
  InsertCube();
  const Image before = ClientPicture(E());
  const int32_t presents = platform.PresentCount;
  E().Command(CmdSnapToGrid);  // changes the readout only
  ASSERT_NE(platform.Readout.find("Grid"), std::string::npos);
  EXPECT_EQ(platform.PresentCount, presents);
  EXPECT_TRUE(ClientPicture(E()).Bytes == before.Bytes);
}

TEST(FormatUnits, TwoDecimalsAtMostAndNoNegativeZero) {
  EXPECT_EQ(FormatUnits(75.0f), "75");
  EXPECT_EQ(FormatUnits(206.5f), "206.5");
  EXPECT_EQ(FormatUnits(0.126f), "0.13");
  EXPECT_EQ(FormatUnits(-0.001f), "0");
  EXPECT_EQ(FormatUnits(-12.25f), "-12.25");
  EXPECT_EQ(FormatUnits(1e9f), "1000000000");
}
