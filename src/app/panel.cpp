/*
 * Handles mouse input in the tool panel and draws its buttons, swatches, status label and dial.
 * PanelPress, PanelMove and PanelRelease form one gesture over the shared PanelState fields: hover
 * raises a primitive button, a press sinks and arms it, and a release over it opens its popup
 * menu. A round tool button is armed on press and sets the mode on release. Dial gestures are
 * routed to dial.h while DialActive is 1. Button looks go only to ShownPanel, while swatches, the
 * label and the dial are drawn into PanelImage first and then copied to the window.
 */
#include "app/panel.h"

#include <cmath>

#include "app/artwork.h"
#include "app/dial.h"
#include "app/editor.h"
#include "app/paint.h"
#include "app/resources.h"
#include "primitives/catalogue.h"
#include "render/draw.h"

namespace {

constexpr ColourRef White = MakeColourRef(255, 255, 255);
constexpr ColourRef Grey = 0x7F7F7F;

// Each hit circle is centred on its 16 x 16 image, for example 8 + 7.5 = 15.5 and 207 + 7.5 =
// 214.5.
struct ToolButton {
  double CentreX, CentreY;  // hit circle of radius 7.5
  int32_t ImageX, ImageY;   // 16 x 16 image
  int32_t Mode;
};

// The centres lie at least 21 pixels apart, more than two radii of 7.5, so at most one circle can
// hold a point.
constexpr ToolButton kTools[4] = {
    {15.5, 214.5, 8, 207, ModeRotate},
    {36.5, 222.5, 29, 215, ModeScale},
    {57.5, 222.5, 50, 215, ModeTranslate},
    {78.5, 214.5, 71, 207, ModeInverseKinematics},
};

// The inclusive rectangle covers 23 x 22 pixels from the corner, the same area DrawPrimitiveButton
// restores in the normal look.
bool InButton(int32_t n, float x, float y) {
  int32_t bx = 0, by = 0;
  ButtonCorner(n, bx, by);
  return bx <= x && x <= bx + 22 && by <= y && y <= by + 21;
}

bool InButtonArea(float x, float y) { return x >= 4 && x <= 49 && y >= 6 && y <= 115; }

double Distance(float x, float y, double cx, double cy) {
  const double dx = x - cx, dy = y - cy;
  return std::sqrt(dx * dx + dy * dy);
}

// A window line in the look of a button edge: the last point is excluded.
void WindowLine(Editor& e, int32_t x0, int32_t y0, int32_t x1, int32_t y1, ColourRef c) {
  DrawLine(e.ShownPanel, x0, y0, x1, y1, c);
}

// The four edges of a raised (top-left light) or sunken (top-left dark) button.
void ButtonEdges(Editor& e, int32_t X, int32_t Y, ColourRef topLeft, ColourRef bottomRight) {
  WindowLine(e, X, Y + 20, X, Y, topLeft);
  WindowLine(e, X, Y, X + 22, Y, topLeft);
  WindowLine(e, X + 22, Y, X + 22, Y + 21, bottomRight);
  WindowLine(e, X + 22, Y + 21, X - 1, Y + 21, bottomRight);
}

// The colour the panel shows at a client point (the palette artwork).
ColourRef ReadPanelPixel(const Editor& e, float x, float y) {
  // Truncating the coordinates picks the pixel that contains the point.
  return e.PanelImage.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Opens the popup menu of the armed button; its choice is delivered after the handler returns.
void OpenPrimitivePopup(Editor& e, int32_t n) {
  int32_t X = 0, Y = 0;
  ButtonCorner(n, X, Y);
  // The menu opens just right of the button, aligned with its top edge.
  const int32_t chosen = e.Host.TrackPopupMenu(PrimitivePopup(n), ClientPoint{X + 23, Y});
  // A choice of 0 means the menu was dismissed, so any earlier pending command is kept.
  if (chosen != 0) e.PendingCommand = chosen;
}

}  // namespace

const char* ModeLabel(int32_t mode) {
  switch (mode) {
    case ModeBooleanDifference: return "Difference";
    case ModeBooleanIntersection: return "Intersection";
    case ModeBooleanUnion: return "Union";
    case ModeInverseKinematics: return "Inverse Kinematics";
    case ModePaint: return "Paint Polygons";
    case ModePickColor: return "Pick Color";
    case ModePositionLight: return "Position Light";
    case ModeSelect: return "Select";
    case ModeRotate: return "Rotate";
    case ModeScale: return "Scale";
    case ModeTranslate: return "Translate";
    default: return nullptr;
  }
}

bool InPalette(float x, float y) { return x >= 4 && x <= 65 && y >= 277 && y <= 372; }

int32_t HoverButtonAt(float x, float y) {
  if (!InButtonArea(x, y)) return 0;
  // The row is (y + 16) / 22 truncated, and x from 27 adds 5 for the right column. For example, y
  // = 6 gives row 1, y = 115 gives 131 / 22 = 5, and (30, 50) gives 3 + 5 = 8.
  return static_cast<int32_t>((y + 16) / 22) + (x >= 27 ? 5 : 0);
}

// The dial circle has a radius of 33 about (47, 163), the same point RedrawDial uses as the
// gizmo's centre.
bool InDial(float x, float y) { return Distance(x, y, 47, 163) <= 33; }

int32_t ToolButtonAt(float x, float y) {
  for (int32_t t = 1; t <= 4; ++t)
    if (Distance(x, y, kTools[t - 1].CentreX, kTools[t - 1].CentreY) <= 7.5) return t;
  return 0;
}

int32_t ToolButtonMode(int32_t tool) { return tool >= 1 && tool <= 4 ? kTools[tool - 1].Mode : 0; }

int32_t PrimitiveButtonAt(float x, float y) {
  for (int32_t n = 1; n <= 10; ++n)
    if (InButton(n, x, y)) return n;
  return 0;
}

std::vector<PopupItem> PrimitivePopup(int32_t n) {
  std::vector<PopupItem> items;
  // Items keep catalogue order, and a button with no entries gets an empty menu.
  for (const CatalogueEntry& entry : CatalogueEntries())
    if (entry.Button == n) items.push_back(PopupItem{entry.CommandId, entry.MenuText, false});
  return items;
}

void DrawPrimitiveButton(Editor& e, int32_t n, int32_t look) {
  // Button 0 draws nothing, which PanelMove relies on when there was no previous hover button.
  if (n < 1 || n > 10) return;
  int32_t X = 0, Y = 0;
  ButtonCorner(n, X, Y);
  if (look == LookNormal) {
    Blit(e.ShownPanel, X, Y, e.PanelImage, X, Y, 23, 22);
  } else if (look == LookRaised) {
    // The raised look keeps the inner face in place and replaces only the border with the edges.
    Blit(e.ShownPanel, X + 1, Y + 1, e.PanelImage, X + 1, Y + 1, 21, 20);
    ButtonEdges(e, X, Y, White, Grey);
  } else {
    // The sunken look copies the face one pixel right and down, so the artwork appears pushed in.
    Blit(e.ShownPanel, X + 1, Y + 1, e.PanelImage, X, Y, 21, 20);
    ButtonEdges(e, X, Y, Grey, White);
  }
  e.Host.PresentRect(ClientRect{X - 1, Y, X + 23, Y + 22});
}

void DrawToolButton(Editor& e, int32_t tool, bool pressed) {
  if (tool < 1 || tool > 4) return;
  const ToolButton& t = kTools[tool - 1];
  // The pressed look comes from the RoundButton image, and the normal look is restored from the
  // panel artwork.
  if (pressed)
    Blit(e.ShownPanel, t.ImageX, t.ImageY, e.RoundButton, 0, 0, 16, 16);
  else
    Blit(e.ShownPanel, t.ImageX, t.ImageY, e.PanelImage, t.ImageX, t.ImageY, 16, 16);
  e.Host.PresentRect(ClientRect{t.ImageX, t.ImageY, t.ImageX + 16, t.ImageY + 16});
}

void PaintColourSwatch(Editor& e, int32_t red, int32_t green, int32_t blue, int32_t which) {
  const ColourRef c = MakeColourRef(red, green, blue);
  if (which == 0)
    FillRect(e.PanelImage, 71, 278, 95, 324, c);
  else
    FillRect(e.PanelImage, 71, 326, 95, 372, c);
  // Both swatches are copied to the window, whichever one was repainted: 94 rows from y 278 reach
  // y 372.
  CopyToWindow(e, e.PanelImage, 71, 278, 24, 94, 71, 278);
}

void ShowStatus(Editor& e) {
  FillRect(e.PanelImage, 6, 252, 98, 265, LabelBackground);
  // The label clips the text to its own field.
  Image label(92, 13);
  // The text is drawn into a 92 x 13 copy of the field, so glyphs running past the field are
  // clipped at its edge and never reach the rest of the panel.
  Blit(label, 0, 0, e.PanelImage, 6, 252, 92, 13);
  DrawText(label, 1, -1, e.StatusText, MakeColourRef(0, 0, 0));
  Blit(e.PanelImage, 6, 252, label, 0, 0, 92, 13);
  CopyToWindow(e, e.PanelImage, 6, 252, 92, 13, 6, 252);
}

void RedrawDial(Editor& e) {
  // The face is restored first so that the previous gizmo is erased before the new one is drawn.
  Blit(e.PanelImage, DialLeft, DialTop, e.DialFace, 0, 0, DialSize, DialSize);
  DrawDialGizmo(e.Model, e.View, e.PanelImage, 47.0f - e.ViewportCentre[0],
                163.0f - e.ViewportCentre[1]);
  CopyToWindow(e, e.PanelImage, DialLeft, DialTop, DialSize, DialSize, DialLeft, DialTop);
}

void EndDialGesture(Editor& e, int32_t button) {
  e.Panel.DialActive = 0;
  // Any release ends the dial gesture. A left release, or a right release while the drag timer
  // runs, also stops the timer, redraws and returns to Select mode.
  if (button == ButtonLeft || (button == ButtonRight && e.DragTimerActive == 1)) {
    StopDragTimer(e);
    RedrawView(e);
    RedrawDial(e);
    SetMode(e, ModeSelect);
  }
}

void SetCurrentColour(Editor& e, int32_t red, int32_t green, int32_t blue) {
  e.CurrentColour[0] = red;
  e.CurrentColour[1] = green;
  e.CurrentColour[2] = blue;
  PaintColourSwatch(e, red, green, blue, 0);
  // The current colour is kept in step in three places: CurrentColour, the swatch and the model's
  // build colour.
  SetBuildColour(e.Model, red, green, blue);
}

void ChooseCustomColor(Editor& e) {
  const std::optional<ColourRef> chosen = e.Host.ShowColourDialog(e.CustomColourSlots);
  if (!chosen) return;
  SetCurrentColour(e, ColourRed(*chosen), ColourGreen(*chosen), ColourBlue(*chosen));
}

void PanelPress(Editor& e, int32_t button, float x, float y) {
  // The dial takes presses of either button, and it is checked before everything else.
  if (InDial(x, y)) {
    DialPress(e, button, x, y);
    return;
  }
  if (button != ButtonLeft) return;
  PanelState& p = e.Panel;
  // A hover button is set only by a move over the button area. A press in a gap that HoverButtonAt
  // assigns to a button but that lies outside its rectangle clears the whole button state.
  if (p.HoverButton != 0) {
    if (InButton(p.HoverButton, x, y)) {
      DrawPrimitiveButton(e, p.HoverButton, LookSunken);
      p.ArmedButton = p.PressedButton = p.HoverButton;
    } else {
      DrawPrimitiveButton(e, p.HoverButton, LookNormal);
      p.ArmedButton = p.HoverButton = p.PreviousHoverButton = p.PressedButton = 0;
    }
    return;
  }
  if (const int32_t t = ToolButtonAt(x, y); t != 0) {
    DrawToolButton(e, t, true);
    p.ArmedTool = t;
    return;
  }
  if (InPalette(x, y)) {
    const ColourRef c = ReadPanelPixel(e, x, y);
    SetCurrentColour(e, ColourRed(c), ColourGreen(c), ColourBlue(c));
  }
}

void PanelMove(Editor& e, int32_t button, float x, float y) {
  PanelState& p = e.Panel;
  if (p.DialActive == 1) {
    DialDrag(e, button, x, y);
    return;
  }
  if (button == ButtonLeft) {
    // ArmedButton stays set while the pointer is outside the button, so moving back in sinks the
    // button again.
    if (p.ArmedButton != 0) {
      if (InButton(p.ArmedButton, x, y)) {
        DrawPrimitiveButton(e, p.ArmedButton, LookSunken);
        p.PressedButton = p.HoverButton = p.PreviousHoverButton = p.ArmedButton;
      } else {
        DrawPrimitiveButton(e, p.PressedButton, LookNormal);
        p.PressedButton = p.HoverButton = 0;
      }
    }
    return;
  }
  // Hover tracking runs only without the left button held, and the raised look moves from the old
  // button to the new one.
  if (InButtonArea(x, y)) {
    p.PreviousHoverButton = p.HoverButton;
    p.HoverButton = HoverButtonAt(x, y);
    if (p.HoverButton != p.PreviousHoverButton) {
      DrawPrimitiveButton(e, p.PreviousHoverButton, LookNormal);
      DrawPrimitiveButton(e, p.HoverButton, LookRaised);
      e.Host.SetTimer(HoverTimer, HoverTimerPeriod);
    }
    return;
  }
  // The preview swatch follows the pointer only while no button is held.
  if (button == ButtonNone && InPalette(x, y)) {
    const ColourRef c = ReadPanelPixel(e, x, y);
    PaintColourSwatch(e, ColourRed(c), ColourGreen(c), ColourBlue(c), 1);
  }
}

void PanelRelease(Editor& e, int32_t button, float x, float y) {
  (void)x;
  (void)y;
  PanelState& p = e.Panel;
  if (p.DialActive == 1) {
    EndDialGesture(e, button);
    return;
  }
  if (button != ButtonLeft) return;
  if (p.ArmedButton != 0) {
    // PressedButton is still set only when the left button comes up over the armed button. The
    // popup runs modally, and the button returns to normal after it closes.
    if (p.PressedButton != 0) {
      e.Host.KillTimer(HoverTimer);
      DrawPrimitiveButton(e, p.PressedButton, LookRaised);
      p.PressedButton = 0;
      OpenPrimitivePopup(e, p.ArmedButton);
    }
    DrawPrimitiveButton(e, p.ArmedButton, LookNormal);
    p.ArmedButton = 0;
    return;
  }
  if (p.ArmedTool != 0) {
    DrawToolButton(e, p.ArmedTool, false);
    // The mode is set wherever the release happens, even outside the tool's circle.
    SetMode(e, ToolButtonMode(p.ArmedTool));
    p.ArmedTool = 0;
  }
}
