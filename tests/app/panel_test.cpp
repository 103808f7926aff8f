/*
 * Tests the editor's side panel: the artwork built in code, palette clicks and hover previews, the
 * custom colour dialog, the primitive buttons with their hover, armed and pressed states and
 * catalogue popups, the tool buttons, the status label and the dial with its gizmo. Most tests
 * drive the EditorTest fixture through mouse and command calls. They then read editor state,
 * PanelImage (the panel as drawn) and ShownPanel (what the window shows), plus the fake platform's
 * recorded popups, timers and dialogs. The artwork and catalogue tests call the builder functions
 * directly, with no editor.
 */
#include <gtest/gtest.h>

#include "app/artwork.h"
#include "app/paint.h"
#include "app/panel.h"
#include "app_fixtures.h"
#include "primitives/catalogue.h"

namespace {

constexpr ColourRef White = MakeColourRef(255, 255, 255);

// Each swatch is sampled at one pixel inside it; the current swatch starts white, as the hover
// test below expects.
ColourRef CurrentSwatch(const Editor& e) { return e.PanelImage.GetPixel(80, 300); }
ColourRef PreviewSwatch(const Editor& e) { return e.PanelImage.GetPixel(80, 350); }

}  // namespace

// [SECTION] Artwork

TEST(PanelArtwork, SizesOfTheFourPictures) {
  const Image panel = MakePanelArtwork();
  EXPECT_EQ(panel.Width, 100);
  EXPECT_EQ(panel.Height, 414);
  EXPECT_EQ(MakeSunkenRoundButton().Width, 16);
  EXPECT_EQ(MakeDialFace().Height, 67);
  const Image about = MakeAboutImage();
  EXPECT_EQ(about.Width, 350);
  EXPECT_EQ(about.Height, 210);
}

TEST(PanelArtwork, BackgroundSwatchesAndLabelField) {
  const Image panel = MakePanelArtwork();
  // (0, 0) and (99, 413) are opposite corners of the 100 by 414 panel, so the background reaches
  // both extremes.
  EXPECT_EQ(panel.GetPixel(0, 0), PanelBackground);
  EXPECT_EQ(panel.GetPixel(99, 413), PanelBackground);
  EXPECT_EQ(panel.GetPixel(71, 278), White);
  EXPECT_EQ(panel.GetPixel(94, 371), White);
  EXPECT_EQ(panel.GetPixel(5, 251), MakeColourRef(0, 0, 0));   // frame
  EXPECT_EQ(panel.GetPixel(97, 264), LabelBackground);         // field corner
}

TEST(PanelArtwork, HueFieldRunsFromBlackThroughTheHueToWhite) {
  const Image panel = MakePanelArtwork();
  // Along row 277 the field runs black at x=4, pure hue at x=27 and white at x=48; moving 32 rows
  // down turns the hue from red to green, and 64 rows to blue.
  EXPECT_EQ(panel.GetPixel(4, 277), MakeColourRef(0, 0, 0));
  EXPECT_EQ(panel.GetPixel(27, 277), MakeColourRef(255, 0, 0));
  EXPECT_EQ(panel.GetPixel(48, 277), White);
  EXPECT_EQ(panel.GetPixel(27, 309), MakeColourRef(0, 255, 0));  // a third of the way down
  EXPECT_EQ(panel.GetPixel(27, 341), MakeColourRef(0, 0, 255));  // two thirds
}

class PaletteColour : public EditorTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PaletteColour, ClickSetsCurrentAndBuildColourExactly) {
  const int32_t row = GetParam();
  const ColourRef expected = PaletteColours[static_cast<size_t>(row)];
  // Palette rows are 8 pixels tall from y=277, so dy 0 and 7 hit a row's first and last pixel; row
  // 3, for example, covers y 301 to 308.
  for (int32_t dy : {0, 7}) {
    Click(57, static_cast<float>(277 + 8 * row + dy));
    EXPECT_EQ(MakeColourRef(E().CurrentColour[0], E().CurrentColour[1], E().CurrentColour[2]), expected);
    EXPECT_EQ(MakeColourRef(E().Model.BuildRed, E().Model.BuildGreen, E().Model.BuildBlue), expected);
    EXPECT_EQ(CurrentSwatch(E()), expected);
  }
  // Picking a colour, even twice, never marks the document modified.
  EXPECT_EQ(E().Modified, 0);
}

// Rows 0 to 11, one per palette colour.
INSTANTIATE_TEST_SUITE_P(TwelveSolidColours, PaletteColour, ::testing::Range(0, 12));

TEST_F(EditorTest, HoverOverThePaletteOnlyPreviews) {
  // Only the preview swatch follows the hover; the current colour stays white.
  editor->MouseMove(57, 277, 0);  // red
  EXPECT_EQ(PreviewSwatch(E()), MakeColourRef(255, 0, 0));
  EXPECT_EQ(CurrentSwatch(E()), White);
  EXPECT_EQ(E().CurrentColour[1], 255);
}

TEST_F(EditorTest, RightPressOnPaletteButtonsAndToolsDoesNothing) {
  // A palette row, the rotate tool's circle and primitive button 1, each pressed with the right
  // button.
  for (auto [x, y] : {std::pair{57.f, 280.f}, {15.f, 214.f}, {10.f, 10.f}}) {
    Click(x, y, ButtonRight);
  }
  EXPECT_EQ(E().CurrentColour[0], 255);
  EXPECT_EQ(E().CurrentColour[1], 255);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_TRUE(platform.Popups.empty());
}

TEST_F(EditorTest, ChooseCustomColorSetsColourAndCancelKeepsIt) {
  // One answer is queued, so the second dialog finds none and counts as cancelled; both calls
  // still open a dialog.
  platform.ColourAnswers.push_back(MakeColourRef(10, 20, 30));
  editor->Command(CmdChooseCustomColor);
  EXPECT_EQ(E().CurrentColour[2], 30);
  EXPECT_EQ(E().Model.BuildGreen, 20);
  editor->Command(CmdChooseCustomColor);  // no answer: cancelled
  EXPECT_EQ(E().CurrentColour[0], 10);
  EXPECT_EQ(platform.ColourDialogs, 2);
  EXPECT_EQ(E().Modified, 0);
}

// [SECTION] Primitive buttons

struct HoverCase {
  // A point under the mouse and the button number HoverButton should report there, 0 for none.
  float X, Y;
  int32_t Button;
};

class HoverRow : public EditorTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoverRow, HoverButtonFollowsRowsAndColumns) {
  editor->MouseMove(GetParam().X, GetParam().Y, 0);
  EXPECT_EQ(E().Panel.HoverButton, GetParam().Button);
}

// Buttons sit in two columns split at x=27 and rows 22 pixels tall from y=6, numbered down the
// first column then the second: (10, 50) gives (50-6)/22 = 2, row 3, button 3; (49, 94) gives row
// 5 of column two, button 10; x=60 is past both columns.
INSTANTIATE_TEST_SUITE_P(ButtonArea, HoverRow,
                         ::testing::Values(HoverCase{4, 6, 1}, HoverCase{26.5f, 27, 1},
                                           HoverCase{10, 28, 2}, HoverCase{10, 50, 3},
                                           HoverCase{10, 72, 4}, HoverCase{10, 115, 5},
                                           HoverCase{27, 6, 6}, HoverCase{49, 94, 10},
                                           HoverCase{60, 10, 0}));

TEST(PrimitivePopups, BuiltFromTheCatalogueInOrder) {
  std::vector<int32_t> ids;
  for (const PopupItem& item : PrimitivePopup(2)) ids.push_back(item.Id);
  // Button 2's items come in catalogue order; the ten buttons hold 30 items in all and button 11
  // has none.
  EXPECT_EQ(ids, (std::vector<int32_t>{800, 801, 802, 804}));
  EXPECT_EQ(PrimitivePopup(3)[0].Text, "Mechanical Joint  (inverse kinematics)");
  size_t total = 0;
  for (int32_t n = 1; n <= 10; ++n) total += PrimitivePopup(n).size();
  EXPECT_EQ(total, 30u);
  EXPECT_TRUE(PrimitivePopup(11).empty());
}

TEST_F(EditorTest, ButtonClickShowsItsPopupBesideTheButton) {
  // Button 10's items are 1600 to 1602, so answering 1200 inserts nothing and the scene keeps its
  // 11 starting objects.
  platform.PopupAnswers.push_back(1200);  // not an item of this popup: nothing is chosen
  editor->MouseMove(30, 100, 0);          // button 10, corner (27, 94)
  Click(30, 100);
  ASSERT_EQ(platform.Popups.size(), 1u);
  EXPECT_EQ(platform.Popups[0], (std::vector<int32_t>{1600, 1601, 1602}));
  // The popup opens at the button's top edge, y=94, and to its right at x=50.
  EXPECT_EQ(platform.PopupPoints[0].X, 50);
  EXPECT_EQ(platform.PopupPoints[0].Y, 94);
  EXPECT_EQ(E().Model.ObjectCount, 11);
  // Showing the popup stops the hover timer.
  EXPECT_FALSE(platform.TimerRunning(HoverTimer));
}

TEST_F(EditorTest, PopupChoiceArrivesAsACommandAfterTheRelease) {
  // 1200 is one of button 6's items, so after the release it inserts object 12, selects it, marks
  // the scene modified and releases the panel's capture.
  platform.PopupAnswers.push_back(1200);
  editor->MouseMove(30, 10, 0);  // button 6: cone and pyramid
  Click(30, 10);
  EXPECT_EQ(E().Model.ObjectCount, 12);
  EXPECT_EQ(E().Selection.group, 12);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  EXPECT_EQ(E().Modified, 1);
  EXPECT_EQ(E().PanelCapture, 0);
}

TEST_F(EditorTest, DraggingOutOfAnArmedButtonShowsNoPopup) {
  // Leaving the armed button while held unpresses it, and releasing outside shows no popup and
  // disarms it.
  editor->MouseMove(10, 10, 0);
  editor->MouseDown(ButtonLeft, 10, 10);
  editor->MouseMove(70, 10, MK_LBUTTON);
  EXPECT_EQ(E().Panel.PressedButton, 0);
  editor->MouseUp(ButtonLeft, 70, 10, 0);
  EXPECT_TRUE(platform.Popups.empty());
  EXPECT_EQ(E().Panel.ArmedButton, 0);
}

TEST_F(EditorTest, DraggingBackIntoTheArmedButtonPressesItAgain) {
  // The button stays armed while the mouse is outside, so coming back presses it and the release
  // opens its popup.
  editor->MouseMove(10, 10, 0);
  editor->MouseDown(ButtonLeft, 10, 10);
  editor->MouseMove(70, 10, MK_LBUTTON);
  editor->MouseMove(12, 12, MK_LBUTTON);
  EXPECT_EQ(E().Panel.PressedButton, 1);
  editor->MouseUp(ButtonLeft, 12, 12, 0);
  EXPECT_EQ(platform.Popups.size(), 1u);
}

TEST_F(EditorTest, PressBetweenButtonsResetsTheHoverState) {
  // x=26.5 hovers button 1, yet a press there clears both the hover and the armed button.
  editor->MouseMove(26.5f, 10, 0);
  EXPECT_EQ(E().Panel.HoverButton, 1);
  editor->MouseDown(ButtonLeft, 26.5f, 10);
  EXPECT_EQ(E().Panel.HoverButton, 0);
  EXPECT_EQ(E().Panel.ArmedButton, 0);
}

TEST_F(EditorTest, ButtonLooksAreDrawnOnTheWindowOnlyAndARepaintRemovesThem) {
  editor->MouseMove(10, 10, 0);
  // Raised and sunken edges go only to ShownPanel; PanelImage keeps the background, so painting a
  // region copies it back and wipes them.
  EXPECT_EQ(E().ShownPanel.GetPixel(4, 6), White);        // raised: light top-left edge
  EXPECT_EQ(E().ShownPanel.GetPixel(26, 10), 0x7F7F7Fu);   // dark right edge
  editor->MouseDown(ButtonLeft, 10, 10);
  EXPECT_EQ(E().ShownPanel.GetPixel(4, 6), 0x7F7F7Fu);     // sunken
  EXPECT_EQ(E().PanelImage.GetPixel(4, 6), PanelBackground);
  editor->Paint(ClientRect{0, 0, 100, 120});
  EXPECT_EQ(E().ShownPanel.GetPixel(4, 6), PanelBackground);
}

// [SECTION] Tool buttons, label, dial

class ToolButtonCase : public EditorTest,
                       public ::testing::WithParamInterface<std::tuple<float, float, int32_t>> {};

TEST_P(ToolButtonCase, PressWithinItsCircleSelectsTheToolOnReleaseAnywhere) {
  const auto [x, y, mode] = GetParam();
  // The press alone leaves the mode unchanged; the release, even far over the viewport, picks the
  // tool and sets the status text to its label.
  editor->MouseDown(ButtonLeft, x, y);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
  editor->MouseUp(ButtonLeft, 600, 400, 0);  // let go far away over the viewport
  EXPECT_EQ(E().InteractionMode, mode);
  EXPECT_STREQ(E().StatusText.c_str(), ModeLabel(mode));
}

INSTANTIATE_TEST_SUITE_P(
    FourTools, ToolButtonCase,
    ::testing::Values(std::tuple{15.5f, 214.5f, static_cast<int32_t>(ModeRotate)},
                      std::tuple{15.5f, 207.0f, static_cast<int32_t>(ModeRotate)},  // 7.5 above
                      std::tuple{36.5f, 222.5f, static_cast<int32_t>(ModeScale)},
                      std::tuple{65.0f, 222.5f, static_cast<int32_t>(ModeTranslate)},
                      std::tuple{78.5f, 214.5f, static_cast<int32_t>(ModeInverseKinematics)}));

TEST_F(EditorTest, JustOutsideAToolCircleSelectsNothing) {
  Click(15.5f, 206.9f);
  EXPECT_EQ(E().InteractionMode, ModeSelect);
}

TEST_F(EditorTest, StatusLabelShowsTheModeText) {
  const Image before = E().PanelImage;
  editor->Command(CmdPositionLight);
  EXPECT_EQ(E().StatusText, "Position Light");
  int32_t changed = 0;
  // Count the changed pixels inside the label field, x 6 to 97 and y 252 to 264.
  for (int32_t y = 252; y <= 264; ++y)
    for (int32_t x = 6; x <= 97; ++x) changed += before.GetPixel(x, y) != E().PanelImage.GetPixel(x, y);
  EXPECT_GT(changed, 20);
  // Nothing outside the label field is touched.
  EXPECT_EQ(before.GetPixel(5, 251), E().PanelImage.GetPixel(5, 251));
  EXPECT_EQ(before.GetPixel(98, 265), E().PanelImage.GetPixel(98, 265));
}

TEST_F(EditorTest, PressOnTheDialCircleGoesToTheDial) {
  // A right press 33 pixels right of the dial centre (47, 163) still belongs to the dial.
  editor->MouseDown(ButtonRight, 47 + 33, 163);
  EXPECT_EQ(E().Panel.DialActive, 1);
  editor->MouseUp(ButtonRight, 47 + 33, 163, 0);
  EXPECT_EQ(E().Panel.DialActive, 0);
}

TEST_F(EditorTest, DialShowsTheGizmoOverItsFace) {
  const Image face = MakeDialFace();
  int32_t painted = 0;
  // More than 300 dial pixels differ from the bare face, while the rows just above and below the
  // dial stay as the artwork drew them.
  for (int32_t y = 0; y < DialSize; ++y)
    for (int32_t x = 0; x < DialSize; ++x)
      painted += face.GetPixel(x, y) != E().PanelImage.GetPixel(DialLeft + x, DialTop + y);
  EXPECT_GT(painted, 300);
  // The gizmo stays inside the dial rectangle.
  const Image artwork = MakePanelArtwork();
  for (int32_t x = 0; x < 100; ++x) {
    EXPECT_EQ(artwork.GetPixel(x, DialTop - 1), E().PanelImage.GetPixel(x, DialTop - 1));
    EXPECT_EQ(artwork.GetPixel(x, DialBottom + 1), E().PanelImage.GetPixel(x, DialBottom + 1));
  }
}

TEST_F(EditorTest, TheGizmoCentreLandsOnTheDialCentre) {
  // The centre cube (object 5) sits at the viewport centre in world space.
  const SceneObject& cube = E().Model.ObjectTable[5];
  double sumX = 0, sumY = 0;
  // Averaging the centre cube's projected vertices lands within a pixel of the dial centre.
  for (int32_t v = cube.FirstVertex; v <= cube.LastVertex; ++v) {
    sumX += E().Model.VertexTable[v].ScreenX;
    sumY += E().Model.VertexTable[v].ScreenY;
  }
  const double count = cube.LastVertex - cube.FirstVertex + 1;
  EXPECT_NEAR(sumX / count, 47.0, 1.0);
  EXPECT_NEAR(sumY / count, 163.0, 1.0);
}

TEST_F(EditorTest, TheDialIsFlatShadedInPerspectiveWhateverTheRenderMode) {
  auto dialPixels = [&] {
    std::vector<ColourRef> pixels;
    for (int32_t y = DialTop; y <= DialBottom; ++y)
      for (int32_t x = DialLeft; x <= DialRight; ++x) pixels.push_back(E().PanelImage.GetPixel(x, y));
    return pixels;
  };
  const std::vector<ColourRef> flat = dialPixels();
  for (int32_t command : {CmdWireframeOrthogonal, CmdGouraudShading, CmdPhongShading,
                          CmdWireframePerspective}) {
    editor->Command(command);
    // Mark the gizmo stale, so that the dial projects and lights it again.
    for (int32_t o = 1; o <= E().Model.SystemObjectCount; ++o)
      E().Model.ObjectTable[o].RenderStage = StageProject;
    RedrawDial(E());
    EXPECT_EQ(dialPixels(), flat) << command;
    // The window shows the dial as drawn into the panel image.
    EXPECT_EQ(E().ShownPanel.GetPixel(47, 163), E().PanelImage.GetPixel(47, 163));
  }
}

TEST(StatusLabel, EveryModeTextFitsTheLabelField) {
  // Each label that exists measures at most 91 pixels of text; dial modes have no label at all.
  for (int32_t mode = ModeBooleanDifference; mode <= ModeTranslate; ++mode) {
    const char* label = ModeLabel(mode);
    if (label == nullptr) continue;
    EXPECT_LE(TextWidth(label), 91) << label;
  }
  EXPECT_EQ(ModeLabel(ModeDialRotate), nullptr);
  EXPECT_EQ(ModeLabel(ModeDialMoveC), nullptr);
}
