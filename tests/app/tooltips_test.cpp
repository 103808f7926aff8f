// Tooltips of the tool panel: every region has one naming the thing and its gesture, the dial's
// tip names the part a press would take, and asking for tips changes nothing the window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "app/artwork.h"
#include "app/panel.h"
#include "app/tooltips.h"
#include "app_fixtures.h"
#include "primitives/catalogue.h"

namespace {

// Asks PanelTooltip for the text at one client pixel; an empty result means the pixel has no tip,
// which the region sweep below treats as lying outside every region.
std::string TipAt(Editor& e, int32_t x, int32_t y) { return PanelTooltip(e, ClientPoint{x, y}); }

// Compares only the first prefix.size() characters, and the length clamps to the text, so a text
// shorter than the prefix compares unequal: "Sca" against "Scale: " gives false.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

template <typename Record>
bool SameRecords(const std::vector<Record>& a, const std::vector<Record>& b) {
  // Sizes are checked first so memcmp never reads past the shorter table; the byte compare takes
  // in padding too, so it suits comparing a table with a copy of itself, as the no-state test
  // does.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0;
}

// Turns the gizmo to an oblique frame, as selecting a turned object does, so that all three
// rings and all six arrow heads show in the dial.
void TurnGizmoOblique(Editor& e) {
  // Worked check: the last three components of b square to 0.64 + 0.36 = 1, those of c to 0.36 +
  // 0.2304 + 0.4096 = 1, and their products sum to 0.8 × -0.48 + 0.6 × 0.64 = 0.
  const Vec4 b{0, 0.0f, 0.8f, 0.6f};     // unit length
  const Vec4 c{0, 0.6f, -0.48f, 0.64f};  // unit length, at right angles to b
  TurnGizmo(e, b, c);
  // The dial is redrawn after the turn so the window shows the turned frame before any tip is
  // asked of it.
  RedrawDial(e);
}

}  // namespace

class PanelTooltips : public EditorTest {};

TEST_F(PanelTooltips, PrimitiveButtonsNameTheirOwnShapesOnly) {
  // ButtonCorner writes the top-left pixel of button n into X and Y; buttons 1 to 10 are each
  // checked.
  for (int32_t n = 1; n <= 10; ++n) {
    int32_t X = 0, Y = 0;
    ButtonCorner(n, X, Y);
    // Every pixel of the hit rectangle gives the same tip.
    const std::string tip = TipAt(E(), X + 11, Y + 10);
    // The top-left and bottom-right pixels, X..X+22 by Y..Y+21, must give the same text as the
    // centre sample, so the hit rectangle is 23 by 22 pixels.
    EXPECT_EQ(TipAt(E(), X, Y), tip) << n;
    EXPECT_EQ(TipAt(E(), X + 22, Y + 21), tip) << n;
    EXPECT_TRUE(tip.ends_with(": click, then choose a shape to insert")) << tip;
    for (const CatalogueEntry& entry : CatalogueEntries()) {
      // Each catalogue entry's menu text appears in this tip exactly when the entry belongs to
      // button n, so a button lists all its own shapes and none of another button's.
      const bool named = tip.find(entry.MenuText) != std::string::npos;
      EXPECT_EQ(named, entry.Button == n) << n << ": " << entry.MenuText << " in " << tip;
    }
  }
  EXPECT_EQ(TipAt(E(), 38, 82), "Sphere: click, then choose a shape to insert");
  // A button with two shapes lists them joined by a comma and a space before the shared gesture
  // text.
  EXPECT_EQ(TipAt(E(), 38, 17), "Cone, Pyramid: click, then choose a shape to insert");
}

TEST_F(PanelTooltips, ToolButtonsNameTheToolAndItsDrag) {
  struct Case {
    float cx, cy;
    const char* prefix;
  };
  // Each centre lies on a half pixel; truncating 15.5 and 214.5 below gives pixel (15, 214), from
  // which the four edge samples step out.
  const Case cases[] = {{15.5f, 214.5f, "Rotate: drag to turn"},
                        {36.5f, 222.5f, "Scale: drag sideways to resize"},
                        {57.5f, 222.5f, "Translate: drag to move"},
                        {78.5f, 214.5f, "Inverse Kinematics: drag the end link of a joint"}};
  for (const Case& c : cases) {
    const int32_t x = static_cast<int32_t>(c.cx), y = static_cast<int32_t>(c.cy);
    EXPECT_TRUE(StartsWith(TipAt(E(), x, y), c.prefix)) << TipAt(E(), x, y);
    // The tip covers the press circle of radius 7.5 and no more: (x, y) lies half a pixel up
    // and left of the centre.
    EXPECT_TRUE(StartsWith(TipAt(E(), x - 6, y), c.prefix));   // 6.52 away
    EXPECT_TRUE(StartsWith(TipAt(E(), x, y + 7), c.prefix));   // 6.52
    EXPECT_FALSE(StartsWith(TipAt(E(), x - 7, y), c.prefix));  // 7.52
    EXPECT_FALSE(StartsWith(TipAt(E(), x, y + 8), c.prefix));  // 7.52
  }
}

TEST_F(PanelTooltips, StatusLabelNamesTheCurrentMode) {
  // With nothing done the panel starts in Select mode; the text after the bracket is left
  // unchecked.
  EXPECT_TRUE(StartsWith(TipAt(E(), 50, 258), "Current mode: Select ("));
  E().Command(CmdPaintPolygonFace);
  EXPECT_TRUE(StartsWith(TipAt(E(), 50, 258), "Current mode: Paint Polygons ("));
  // (57, 222) lies within 7.5 of the Translate circle centred at (57.5, 222.5), as in the tool
  // test.
  Click(57, 222);  // the Translate tool
  // (6, 252) and (97, 264) are the opposite corners of the label rectangle that the region sweep
  // also uses.
  EXPECT_TRUE(StartsWith(TipAt(E(), 6, 252), "Current mode: Translate ("));
  EXPECT_TRUE(StartsWith(TipAt(E(), 97, 264), "Current mode: Translate ("));
}

TEST_F(PanelTooltips, PaletteAndSwatchesSayWhatTheyDo) {
  struct Case {
    int32_t x, y;
    const char* prefix;
  };
  // The colour swatch covers rows 278 to 323 and the preview rows 326 to 371 of columns 71 to 94;
  // the two rows between them have no tip.
  const Case cases[] = {{4, 277, "Palette: click a colour"},    {65, 372, "Palette: click a colour"},
                        {30, 320, "Palette: click a colour"},   {71, 278, "Current colour: "},
                        {94, 323, "Current colour: "},          {71, 326, "Preview: "},
                        {94, 371, "Preview: "}};
  for (const Case& c : cases)
    EXPECT_TRUE(StartsWith(TipAt(E(), c.x, c.y), c.prefix)) << c.x << "," << c.y;
}

TEST_F(PanelTooltips, EveryRegionHasATipAndTheViewportNone) {
  for (int32_t y = 0; y < ClientHeight; ++y) {
    for (int32_t x = 0; x < PanelWidth; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // Rebuilds the tipped regions independently: hover and tool buttons, the palette, the dial
      // disc of radius 33 about (47, 163), the mode label, and the swatch column less its two-row
      // gap.
      const bool inRegion = HoverButtonAt(fx, fy) != 0 || ToolButtonAt(fx, fy) != 0 ||
                            InPalette(fx, fy) || std::hypot(fx - 47.0f, fy - 163.0f) <= 33.0f ||
                            (x >= 6 && x <= 97 && y >= 252 && y <= 264) ||
                            (x >= 71 && x <= 94 && y >= 278 && y <= 371 && y != 324 && y != 325);
      // The check runs both ways, so a pixel with a tip outside these regions fails just as a
      // region pixel without one does.
      EXPECT_EQ(!TipAt(E(), x, y).empty(), inRegion) << x << "," << y;
    }
  }
  // Points right of the panel and at negative or far coordinates must all give the empty string.
  for (const ClientPoint p : {ClientPoint{100, 0}, ClientPoint{300, 200}, ClientPoint{610, 413},
                              ClientPoint{-1, 50}, ClientPoint{50, -1}, ClientPoint{50, 414}})
    EXPECT_EQ(PanelTooltip(E(), p), "") << p.X << "," << p.Y;
}

TEST_F(PanelTooltips, DialTipNamesThePartAPressThereTakes) {
  Insert(1300);  // a cube, selected
  TurnGizmoOblique(E());
  // Object 1's axes are the ones TurnGizmoOblique has just set; each dial part found below is
  // matched against one of them.
  const Vec4 axes[3] = {ObjectAxis(E().Model, 1, 1), ObjectAxis(E().Model, 1, 2),
                        ObjectAxis(E().Model, 1, 3)};
  std::map<std::string, ClientPoint> seen;  // each distinct tip and one point showing it
  // The square 14..80 by 130..196 bounds the dial disc; emplace keeps the first point met for each
  // text, so every distinct tip is pressed once at one pixel.
  for (int32_t y = 130; y <= 196; ++y)
    for (int32_t x = 14; x <= 80; ++x)
      if (std::hypot(x - 47.0, y - 163.0) <= 33.0) seen.emplace(TipAt(E(), x, y), ClientPoint{x, y});

  std::set<std::string> rings, heads;
  for (const auto& [tip, at] : seen) {
    EXPECT_EQ(tip.find("select an object first"), std::string::npos) << tip;
    const bool ring = StartsWith(tip, "Ring about axis ");
    const bool head = StartsWith(tip, "Arrow head ");
    if (!ring && !head) {
      EXPECT_TRUE(StartsWith(tip, "Orientation dial: ")) << tip;
      continue;
    }
    // A left press where the tip shows takes that part: the mode and axis it names.
    const int32_t axis = (ring ? tip[16] : tip[12]) - 'A';
    ASSERT_TRUE(axis >= 0 && axis < 3) << tip;
    E().MouseDown(ButtonLeft, static_cast<float>(at.X), static_cast<float>(at.Y));
    const int32_t moveModes[3] = {ModeDialMoveA, ModeDialMoveB, ModeDialMoveC};
    EXPECT_EQ(E().InteractionMode, ring ? int32_t(ModeDialRotate) : moveModes[axis]) << tip;
    const Vec4 a = E().Dial.DialAxis;
    // Taking the absolute dot product accepts the dial axis pointing either way along the matching
    // object axis.
    EXPECT_NEAR(std::fabs(a.x * axes[axis].x + a.y * axes[axis].y + a.z * axes[axis].z), 1.0f,
                1e-4f)
        << tip;
    // Releasing ends the press so the next sample starts from the same state; the substrings of 17
    // and 13 characters keep the text up to the axis letter, e.g. "Arrow head +A".
    E().MouseUp(ButtonLeft, static_cast<float>(at.X), static_cast<float>(at.Y), 0);
    (ring ? rings : heads).insert(tip.substr(0, ring ? 17 : 13));
  }
  // Three distinct rings and all six signed heads must each have shown their own tip somewhere in
  // the disc.
  EXPECT_EQ(rings.size(), 3u);
  EXPECT_EQ(heads, (std::set<std::string>{"Arrow head +A", "Arrow head -A", "Arrow head +B",
                                          "Arrow head -B", "Arrow head +C", "Arrow head -C"}));
}

TEST_F(PanelTooltips, DialTipAsksForASelectionWhenThereIsNone) {
  // With no selection, both the dial centre and a point 27 pixels left of it append the request
  // for a selection.
  EXPECT_TRUE(TipAt(E(), 47, 163).ends_with(" (select an object first)"));
  EXPECT_TRUE(TipAt(E(), 20, 163).ends_with(" (select an object first)"));
  Insert(1500);
  EXPECT_FALSE(TipAt(E(), 47, 163).ends_with(" (select an object first)"));
}

TEST_F(PanelTooltips, AskingForTipsChangesNoPictureAndNoState) {
  Insert(1300);
  TurnGizmoOblique(E());
  E().MouseMove(38, 82, 0);  // button 9 raised: a look drawn on the window only
  // Everything a tip request could touch is copied first: the pictures, model tables, present
  // count, hover button, timers and mode.
  const Image window = ClientPicture(E()), panel = E().PanelImage;
  const Image viewport = E().View.ViewportBitmap;
  const std::vector<MeshVertex> vertices = E().Model.VertexTable;
  const std::vector<MeshPolygon> polygons = E().Model.PolygonTable;
  const std::vector<SceneObject> objects = E().Model.ObjectTable;
  const int32_t presents = platform.PresentCount, hover = E().Panel.HoverButton;
  const std::map<int32_t, int32_t> timers = platform.Timers;
  const int32_t mode = E().InteractionMode;

  // Every client pixel is asked, along with a two-pixel margin past each edge.
  for (int32_t y = -2; y < ClientHeight + 2; ++y)
    for (int32_t x = -2; x < ClientWidth + 2; ++x) TipAt(E(), x, y);

  EXPECT_EQ(ClientPicture(E()).Bytes, window.Bytes);
  EXPECT_EQ(E().PanelImage.Bytes, panel.Bytes);
  EXPECT_EQ(E().View.ViewportBitmap.Bytes, viewport.Bytes);
  EXPECT_TRUE(SameRecords(E().Model.VertexTable, vertices));
  EXPECT_TRUE(SameRecords(E().Model.PolygonTable, polygons));
  EXPECT_TRUE(SameRecords(E().Model.ObjectTable, objects));
  EXPECT_EQ(platform.PresentCount, presents);
  EXPECT_EQ(E().Panel.HoverButton, hover);
  EXPECT_EQ(platform.Timers, timers);
  EXPECT_EQ(E().InteractionMode, mode);
}

TEST(TooltipText, WrapsAtSpacesWithinTheColumns) {
  struct Case {
    const char* text;
    std::size_t columns;
    const char* wrapped;
  };
  // A line breaks at the space that would push it past the column count: "a bb ccc dddd eeeee" at
  // 6 keeps "a bb" (4 characters), since adding " ccc" makes 8, and a word longer than the columns
  // stays whole on its own line.
  const Case cases[] = {
      {"", 10, ""},
      {"short", 10, "short"},
      {"exactly ten", 11, "exactly ten"},
      {"exactly ten", 10, "exactly\nten"},
      {"a bb ccc dddd eeeee", 6, "a bb\nccc\ndddd\neeeee"},
      {"averyveryverylongword fits", 8, "averyveryverylongword\nfits"},
      {"Sphere: click, then choose a shape to insert", 20,
       "Sphere: click, then\nchoose a shape to\ninsert"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapTooltipText(c.text, c.columns), c.wrapped) << c.text;
}
