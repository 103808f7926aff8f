/*
 * Drives a started editor through the scripted platform and checks what each user action leaves
 * behind: the start-up state, how presses, moves and releases are routed between the panel and the
 * viewport, the hover timer, menu commands and painting. Each test reads results in two places:
 * the editor's own fields through E(), and the platform's records of message boxes, dialogs,
 * timers, mouse capture and presents. A question the editor asks takes its answer from
 * platform.MessageAnswers, which a test fills before the command. Object counts are measured
 * against the start-up scene of 11 objects, 132 polygons and 182 vertices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/panel.h"
#include "app_fixtures.h"
#include "render/renderer.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace {

// Expects axis `which` (2 = B, 3 = C) of `object` to point along (x, y, z).
void ExpectAxis(const Editor& e, int32_t object, int32_t which, float x, float y, float z) {
  // Each component is compared within 1e-5, so rounding left by the turns that built the frame
  // still passes. On a failure, the streamed text names the object and the axis.
  const Vec4 a = ObjectAxis(e.Model, object, which);
  EXPECT_NEAR(a.x, x, 1e-5f) << "object " << object << " axis " << which;
  EXPECT_NEAR(a.y, y, 1e-5f) << "object " << object << " axis " << which;
  EXPECT_NEAR(a.z, z, 1e-5f) << "object " << object << " axis " << which;
}

}  // namespace

// [SECTION] Start-up

TEST_F(EditorTest, StartUpState) {
  // The start-up About box is recorded as true; the About command records false instead (see
  // HelpAndAbout).
  EXPECT_EQ(platform.AboutBoxes, std::vector<bool>{true});  // the splash, first of all
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_EQ(E().Modified, 0);
  EXPECT_EQ(E().View.RenderMode, RenderModeFlat);
  EXPECT_EQ(E().View.Projection, ProjectionPerspective);
  EXPECT_EQ(E().HighlightSelection, 1);
  // These 11 objects exist before the user adds anything, so later tests count user objects as
  // ObjectCount minus 11.
  EXPECT_EQ(E().Model.ObjectCount, 11);
  EXPECT_EQ(E().Model.PolygonCount, 132);
  EXPECT_EQ(E().Model.VertexCount, 182);
  // New primitives are placed at this same y of 206.5 (see
  // PrimitiveCommandCreatesSelectsAndPlaces).
  EXPECT_FLOAT_EQ(E().ViewportCentre[0], 255.0f);
  EXPECT_FLOAT_EQ(E().ViewportCentre[1], 206.5f);
  EXPECT_FLOAT_EQ(E().LightSetting[2], 1000.0f);
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_TRUE(platform.Timers.empty());
  // The window shows the panel at the left and the black viewport.
  EXPECT_EQ(E().ShownPanel.GetPixel(0, 0), E().PanelImage.GetPixel(0, 0));
  // Client x 300 lies in the viewport, which starts at client x 100, and the viewport starts
  // cleared to black.
  EXPECT_EQ(ClientPicture(E()).GetPixel(300, 200), MakeColourRef(0, 0, 0));
}

// Builds its own platform and editor instead of the fixture, so that BitsPerPixel can be set
// before Create. An 8-bit display gives exactly one message, and the editor still comes up in
// select mode with its window alive.
TEST(EditorStartUp, LowColourDisplayWarnsOnceAndStillStarts) {
  ScriptedPlatform platform;
  platform.BitsPerPixel = 8;
  Editor editor(platform);
  editor.Create();
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Caption, "Invalid Color Mode");
  EXPECT_EQ(editor.InteractionMode, ModeSelect);
  EXPECT_FALSE(platform.Destroyed);
}

// [SECTION] Mouse routing

TEST_F(EditorTest, PressesTakeTheCaptureAndReleasesGiveItBack) {
  // (300, 200) is in the viewport. The press takes both the platform capture and ViewportCapture,
  // and a release reporting no buttons held (last argument 0) gives both back.
  editor->MouseDown(ButtonLeft, 300, 200);
  EXPECT_TRUE(platform.Captured);
  EXPECT_EQ(E().ViewportCapture, 1);
  editor->MouseUp(ButtonLeft, 300, 200, 0);
  EXPECT_FALSE(platform.Captured);
  EXPECT_EQ(E().ViewportCapture, 0);
}

// (36.5, 222.5) is on the Scale tool button. The release over the viewport still reaches the
// panel, which completes the click and drops the capture.
TEST_F(EditorTest, PanelPressReleasedOverTheViewportGoesToThePanel) {
  editor->MouseDown(ButtonLeft, 36.5f, 222.5f);  // Scale tool
  editor->MouseUp(ButtonLeft, 400, 300, 0);
  EXPECT_EQ(E().InteractionMode, ModeScale);
  EXPECT_EQ(E().PanelCapture, 0);
  EXPECT_EQ(E().ViewportCapture, 0);
}

// The last MouseUp argument is the button state after the release. While it still shows
// MK_RBUTTON, the viewport keeps its capture, and the right press at a panel point was sent to the
// viewport for the same reason.
TEST_F(EditorTest, ReleaseWithOnlyTheOtherButtonHeldKeepsTheCapture) {
  editor->MouseDown(ButtonLeft, 300, 200);
  editor->MouseDown(ButtonRight, 20, 300);  // still goes to the viewport
  EXPECT_EQ(E().PanelCapture, 0);
  editor->MouseUp(ButtonLeft, 20, 300, MK_RBUTTON);
  EXPECT_EQ(E().ViewportCapture, 1);
  editor->MouseUp(ButtonRight, 20, 300, 0);
  EXPECT_EQ(E().ViewportCapture, 0);
}

// The press at client x 20 is on the panel side. Adding MK_SHIFT to the reported right button
// makes the release end the panel capture anyway.
TEST_F(EditorTest, ReleaseWithOtherButtonAndShiftHeldEndsTheCapture) {
  editor->MouseDown(ButtonLeft, 20, 300);
  editor->MouseUp(ButtonLeft, 20, 300, MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(E().PanelCapture, 0);
}

// With no capture, a move holding both buttons counts as holding none, so the panel previews at
// (57, 277) and paints (80, 350) red. A left-only move whose press began elsewhere changes
// nothing, so the red pixel stays.
TEST_F(EditorTest, MovesWithBothButtonsCarryNoButtonAndGoToTheSideUnderTheMouse) {
  editor->MouseMove(57, 277, MK_LBUTTON | MK_RBUTTON);  // no capture: the panel previews
  EXPECT_EQ(E().PanelImage.GetPixel(80, 350), MakeColourRef(255, 0, 0));
  editor->MouseMove(57, 301, MK_LBUTTON);  // left held, press began elsewhere: nothing
  EXPECT_EQ(E().PanelImage.GetPixel(80, 350), MakeColourRef(255, 0, 0));
}

// The press at (10, 10) takes the panel capture, so the both-buttons move is sent to the panel and
// produces the same preview.
TEST_F(EditorTest, PanelCaptureSendsMovesToThePanelEvenOverTheViewport) {
  editor->MouseDown(ButtonLeft, 10, 10);
  EXPECT_EQ(E().PanelCapture, 1);
  editor->MouseMove(57, 277, MK_LBUTTON | MK_RBUTTON);
  EXPECT_EQ(E().PanelImage.GetPixel(80, 350), MakeColourRef(255, 0, 0));
}

// (10, 10) is over button 1 and starts HoverTimer. (10, 116) is outside the button area, but the
// hover ends there only on a move with no button held, and that move also clears ArmedButton.
TEST_F(EditorTest, HoverEndsWhenTheMouseLeavesTheButtonArea) {
  editor->MouseMove(10, 10, 0);
  EXPECT_EQ(E().Panel.HoverButton, 1);
  EXPECT_TRUE(platform.TimerRunning(HoverTimer));
  editor->MouseMove(10, 116, MK_LBUTTON);  // only the left button: the hover stays
  EXPECT_EQ(E().Panel.HoverButton, 1);
  editor->MouseMove(10, 116, 0);
  EXPECT_EQ(E().Panel.HoverButton, 0);
  EXPECT_EQ(E().Panel.ArmedButton, 0);
}

// The timer checks platform.Cursor, not the last move. Inside the window the hover stays; at x -3
// the hover ends and the timer is stopped.
TEST_F(EditorTest, HoverTimerEndsTheHoverOnlyWhenTheCursorLeftTheWindow) {
  editor->MouseMove(10, 10, 0);
  platform.Cursor = ClientPoint{10, 10};
  editor->Timer(HoverTimer);
  EXPECT_EQ(E().Panel.HoverButton, 1);
  platform.Cursor = ClientPoint{-3, 10};
  editor->Timer(HoverTimer);
  EXPECT_EQ(E().Panel.HoverButton, 0);
  EXPECT_FALSE(platform.TimerRunning(HoverTimer));
}

// One cursor position for the timer, and whether the hover and its timer should survive it.
struct CursorCase {
  int32_t X, Y;
  bool HoverStays;
};

// Lets gtest name a failing parameter by its cursor position instead of by raw bytes.
void PrintTo(const CursorCase& c, std::ostream* os) { *os << "cursor (" << c.X << ", " << c.Y << ")"; }

class HoverTimerBounds : public EditorTest, public ::testing::WithParamInterface<CursorCase> {};

// The timer counts the client rectangle's width + 1 and height + 1 as still over the window.
TEST_P(HoverTimerBounds, HoverEndsOnlyBeyondTheClientAreaPlusOne) {
  // Starts the hover on button 1, as in the tests above, before the timer sees the parameter's
  // cursor.
  editor->MouseMove(10, 10, 0);
  platform.Cursor = ClientPoint{GetParam().X, GetParam().Y};
  editor->Timer(HoverTimer);
  EXPECT_EQ(E().Panel.HoverButton, GetParam().HoverStays ? 1 : 0);
  EXPECT_EQ(platform.TimerRunning(HoverTimer), GetParam().HoverStays);
}

// Each value sits on one side of an edge: 0 and the pair (612, 415) are the last positions kept,
// while 613, 416 and -1 on either axis end the hover.
INSTANTIATE_TEST_SUITE_P(Edges, HoverTimerBounds,
                         ::testing::Values(CursorCase{0, 0, true}, CursorCase{612, 415, true},
                                           CursorCase{613, 10, false}, CursorCase{10, 416, false},
                                           CursorCase{-1, 10, false}, CursorCase{10, -1, false}));

// y 420 lies below both the panel and the viewport, so neither capture is taken.
TEST_F(EditorTest, PressOutsideThePanelAndViewportDoesNothing) {
  editor->MouseDown(ButtonLeft, 300, 420);
  EXPECT_EQ(E().PanelCapture + E().ViewportCapture, 0);
}

// [SECTION] Commands

TEST_F(EditorTest, PrimitiveCommandCreatesSelectsAndPlaces) {
  // The sphere becomes object 12, with 288 polygons and 266 vertices. It is selected as both group
  // and object, centred at (75, 206.5), and marks the scene modified while Undo stays disabled.
  Insert(1500);  // sphere
  EXPECT_EQ(E().Model.ObjectCount, 12);
  EXPECT_EQ(E().Model.PolygonCount, 132 + 288);
  EXPECT_EQ(E().Model.VertexCount, 182 + 266);
  EXPECT_EQ(E().Selection.group, 12);
  EXPECT_EQ(E().Selection.object, 12);
  const SceneObject& o = E().Model.ObjectTable[12];
  EXPECT_FLOAT_EQ(o.Centre[0], 75.0f);
  EXPECT_FLOAT_EQ(o.Centre[1], 206.5f);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_EQ(E().StatusText, "Select");
  EXPECT_EQ(E().Modified, 1);
  EXPECT_FALSE(E().UndoEnabled);
}

// The cube is inserted scaled by 100 from its unit build, so its box spans 100 on each axis about
// the placement point (75, 206.5).
TEST_F(EditorTest, NewPrimitiveIsAHundredTimesItsBuiltSize) {
  Insert(1300);  // the cube is built with edges of length 1 about the origin
  const ObjectBox box = ObjectBounds(E().Model, 12);
  EXPECT_NEAR(box.xMax - box.xMin, 100.0f, 1e-3f);
  EXPECT_NEAR(box.yMax - box.yMin, 100.0f, 1e-3f);
  EXPECT_NEAR(box.zMax - box.zMin, 100.0f, 1e-3f);
  EXPECT_NEAR((box.xMax + box.xMin) / 2, 75.0f, 1e-3f);
  EXPECT_NEAR((box.yMax + box.yMin) / 2, 206.5f, 1e-3f);
}

// Object 1's axes 2 and 3 mirror the selection's frame. The ASSERT first makes sure the cone's
// frame differs from rest by more than 0.5 in total, or the matching checks would prove nothing.
TEST_F(EditorTest, TheGizmoFollowsCreationSelectAllAndDeselectAll) {
  Insert(1200);  // the cone is stood upright, so its frame is turned
  const Vec4 b = ObjectAxis(E().Model, 12, 2), c = ObjectAxis(E().Model, 12, 3);
  ASSERT_GT(std::fabs(b.y - 1.0f) + std::fabs(c.z - 1.0f), 0.5f);
  ExpectAxis(E(), 1, 2, b.x, b.y, b.z);
  ExpectAxis(E(), 1, 3, c.x, c.y, c.z);
  editor->Command(CmdDeselectAll);
  ExpectAxis(E(), 1, 2, 0, 1, 0);
  ExpectAxis(E(), 1, 3, 0, 0, 1);
  editor->Command(CmdSelectAll);  // the gizmo takes the all-objects object's frame
  EXPECT_EQ(E().AllSelected, 1);
  // Select All adds a container object and makes its index the selected group.
  const int32_t all = E().Selection.group;
  const Vec4 ab = ObjectAxis(E().Model, all, 2), ac = ObjectAxis(E().Model, all, 3);
  ExpectAxis(E(), 1, 2, ab.x, ab.y, ab.z);
  ExpectAxis(E(), 1, 3, ac.x, ac.y, ac.z);
}

TEST_F(EditorTest, NewOnAnEmptySceneStillClearsTheSelectionAndRestsTheGizmo) {
  // Deselect All keeps the kind field; New clears all four fields whatever the scene holds.
  E().Selection.kind = KindMesh;
  E().AllSelected = 1;
  // Turns the gizmo off rest first, so that B reads (1, 0, 0), which makes the check after New
  // meaningful.
  TurnGizmo(E(), Vec4{0, 1, 0, 0}, Vec4{0, 0, 0, 1});
  ExpectAxis(E(), 1, 2, 1, 0, 0);
  editor->Command(CmdNew);
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(E().Selection.kind, 0);
  EXPECT_EQ(E().AllSelected, 0);
  ExpectAxis(E(), 1, 2, 0, 1, 0);
  ExpectAxis(E(), 1, 3, 0, 0, 1);
  EXPECT_EQ(E().Model.ObjectTable[2].RenderStage, StageLightVertices);  // the dial was redrawn
}

// With no user objects, Select All adds no container, so the count stays at 11.
TEST_F(EditorTest, SelectAllOnAnEmptySceneSelectsNothing) {
  editor->Command(CmdSelectAll);
  EXPECT_EQ(E().Selection.group, 0);
  EXPECT_EQ(E().AllSelected, 0);
  EXPECT_EQ(E().Model.ObjectCount, 11);
}

// A single selected object is deleted without a question. After two inserts and Select All the
// count is 14 (11 + cube + sphere + container), the unanswered question deletes nothing, and a Yes
// brings the count back to 11.
TEST_F(EditorTest, DeleteKeyAsksOnlyAfterSelectAll) {
  Insert(1300);
  editor->KeyDown(VirtualKeyDelete);  // one object: no question
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(E().Model.ObjectCount, 11);
  Insert(1300);
  Insert(1500);
  editor->Command(CmdSelectAll);
  editor->KeyDown(VirtualKeyDelete);  // unanswered: No
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Caption, "Confirm Deletion");
  EXPECT_EQ(E().Model.ObjectCount, 14);
  platform.MessageAnswers.push_back(AnswerYes);
  editor->KeyDown(VirtualKeyDelete);
  EXPECT_EQ(E().Model.ObjectCount, 11);
  EXPECT_EQ(E().AllSelected, 0);
  EXPECT_EQ(E().Selection.group, 0);
}

// While DragTimerActive is 1, KeyDown consumes Delete and every other key without effect.
TEST_F(EditorTest, DeleteKeyIsRefusedWhileDragTimerRuns) {
  Insert(1300);
  E().DragTimerActive = 1;
  editor->KeyDown(VirtualKeyDelete);
  EXPECT_EQ(E().Model.ObjectCount, 12);
  editor->KeyDown(65);  // any other key: consumed
  EXPECT_EQ(E().Model.ObjectCount, 12);
}

// The unanswered New is cancelled. Answered No, the scene is emptied back to 11 objects, Modified
// stays 1 and the light setting is reset to (255.5, 207).
TEST_F(EditorTest, NewOnAModifiedSceneFollowsTheAnswer) {
  Insert(1300);
  editor->Command(CmdNew);  // Cancel (unanswered)
  EXPECT_EQ(E().Model.ObjectCount, 13);  // the question's all-objects test added the container
  platform.MessageAnswers.push_back(AnswerNo);
  editor->Command(CmdNew);
  EXPECT_EQ(E().Model.ObjectCount, 11);
  EXPECT_EQ(E().Modified, 1);
  EXPECT_FLOAT_EQ(E().LightSetting[0], 255.5f);
  EXPECT_FLOAT_EQ(E().LightSetting[1], 207.0f);
}

// Yes opens one save dialog. The scripted platform leaves it without a file, so the scene
// survives.
TEST_F(EditorTest, NewWithYesAndACancelledSaveKeepsTheScene) {
  Insert(1300);
  platform.MessageAnswers.push_back(AnswerYes);
  editor->Command(CmdNew);
  EXPECT_EQ(platform.SaveDialogs.size(), 1u);
  EXPECT_GT(E().Model.ObjectCount, 11);
}

// The render commands set the mode and, where they name one, the projection. Phong names none and
// keeps orthogonal, and no menu item gets a check mark.
TEST_F(EditorTest, RenderCommandsSetModeAndProjectionButNoCheckMark) {
  editor->Command(CmdWireframeOrthogonal);
  EXPECT_EQ(E().View.RenderMode, RenderModeWireframe);
  EXPECT_EQ(E().View.Projection, ProjectionOrthogonal);
  editor->Command(CmdPhongShading);
  EXPECT_EQ(E().View.RenderMode, RenderModePhong);
  EXPECT_EQ(E().View.Projection, ProjectionOrthogonal);  // left as it was
  editor->Command(CmdWireframePerspective);
  EXPECT_EQ(E().View.Projection, ProjectionPerspective);
  EXPECT_TRUE(platform.MenuChecked.empty());
}

// Each command flips HighlightSelection between 1 and 0, and the menu check mark follows it.
TEST_F(EditorTest, HighlightSelectionTogglesItsCheckMark) {
  editor->Command(CmdHighlightSelection);
  EXPECT_EQ(E().HighlightSelection, 0);
  EXPECT_FALSE(platform.MenuChecked.at(CmdHighlightSelection));
  editor->Command(CmdHighlightSelection);
  EXPECT_EQ(E().HighlightSelection, 1);
  EXPECT_TRUE(platform.MenuChecked.at(CmdHighlightSelection));
}

// Help shows an information box. About records false, where the start-up box recorded true, and
// leaves SplashMode at 0.
TEST_F(EditorTest, HelpAndAbout) {
  editor->Command(CmdHelpTopics);
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Text, "Please see the HTML-based documentation for help topics.");
  EXPECT_EQ(platform.Messages[0].Icon, IconInformation);
  editor->Command(CmdAbout);
  EXPECT_EQ(platform.AboutBoxes, (std::vector<bool>{true, false}));
  EXPECT_EQ(E().SplashMode, 0);
}

// More than one dropped file gets a message, and the scene keeps its 12 objects.
TEST_F(EditorTest, DroppingTwoFilesOpensNothing) {
  Insert(1300);
  editor->DropFiles({"a.kvx", "b.kvx"});
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Text, "Please drag and drop a single file.");
  EXPECT_EQ(E().Model.ObjectCount, 12);
}

// With only the 11 start-up objects nothing is asked. Close destroys the window, sets Closed and
// empties the model, and afterwards New shows nothing.
TEST_F(EditorTest, CloseAsksOnlyWithUnsavedUserObjects) {
  editor->Close();
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_TRUE(platform.Destroyed);
  EXPECT_TRUE(E().Closed);
  EXPECT_EQ(E().Model.ObjectCount, 0);
  editor->Command(CmdNew);  // a closed editor ignores everything
  EXPECT_TRUE(platform.Messages.empty());
}

// Modified alone does not prompt a question; the emptied scene has no user objects, so Close goes
// straight through.
TEST_F(EditorTest, AnEmptiedButModifiedSceneClosesWithoutAsking) {
  Insert(1300);
  platform.MessageAnswers.push_back(AnswerNo);
  editor->Command(CmdNew);  // empties the scene and keeps Modified at 1
  ASSERT_EQ(E().Modified, 1);
  platform.Messages.clear();
  editor->Close();
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_TRUE(platform.Destroyed);
}

// The first Exit answers Yes, but the save is cancelled, so the window stays. The second Exit
// answers No and closes without saving.
TEST_F(EditorTest, CloseWithYesAndACancelledSaveStaysOpen) {
  Insert(1300);
  platform.MessageAnswers.push_back(AnswerYes);
  editor->Command(CmdExit);
  EXPECT_FALSE(platform.Destroyed);
  platform.MessageAnswers.push_back(AnswerNo);
  editor->Command(CmdExit);
  EXPECT_TRUE(platform.Destroyed);
}

// [SECTION] Painting

TEST_F(EditorTest, RedrawShowsTheViewportOnTheWindow) {
  // Inserting presents at least once more. The viewport starts at client x 100, so the sphere at
  // viewport x 75 shows at client 175 while client 500 stays black.
  const int32_t presents = platform.PresentCount;
  Insert(1500);  // a white sphere centred near viewport (75, 207)
  EXPECT_GT(platform.PresentCount, presents);
  const Image shown = ClientPicture(E());
  EXPECT_NE(shown.GetPixel(100 + 75, 207), MakeColourRef(0, 0, 0));
  EXPECT_EQ(shown.GetPixel(100 + 400, 207), MakeColourRef(0, 0, 0));
}

// Fills rows 200 to 214 and columns 80 to 99 of ShownPanel with junk, then paints from x 90.
// Inside the rectangle the pixels come back from PanelImage, columns 80 to 89 keep the junk,
// exactly one present happens, and the viewport bitmap is left byte for byte as drawn.
TEST_F(EditorTest, PaintRestoresThePanelAndLeavesTheViewportAsDrawn) {
  Insert(1500);
  const ColourRef junk = MakeColourRef(1, 2, 3);
  for (int32_t y = 200; y < 215; ++y)
    for (int32_t x = 80; x < 100; ++x) E().ShownPanel.SetPixel(x, y, junk);
  const std::vector<uint8_t> viewport = E().View.ViewportBitmap.Bytes;
  const int32_t presents = platform.PresentCount;
  editor->Paint(ClientRect{90, 200, 180, 215});
  EXPECT_EQ(platform.PresentCount, presents + 1);
  for (int32_t y = 200; y < 215; ++y) {
    for (int32_t x = 80; x < 100; ++x) {
      const ColourRef expected = x < 90 ? junk : E().PanelImage.GetPixel(x, y);
      ASSERT_EQ(E().ShownPanel.GetPixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(E().View.ViewportBitmap.Bytes, viewport);
}
