// The orientation dial as a tool, and the open, save, drop and export flows.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "editing_fixtures.h"
#include "support/file_fixtures.h"
#include "editing/boolean.h"
#include "files/bitmap_file.h"
#include "files/project_file.h"
#include "primitives/system_objects.h"
#include "render/shading.h"
#include "scene/lifecycle.h"
#include "scene/transforms.h"

namespace fs = std::filesystem;

namespace {

// Part numbers handed to DialPointOn: ring B, the centre cube, and the arrow heads at -A and +B.
constexpr int32_t RingB = 3, CentreCube = 5, ArrowMinusA = 7, ArrowPlusB = 8;

// A message of the file flows: caption "Kelvane", a warning icon, the text of string id.
void ExpectWarning(const ShownMessage& m, int32_t id, MessageButtons buttons) {
  EXPECT_EQ(m.Caption, "Kelvane");
  EXPECT_EQ(m.Text, LoadString(id));
  EXPECT_EQ(m.Buttons, buttons);
  EXPECT_EQ(m.Icon, IconWarning);
}


}  // namespace

// [SECTION] Dial

TEST_F(EditingTest, ARingTurnsOneDegreePerTickAndFasterWithHorizontalDrag) {
  // A left press on ring B enters dial rotate mode and starts the drag timer. It records the
  // orientation at the press, before any turn.
  const int32_t cube = InsertCube();
  const ClientPoint ring = DialPointOn(RingB);
  const Vec4 c0 = Axis(cube, 3);
  E().MouseDown(ButtonLeft, ring.X, ring.Y);
  EXPECT_EQ(E().InteractionMode, ModeDialRotate);
  EXPECT_TRUE(platform.TimerRunning(DragTimer));
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoOrientation);
  // One tick turns the cube's axis 3 by 1 degree. Object 1 turns with it, so its axis 3 stays
  // within 0.05 degrees of the cube's.
  Ticks(1);
  EXPECT_NEAR(AngleBetween(c0, Axis(cube, 3)), 1.0f, 0.01f);
  EXPECT_NEAR(AngleBetween(Axis(1, 3), Axis(cube, 3)), 0.0f, 0.05f);
  // Moving 30 pixels right of the press raises the step to 22 degrees per tick; the later move 5
  // pixels left gives 6. In the right-press test, 40 pixels also gives 22 in size.
  E().MouseMove(ring.X + 30, ring.Y + 7, MK_LBUTTON);
  EXPECT_EQ(E().Dial.DialStep, 22.0f);
  const Vec4 c1 = Axis(cube, 3);
  Ticks(1);
  EXPECT_NEAR(AngleBetween(c1, Axis(cube, 3)), 22.0f, 0.05f);
  E().MouseMove(ring.X - 5, ring.Y, MK_LBUTTON);
  EXPECT_EQ(E().Dial.DialStep, 6.0f);
  // The release stops the timer and returns to Select.
  E().MouseUp(ButtonLeft, ring.X - 5, ring.Y, 0);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
  E().Command(CmdUndo);  // back to the orientation at the press
  // The step was recorded at the press, so the Undo reaches back over every tick.
  EXPECT_NEAR(AngleBetween(c0, Axis(cube, 3)), 0.0f, 0.05f);
}

TEST_F(EditingTest, ARightPressOnARingTurnsTheOtherWay) {
  InsertCube();
  const ClientPoint ring = DialPointOn(RingB);
  E().MouseDown(ButtonRight, ring.X, ring.Y);
  // A right press starts at -1 degree per tick, and 40 pixels right gives -22.
  EXPECT_EQ(E().Dial.DialStep, -1.0f);
  E().MouseMove(ring.X + 40, ring.Y, MK_RBUTTON);
  EXPECT_EQ(E().Dial.DialStep, -22.0f);
}

TEST_F(EditingTest, AnArrowHeadMovesTheObjectOutwardsAlongItsAxis) {
  const int32_t cube = InsertCube();
  const ClientPoint arrow = DialPointOn(ArrowPlusB);
  const Vec4 before = Centre(cube);
  E().MouseDown(ButtonLeft, arrow.X, arrow.Y);
  // A left press on an arrow head enters move mode along that arrow's axis.
  EXPECT_EQ(E().InteractionMode, ModeDialMoveB);
  // Read after the press: a screen direction from which the drag points along the arrow are built.
  const float* dir = E().Dial.DialDirection;
  // Drag 10 pixels outwards from the dial centre (screen y grows downwards).
  E().MouseMove(arrow.X + 10 * dir[0], arrow.Y - 10 * dir[1], MK_LBUTTON);
  const Vec4 after = Centre(cube);
  EXPECT_GT(after.y - before.y, 8.0f);  // +B is world up at rest
  // x may not change by more than 1e-4.
  EXPECT_NEAR(after.x, before.x, 1e-4);
  // The move recorded a position step.
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoPosition);
  // A move at right angles to the direction from the centre moves nothing.
  E().MouseMove(arrow.X + 10 * dir[0] + 10 * dir[1], arrow.Y - 10 * dir[1] + 10 * dir[0],
                MK_LBUTTON);
  // The offset along dir is still the same 10 pixels, so the centre stays where the first move
  // left it.
  EXPECT_FLOAT_EQ(Centre(cube).y, after.y);
  E().MouseUp(ButtonLeft, arrow.X, arrow.Y, 0);
  E().Command(CmdUndo);
  // Undo after the release returns to the y of the press.
  EXPECT_FLOAT_EQ(Centre(cube).y, before.y);
}

// On a turned object the arrow head at -A moves it along its own axis A, towards that arrow head.
TEST_F(EditingTest, TheArrowHeadAtMinusAMovesATurnedObjectAlongMinusA) {
  const int32_t cube = InsertCube();
  // A 30-degree turn with the gizmo turned to match. View and dial are redrawn so DialPointOn
  // finds the arrow heads where the turned gizmo puts them.
  RotateObject(E().Model, cube, 30, 0, 0, 0, 1);
  TurnGizmo(E(), Axis(cube, 2), Axis(cube, 3));
  RedrawView(E());
  RedrawDial(E());
  // Axis 1 of the cube is its own axis A, along which the move is measured.
  const Vec4 a = Axis(cube, 1);
  const Vec4 before = Centre(cube);
  const ClientPoint arrow = DialPointOn(ArrowMinusA);
  E().MouseDown(ButtonLeft, arrow.X, arrow.Y);
  ASSERT_EQ(E().InteractionMode, ModeDialMoveA);
  const float* dir = E().Dial.DialDirection;
  E().MouseMove(arrow.X + 10 * dir[0], arrow.Y - 10 * dir[1], MK_LBUTTON);
  const Vec4 after = Centre(cube);
  const float dx = after.x - before.x, dy = after.y - before.y, dz = after.z - before.z;
  // along is the component of the move on A; for a 10-pixel drag it must be below -8.
  const float along = dx * a.x + dy * a.y + dz * a.z;
  EXPECT_LT(along, -8.0f);
  // The move's length equals minus its component along A. For a unit axis, that means no part of
  // the move is sideways: it runs straight towards -A.
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), -along, 1e-3);
}

TEST_F(EditingTest, ARightPressOnAnArrowHeadStretchesAlongThatAxisOnly) {
  const int32_t cube = InsertCube();
  const ClientPoint arrow = DialPointOn(ArrowPlusB);
  const std::array<float, 3> start = WorldExtents(E().Model, cube);
  // A right press on an arrow head enters stretch mode for that axis.
  E().MouseDown(ButtonRight, arrow.X, arrow.Y);
  EXPECT_EQ(E().InteractionMode, ModeDialScaleB);
  const float* dir = E().Dial.DialDirection;
  E().MouseMove(arrow.X + 20 * dir[0], arrow.Y - 20 * dir[1], MK_RBUTTON);
  const std::array<float, 3> after = WorldExtents(E().Model, cube);
  // 20 pixels outwards grows the y extent by more than 15, while x and z stay within 1e-2.
  EXPECT_GT(after[1], start[1] + 15);
  EXPECT_NEAR(after[0], start[0], 1e-2);
  EXPECT_NEAR(after[2], start[2], 1e-2);
  // A drag 500 pixels inwards pins the stretched extent at exactly 2, however far past the centre
  // it goes; the gesture has recorded a scale step.
  E().MouseMove(arrow.X - 500 * dir[0], arrow.Y + 500 * dir[1], MK_RBUTTON);
  EXPECT_EQ(E().Gesture.ScaleExtents[1], 2.0f);
  EXPECT_EQ(E().UndoRecord.UndoKind, UndoScale);
}

// A stretch by the dial records the sizes along the object's own axes; Undo restores them and
// keeps the turn.
TEST_F(EditingTest, UndoOfADialStretchRestoresTheSizesAlongTheObjectsOwnAxes) {
  const int32_t cube = InsertCube();
  RotateObject(E().Model, cube, 30, 0, 0, 0, 1);
  TurnGizmo(E(), Axis(cube, 2), Axis(cube, 3));
  RedrawView(E());
  RedrawDial(E());
  // Sizes along the turned axes before the stretch, and axis 2, to check afterwards that the turn
  // is kept.
  const std::array<float, 3> own = OwnExtents(E().Model, cube, Axis(cube, 2), Axis(cube, 3));
  const Vec4 b0 = Axis(cube, 2);
  const ClientPoint arrow = DialPointOn(ArrowPlusB);
  E().MouseDown(ButtonRight, arrow.X, arrow.Y);
  ASSERT_EQ(E().InteractionMode, ModeDialScaleB);
  const float* dir = E().Dial.DialDirection;
  E().MouseMove(arrow.X + 20 * dir[0], arrow.Y - 20 * dir[1], MK_RBUTTON);
  // The release ends the stretch; sizes are then measured along the same own axes.
  E().MouseUp(ButtonRight, arrow.X + 20 * dir[0], arrow.Y - 20 * dir[1], 0);
  const std::array<float, 3> stretched =
      OwnExtents(E().Model, cube, Axis(cube, 2), Axis(cube, 3));
  // The stretch grew the B size by more than 15 and left the A size within 0.05.
  ASSERT_GT(stretched[1], own[1] + 15);
  EXPECT_NEAR(stretched[0], own[0], 0.05f);
  ASSERT_EQ(E().UndoRecord.UndoKind, UndoScale);
  E().Command(CmdUndo);
  const std::array<float, 3> back = OwnExtents(E().Model, cube, Axis(cube, 2), Axis(cube, 3));
  // Undo brings every own size back within 0.5, and axis 2 back within 0.05 degrees of its earlier
  // direction.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], own[k], 0.5f) << k;
  EXPECT_LT(AngleBetween(Axis(cube, 2), b0), 0.05f);
}

TEST_F(EditingTest, TheCentreCubeChangesNoModeAndMovesNothing) {
  const int32_t cube = InsertCube();
  const ClientPoint centre = DialPointOn(CentreCube);
  // Cleared so the final check shows that the press on the centre cube sets it.
  E().Modified = 0;
  const Vec4 before = Centre(cube);
  // The centre cube starts no dial mode and no timer.
  E().MouseDown(ButtonLeft, centre.X, centre.Y);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
  // A drag with the left button held leaves the centre exactly where it was, yet Modified ends at
  // 1.
  E().MouseMove(centre.X + 6, centre.Y + 6, MK_LBUTTON);
  EXPECT_EQ(Centre(cube).x, before.x);
  EXPECT_EQ(Centre(cube).y, before.y);
  EXPECT_EQ(E().Modified, 1);
}

TEST_F(EditingTest, WithoutACurrentObjectTheDialDoesNothing) {
  InsertCube();
  const ClientPoint ring = DialPointOn(RingB);
  // With no current object, a press on the ring leaves the dial panel active but starts no mode
  // and no timer.
  E().Command(CmdDeselectAll);
  E().MouseDown(ButtonLeft, ring.X, ring.Y);
  EXPECT_EQ(E().Panel.DialActive, 1);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_FALSE(platform.TimerRunning(DragTimer));
}

// [SECTION] Files

TEST_F(EditingTest, SaveAsOnAnEmptySceneAsksNothing) {
  // No object was inserted, so neither command opens a dialog or shows a message.
  E().Command(CmdSaveAs);
  E().Command(CmdExportWavefront);
  EXPECT_TRUE(platform.SaveDialogs.empty());
  EXPECT_TRUE(platform.Messages.empty());
}

// Each save command's dialog: its filter, default extension and flags; cancelling it is silent
// and writes nothing.
struct SaveDialogCase {
  // The command under test, with the filter name, pattern and default extension its save dialog
  // must carry.
  int32_t command;
  const char* filterName;
  const char* filterPattern;
  const char* extension;
};

class SaveDialog : public EditingTest, public ::testing::WithParamInterface<SaveDialogCase> {};

// No save answer is queued, so the dialog comes back cancelled.
TEST_P(SaveDialog, ShowsItsFilterAndACancelChangesNothing) {
  const SaveDialogCase& c = GetParam();
  InsertCube();
  const int32_t modified = E().Modified;
  E().Command(c.command);
  ASSERT_EQ(platform.SaveDialogs.size(), 1u);
  const FileDialogRequest& shown = platform.SaveDialogs[0];
  EXPECT_EQ(shown.FilterName, c.filterName);
  EXPECT_EQ(shown.FilterPattern, c.filterPattern);
  EXPECT_EQ(shown.DefaultExtension, c.extension);
  // Every save dialog is expected to carry the same flag value.
  EXPECT_EQ(shown.Flags, 0x8806u);
  EXPECT_TRUE(platform.Messages.empty());
  // The cancel leaves Modified as it was.
  EXPECT_EQ(E().Modified, modified);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SaveDialog,
    ::testing::Values(SaveDialogCase{CmdSaveAs, "Kelvane Project (.kvx)", "*.kvx", "kvx"},
                      SaveDialogCase{CmdSaveImage, "Bitmap (.bmp)", "*.bmp", "bmp"},
                      SaveDialogCase{CmdExportWavefront, "Wavefront File (.obj)", "*.obj", "obj"}));

TEST_F(EditingTest, SaveAndOpenGiveIdenticalUserTables) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  InsertCube();
  // A second primitive, then a colour on the last polygon, so a colour other than the default must
  // survive the round trip.
  Insert(1500);
  SetPolygonColour(E().Model, E().Model.PolygonCount, 1, 2, 3);
  // The light travels with the file (New puts it back in the middle before the open).
  const float light[3] = {120.0f, 40.5f, 800.0f};
  SetLightPosition(E().View, E().Model, light[0], light[1], light[2]);
  for (int k = 0; k < 3; ++k) E().LightSetting[k] = light[k];
  // Given without an extension; the dialog's default extension turns it into scene.kvx.
  platform.SaveAnswers.push_back((dir / "scene").string());
  E().Command(CmdSaveAs);
  ASSERT_TRUE(fs::exists(dir / "scene.kvx"));
  EXPECT_EQ(platform.SaveDialogs[0].DefaultExtension, "kvx");
  // The save clears Modified.
  EXPECT_EQ(E().Modified, 0);
  // A copy kept because New and Open replace Model.
  const Scene saved = E().Model;

  E().Command(CmdNew);  // not modified since the save: no question
  EXPECT_TRUE(platform.Messages.empty());
  platform.OpenAnswers.push_back((dir / "scene.kvx").string());
  E().Command(CmdOpen);
  const Scene& s = E().Model;
  // The counts must match before records are compared index by index.
  ASSERT_EQ(s.ObjectCount, saved.ObjectCount);
  ASSERT_EQ(s.PolygonCount, saved.PolygonCount);
  ASSERT_EQ(s.VertexCount, saved.VertexCount);
  for (int32_t v = s.SystemVertexCount + 1; v <= s.VertexCount; ++v)
    ASSERT_EQ(0, std::memcmp(s.VertexTable[v].Position, saved.VertexTable[v].Position, 12)) << v;
  for (int32_t p = s.SystemPolygonCount + 1; p <= s.PolygonCount; ++p) {
    const MeshPolygon &a = s.PolygonTable[p], &b = saved.PolygonTable[p];
    ASSERT_TRUE(a.V1 == b.V1 && a.V2 == b.V2 && a.V3 == b.V3 && a.V4 == b.V4) << p;
    ASSERT_TRUE(a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Owner == b.Owner);
  }
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    const SceneObject &a = s.ObjectTable[o], &b = saved.ObjectTable[o];
    // The bytes before RenderStage must match, and separately 28 bytes starting at Kind; the rest
    // of the record is not compared.
    ASSERT_EQ(0, std::memcmp(&a, &b, offsetof(SceneObject, RenderStage))) << o;
    ASSERT_EQ(0, std::memcmp(&a.Kind, &b.Kind, 28)) << o;
  }
  // Both the view's light and the LightSetting values come back exactly.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(E().View.LightPosition[k], light[k]) << k;
    EXPECT_EQ(E().LightSetting[k], light[k]) << k;
  }
  // An opened scene is unmodified, has no undo step and has no selection.
  EXPECT_EQ(E().Modified, 0);
  EXPECT_FALSE(E().UndoEnabled);
  EXPECT_EQ(E().Selection.group, 0);
}

// Deleting in a wireframe view leaves the draw order of the remaining polygons as the last
// sorting pass left it; a project saved then must still open.
TEST_F(EditingTest, ASceneSavedAfterADeletionInWireframeOpensAgain) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  const int32_t first = InsertCube();
  Insert(1500);  // sorted together with the cube by the flat render pass
  // Switches to wireframe before the delete, so the saved draw order is whatever the last sort
  // left.
  E().Command(CmdWireframeOrthogonal);
  E().Selection = SelectionRecord{first, 0, first, KindMesh};
  // The Delete key removes the first cube, which was selected directly.
  E().KeyDown(VirtualKeyDelete);
  platform.SaveAnswers.push_back((dir / "scene.kvx").string());
  E().Command(CmdSaveAs);
  ASSERT_TRUE(fs::exists(dir / "scene.kvx"));
  const int32_t objects = E().Model.ObjectCount, polygons = E().Model.PolygonCount;

  E().Command(CmdNew);
  platform.OpenAnswers.push_back((dir / "scene.kvx").string());
  E().Command(CmdOpen);
  // The file opens with no message and with the counts it had when saved.
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(E().Model.ObjectCount, objects);
  EXPECT_EQ(E().Model.PolygonCount, polygons);
}

// Flat shading lets vertex normals go stale when an object turns; the saved file carries current
// ones, so the scene opened in Gouraud shading looks exactly as it did before the save.
TEST_F(EditingTest, ASceneTurnedInFlatShadingOpensInGouraudAsItLookedBefore) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  Insert(1500);
  // Turns the inserted primitive 40 degrees and redraws before the save.
  RotateObject(E().Model, E().Selection.group, 40, 0, 1, 0, 0);
  RedrawView(E());
  platform.SaveAnswers.push_back((dir / "turned.kvx").string());
  E().Command(CmdSaveAs);
  // From here on Gouraud shading is used, and the bitmap captured next is the reference.
  E().Command(CmdGouraudShading);
  E().Command(CmdDeselectAll);  // an opened scene has nothing selected, so no outline
  const std::vector<uint8_t> before = E().View.ViewportBitmap.Bytes;

  E().Command(CmdNew);
  platform.OpenAnswers.push_back((dir / "turned.kvx").string());
  E().Command(CmdOpen);
  ASSERT_TRUE(platform.Messages.empty());
  // After the open, the viewport bytes must equal the reference exactly.
  EXPECT_TRUE(before == E().View.ViewportBitmap.Bytes);
}

// Whatever a session of inserting, deleting, duplicating, combining, turning and switching views
// leaves behind saves into a file that opens again with the same user records (draw-order
// entries aside: view data that a sort rebuilds, and that deletions may leave stale).
class SessionRoundTrip : public EditingTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // A top-level user object (no group member, not the all-objects container), or 0.
  int32_t RandomTopLevel(std::mt19937& random, bool meshOnly) {
    const Scene& s = E().Model;
    std::vector<int32_t> candidates;
    // Starts past SystemObjectCount, so system objects are never picked.
    for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
      const SceneObject& o = s.ObjectTable[i];
      if (o.GroupLink != 0 || o.Kind == KindAllObjects) continue;
      if (meshOnly && o.Kind != KindMesh) continue;
      candidates.push_back(i);
    }
    // 0 tells the caller to skip its step.
    if (candidates.empty()) return 0;
    // Picks one candidate by the generator modulo their count, so a given seed always makes the
    // same pick.
    return candidates[random() % candidates.size()];
  }

  // Selects o as both group and object with its own kind, and clears AllSelected so the next
  // command acts on o alone.
  void Select(int32_t o) {
    E().Selection = SelectionRecord{o, 0, o, E().Model.ObjectTable[o].Kind};
    E().AllSelected = 0;
  }

  void RandomStep(std::mt19937& random) {
    // Primitive codes passed to Insert, and the five view commands a step may switch to.
    static constexpr int32_t kPrimitives[] = {1300, 1500, 1100, 900, 901, 1001, 1400};
    static constexpr int32_t kViews[] = {CmdWireframeOrthogonal, CmdWireframePerspective,
                                         CmdFlatShading, CmdGouraudShading, CmdPhongShading};
    // Six kinds of step chosen by the generator; a step that finds no suitable object does
    // nothing.
    switch (random() % 6) {
      case 0: Insert(kPrimitives[random() % std::size(kPrimitives)]); break;
      case 1: E().Command(kViews[random() % std::size(kViews)]); break;
      case 2:
        if (const int32_t o = RandomTopLevel(random, false)) {
          Select(o);
          E().KeyDown(VirtualKeyDelete);
        }
        break;
      case 3:
        if (const int32_t o = RandomTopLevel(random, false)) {
          Select(o);
          E().Command(CmdDuplicate);
          TranslateObject(E().Model, 0, 30, -20, 10);
          RedrawView(E());
        }
        break;
      case 4: {
        const int32_t a = RandomTopLevel(random, true), b = RandomTopLevel(random, true);
        // Two different mesh objects are needed; the same object twice is skipped.
        if (a != 0 && b != 0 && a != b) {
          // The operation is one of the three consecutive values starting at BooleanDifference.
          BooleanCombine(E().Model, BooleanDifference + static_cast<int32_t>(random() % 3), a, b);
          // The selection is reset after the combine, which replaces both operands.
          E().Selection = SelectionRecord{};
          RedrawView(E());
        }
        break;
      }
      case 5:
        if (const int32_t o = RandomTopLevel(random, false)) {
          // A turn of 0 to 89 degrees.
          RotateObject(E().Model, o, static_cast<float>(random() % 90), 0, 1, 1, 0);
          RedrawView(E());
        }
        break;
    }
  }
};

TEST_P(SessionRoundTrip, WhatIsSavedOpensAgainRecordForRecord) {
  const ScratchFolder scratch;
  const fs::path path = scratch.Path() / "session.kvx";
  // Each seed gives the same session on every run.
  std::mt19937 random(GetParam());
  Insert(1300);
  // Sixty random steps after a first primitive.
  for (int step = 0; step < 60; ++step) RandomStep(random);
  // A scene without polygons (say, an empty intersection) is refused by Save As, as it should be.
  if (E().Model.PolygonCount == E().Model.SystemPolygonCount) Insert(1500);
  // Saved through the Save As command, then read back directly, so the file contents are checked
  // apart from the open flow.
  platform.SaveAnswers.push_back(path.string());
  E().Command(CmdSaveAs);
  ASSERT_TRUE(platform.Messages.empty());
  const Scene& saved = E().Model;

  auto loaded = std::make_unique<Scene>();
  // The loader fills a fresh startup scene, so system records sit at the same indices as in the
  // saved scene.
  BuildStartupScene(*loaded);
  float light[3];
  // The read must return 1, and it fills light.
  ASSERT_EQ(ReadProjectFile(*loaded, path.string(), light), 1);
  ASSERT_EQ(loaded->PolygonCount, saved.PolygonCount);
  ASSERT_EQ(loaded->ObjectCount, saved.ObjectCount);
  ASSERT_EQ(loaded->VertexCount, saved.VertexCount);
  for (int32_t p = saved.SystemPolygonCount + 1; p <= saved.PolygonCount; ++p) {
    // These are copies, so clearing DrawOrder leaves both scenes unchanged before the byte
    // comparison.
    MeshPolygon a = saved.PolygonTable[p], b = loaded->PolygonTable[p];
    a.DrawOrder = b.DrawOrder = 0;
    ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "polygon " << p;
  }
  // Objects and vertices must match byte for byte, every field included.
  for (int32_t o = saved.SystemObjectCount + 1; o <= saved.ObjectCount; ++o)
    ASSERT_EQ(0, std::memcmp(&saved.ObjectTable[o], &loaded->ObjectTable[o], sizeof(SceneObject)))
        << "object " << o;
  for (int32_t v = saved.SystemVertexCount + 1; v <= saved.VertexCount; ++v)
    ASSERT_EQ(0, std::memcmp(&saved.VertexTable[v], &loaded->VertexTable[v], sizeof(MeshVertex)))
        << "vertex " << v;

  // The same file must also open through the New and Open commands without a message.
  E().Command(CmdNew);
  platform.OpenAnswers.push_back(path.string());
  E().Command(CmdOpen);
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(E().Model.ObjectCount, loaded->ObjectCount);
}

// Seeds 1 through 8; the end of Range is excluded.
INSTANTIATE_TEST_SUITE_P(Seeds, SessionRoundTrip, ::testing::Range(1u, 9u));

struct QuestionCase {
  // The answer to the save question. The next flag says whether the save dialog a Yes opens is
  // then cancelled, and the last whether the open dialog is expected.
  MessageAnswer answer;
  bool saveDialogCancelled;
  bool opens;
};

// Names a failing case by its answer and, where set, the cancelled save.
void PrintTo(const QuestionCase& c, std::ostream* os) {
  *os << "answer " << c.answer << (c.saveDialogCancelled ? ", save dialog cancelled" : "");
}

class OpenQuestion : public EditingTest, public ::testing::WithParamInterface<QuestionCase> {};

// Opening with unsaved changes: Yes saves first (a cancelled save opens nothing), No goes on,
// Cancel stops.
TEST_P(OpenQuestion, AnswersDecideWhetherTheOpenGoesOn) {
  const QuestionCase& q = GetParam();
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  InsertCube();
  platform.SaveAnswers.push_back((dir / "other.kvx").string());
  // The first save writes other.kvx holding the cube; the insert after it marks the scene modified
  // again.
  E().Command(CmdSaveAs);
  Insert(1500);  // modified again
  const int32_t objects = E().Model.ObjectCount;
  // The answer to the save-changes question.
  platform.MessageAnswers.push_back(q.answer);
  // Only a Yes opens the save dialog, so only then is its answer queued; an empty optional cancels
  // it.
  if (q.answer == AnswerYes) {
    if (q.saveDialogCancelled)
      platform.SaveAnswers.push_back(std::nullopt);
    else
      platform.SaveAnswers.push_back((dir / "saved.kvx").string());
  }
  platform.OpenAnswers.push_back((dir / "other.kvx").string());
  E().Command(CmdOpen);
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].Text, LoadString(StrSaveChanges));
  // The open dialog appears only when the open goes on. The opened other.kvx then has one object
  // fewer than the count taken before the command.
  EXPECT_EQ(platform.OpenDialogs.size(), q.opens ? 1u : 0u);
  EXPECT_EQ(E().Model.ObjectCount, q.opens ? objects - 1 : objects);
  // saved.kvx exists only after a Yes whose save dialog was not cancelled.
  EXPECT_EQ(fs::exists(dir / "saved.kvx"), q.answer == AnswerYes && !q.saveDialogCancelled);
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenQuestion,
                         ::testing::Values(QuestionCase{AnswerYes, false, true},
                                           QuestionCase{AnswerYes, true, false},
                                           QuestionCase{AnswerNo, false, true},
                                           QuestionCase{AnswerCancel, false, false}));

// The user agreed to leave the old scene for the new file, not for nothing: a file that cannot
// be opened leaves the tables, the selection, Modified, the light and the undo step as they were.
TEST_F(EditingTest, OpeningAnUnreadableFileKeepsTheSceneAndSaysSo) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  // A file that is not a project.
  std::ofstream(dir / "bad.kvx") << "not a project";
  InsertCube();
  // Front view leaves an undo step and light 17 is not the default setting; both must survive.
  E().Command(CmdFrontView);
  E().LightSetting[0] = 17.0f;
  E().Command(CmdSelectAll);  // the container the save question creates exists already
  // Snapshots of the scene and the selection, taken before the failed open.
  const Scene before = E().Model;
  const SelectionRecord selection = E().Selection;
  // No to the save question lets the open go on to the bad file.
  platform.MessageAnswers.push_back(AnswerNo);
  platform.OpenAnswers.push_back((dir / "bad.kvx").string());
  E().Command(CmdOpen);
  // Two messages: the save question first, then the failure warning with an OK button.
  ASSERT_EQ(platform.Messages.size(), 2u);
  ExpectWarning(platform.Messages[1], StrOpenFailed, MessageOk);
  const Scene& after = E().Model;
  ASSERT_EQ(after.ObjectCount, before.ObjectCount);
  ASSERT_EQ(after.PolygonCount, before.PolygonCount);
  ASSERT_EQ(after.VertexCount, before.VertexCount);
  // Each table is compared over count + 1 entries, so index 0 is included along with 1 through
  // count.
  EXPECT_EQ(0, std::memcmp(before.ObjectTable.data(), after.ObjectTable.data(),
                           sizeof(SceneObject) * (before.ObjectCount + 1)));
  EXPECT_EQ(0, std::memcmp(before.PolygonTable.data(), after.PolygonTable.data(),
                           sizeof(MeshPolygon) * (before.PolygonCount + 1)));
  EXPECT_EQ(0, std::memcmp(before.VertexTable.data(), after.VertexTable.data(),
                           sizeof(MeshVertex) * (before.VertexCount + 1)));
  EXPECT_EQ(E().Selection.group, selection.group);
  EXPECT_EQ(E().Selection.object, selection.object);
  EXPECT_EQ(E().AllSelected, 1);
  EXPECT_EQ(E().LightSetting[0], 17.0f);
  EXPECT_EQ(E().Modified, 1);
  EXPECT_TRUE(E().UndoEnabled);
}

// On an empty scene, even with Modified set, the save question is skipped and the open dialog
// shows at once.
TEST_F(EditingTest, OpeningWithAnEmptySceneAsksNothingWhateverModifiedSays) {
  E().Modified = 1;
  E().Command(CmdOpen);
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_EQ(platform.OpenDialogs.size(), 1u);
  // The open dialog's flags differ from the save dialogs' 0x8806, and it has no default extension.
  EXPECT_EQ(platform.OpenDialogs[0].Flags, 0x9806u);
  EXPECT_EQ(platform.OpenDialogs[0].FilterName, "Kelvane Project (.kvx)");
  EXPECT_EQ(platform.OpenDialogs[0].FilterPattern, "*.kvx");
  EXPECT_EQ(platform.OpenDialogs[0].DefaultExtension, "");
}

TEST_F(EditingTest, CancellingTheOpenDialogChangesNothing) {
  InsertCube();
  // Cleared so no question is asked and the dialog appears directly.
  E().Modified = 0;
  const int32_t vertices = E().Model.VertexCount;
  // No open answer is queued, so the dialog is cancelled.
  E().Command(CmdOpen);
  EXPECT_EQ(platform.OpenDialogs.size(), 1u);
  EXPECT_EQ(E().Model.VertexCount, vertices);
  // The all-objects lookup still returns a nonzero index afterwards.
  EXPECT_NE(AllObjects(E().Model), 0);
  EXPECT_TRUE(platform.Messages.empty());
}

TEST_F(EditingTest, DroppingTwoFilesOpensNothingAndOneBadFileKeepsTheScene) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  // A file holding only the two characters BM, which is not a loadable project.
  std::ofstream(dir / "picture.bmp") << "BM";
  InsertCube();
  const int32_t objects = E().Model.ObjectCount;
  // Neither of the two paths exists; the number of files alone triggers the single-file warning.
  E().DropFiles({(dir / "a.kvx").string(), (dir / "b.kvx").string()});
  ASSERT_EQ(platform.Messages.size(), 1u);
  ExpectWarning(platform.Messages[0], StrDropSingleFile, MessageOk);
  EXPECT_EQ(E().Model.ObjectCount, objects);

  platform.MessageAnswers.push_back(AnswerNo);
  // One dropped file goes through the same save question as Open. After the No, its contents fail
  // to load.
  E().DropFiles({(dir / "picture.bmp").string()});
  ASSERT_EQ(platform.Messages.size(), 3u);
  ExpectWarning(platform.Messages[1], StrSaveChanges, MessageYesNoCancel);
  ExpectWarning(platform.Messages[2], StrOpenFailed, MessageOk);
  // A drop never opens the file dialog.
  EXPECT_TRUE(platform.OpenDialogs.empty());
  EXPECT_EQ(E().Model.ObjectCount, objects + 1);  // the container the save question made
  // The cube at index objects stays selected.
  EXPECT_EQ(E().Selection.group, objects);
}

// A file its owner has made read-only is not replaced behind its back: Save As says it failed,
// the file keeps its contents, and the scene stays modified.
TEST_F(EditingTest, SavingOverAReadOnlyFileSaysSoAndKeepsIt) {
  const ScratchFolder scratch;
  const fs::path path = scratch.Path() / "kept.kvx";
  std::ofstream(path) << "mine";
  // Leaves the owner and the group only read permission.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  InsertCube();
  platform.SaveAnswers.push_back(path.string());
  E().Command(CmdSaveAs);
  ASSERT_EQ(platform.Messages.size(), 1u);
  ExpectWarning(platform.Messages[0], StrSaveFailed, MessageOk);
  // The file keeps its contents.
  EXPECT_EQ(ReadText(path), "mine");
  EXPECT_EQ(E().Modified, 1);
}

TEST_F(EditingTest, DroppingOneProjectOpensItWithoutADialogWhateverItsName) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  InsertCube();
  platform.SaveAnswers.push_back((dir / "scene.kvx").string());
  E().Command(CmdSaveAs);
  const int32_t objects = E().Model.ObjectCount, polygons = E().Model.PolygonCount;
  fs::rename(dir / "scene.kvx", dir / "scene.txt");  // the extension is not looked at
  Insert(1500);
  // Cleared so the drop asks nothing.
  E().Modified = 0;
  E().DropFiles({(dir / "scene.txt").string()});
  EXPECT_TRUE(platform.Messages.empty());
  EXPECT_TRUE(platform.OpenDialogs.empty());
  EXPECT_EQ(E().Model.ObjectCount, objects);
  EXPECT_EQ(E().Model.PolygonCount, polygons);
  // A scene opened by a drop, as by Open, has no selection.
  EXPECT_EQ(E().Selection.group, 0);
}

TEST_F(EditingTest, AFailedSaveReportsItAndLeavesTheExistingFileIntact) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  InsertCube();
  // A path inside a folder that does not exist cannot be written.
  platform.SaveAnswers.push_back((dir / "missing" / "scene.kvx").string());
  E().Command(CmdSaveAs);
  ASSERT_EQ(platform.Messages.size(), 1u);
  ExpectWarning(platform.Messages[0], StrSaveFailed, MessageOk);
  // A failed save leaves Modified set.
  EXPECT_EQ(E().Modified, 1);

  // A target that cannot be replaced (a folder of that name) keeps what it holds.
  fs::create_directories(dir / "taken.kvx");
  std::ofstream(dir / "taken.kvx" / "inside") << "keep";
  platform.SaveAnswers.push_back((dir / "taken.kvx").string());
  E().Command(CmdSaveAs);
  // A second failure warning follows.
  EXPECT_EQ(platform.Messages.size(), 2u);
  EXPECT_EQ(ReadText(dir / "taken.kvx" / "inside"), "keep");
}

TEST_F(EditingTest, SaveImageWritesTheViewportAsShown) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  InsertCube();
  E().Command(CmdSaveImage);  // cancelled: nothing written, nothing said
  EXPECT_TRUE(platform.Messages.empty());
  std::ofstream(dir / "view.bmp") << "an older file";  // replaced after the dialog's confirmation
  // Given without an extension; the dialog adds bmp.
  platform.SaveAnswers.push_back((dir / "view").string());
  E().Command(CmdSaveImage);
  // SaveDialogs[1] is this second dialog, since the first was cancelled.
  EXPECT_EQ(platform.SaveDialogs[1].DefaultExtension, "bmp");
  const std::string bytes = ReadText(dir / "view.bmp");
  // 635958 is 54 header bytes plus 414 rows of 1536 bytes. 1536 is 511 pixels of 3 bytes, 1533,
  // rounded up to the four-byte row multiple of the BMP format.
  ASSERT_EQ(bytes.size(), 635958u);
  const Image& shown = E().View.ViewportBitmap;
  // Row r of the file is compared with row r of the viewport bitmap; the padding at the end of
  // each row is not compared.
  for (int32_t row = 0; row < shown.Height; ++row)
    ASSERT_EQ(0, std::memcmp(bytes.data() + 54 + row * 1536,
                             shown.Bytes.data() + static_cast<size_t>(row) * shown.Stride, 511 * 3))
        << row;

  // A path into a missing folder fails and is reported.
  platform.SaveAnswers.push_back((dir / "missing" / "view.bmp").string());
  E().Command(CmdSaveImage);
  ASSERT_EQ(platform.Messages.size(), 1u);
  ExpectWarning(platform.Messages[0], StrSaveFailed, MessageOk);
}

TEST_F(EditingTest, ExportWritesTheUserGeometryAsWavefront) {
  const ScratchFolder scratch;
  const fs::path& dir = scratch.Path();
  InsertCube();
  // Given without an extension; the dialog adds obj.
  platform.SaveAnswers.push_back((dir / "cube").string());
  E().Command(CmdExportWavefront);
  EXPECT_EQ(platform.SaveDialogs[0].FilterPattern, "*.obj");
  const std::string text = ReadText(dir / "cube.obj");
  size_t vertices = 0, faces = 0;
  // Counts lines beginning with v or f and two spaces, each found just after a CRLF.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
    if (text.compare(at + 2, 3, "v  ") == 0) ++vertices;
    if (text.compare(at + 2, 3, "f  ") == 0) ++faces;
  }
  // The first line has no CRLF before it, so a leading vertex line is counted here.
  if (text.compare(0, 3, "v  ") == 0) ++vertices;
  // A cube gives 8 corners and 6 four-sided faces.
  EXPECT_EQ(vertices, 8u);
  EXPECT_EQ(faces, 6u);
  // A group line reading g 1 must stand on its own between two CRLFs.
  EXPECT_NE(text.find("\r\ng 1\r\n"), std::string::npos);

  platform.SaveAnswers.push_back((dir / "missing" / "cube.obj").string());
  E().Command(CmdExportWavefront);
  ASSERT_EQ(platform.Messages.size(), 1u);
  ExpectWarning(platform.Messages[0], StrSaveFailed, MessageOk);
}
