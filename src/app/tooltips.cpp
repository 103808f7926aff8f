/*
 * Builds the hover text for the side panel. PanelTooltip tests the point against the panel's
 * regions in a fixed order: dial, primitive buttons, tool buttons, status label, palette, current
 * colour and preview. The first match wins, and an empty string is returned outside the panel or
 * over nothing. The dial tip picks the gizmo part the same way a press there would, so it names
 * the ring or arrow head actually under the mouse. WrapTooltipText then breaks the text into lines
 * of at most the given width, breaking only at spaces.
 */
#include "app/tooltips.h"

#include <algorithm>

#include "app/editor.h"
#include "app/panel.h"
#include "app/resources.h"
#include "primitives/catalogue.h"
#include "render/picking.h"

namespace {

// What each round tool does with a drag in the viewport, after its name.
constexpr const char* kToolGestures[4] = {
    "drag to turn the selected object (left button: about an axis across the screen, right "
    "button: about the line of sight)",
    "drag sideways to resize the selected object (left button: evenly along its own axes, right "
    "button: its width and height on the screen)",
    "drag to move the selected object (left button: across the screen, right button up or down: "
    "farther or nearer)",
    "drag the end link of a joint to bend the limb towards the mouse",
};

constexpr const char* kAxisNames[3] = {"A", "B", "C"};

std::string PrimitiveButtonTip(int32_t n) {
  std::string shapes;
  // Every catalogue entry assigned to button n adds its menu text, separated by commas, ahead of
  // the fixed instruction.
  for (const CatalogueEntry& entry : CatalogueEntries()) {
    if (entry.Button != n) continue;
    if (!shapes.empty()) shapes += ", ";
    shapes += entry.MenuText;
  }
  return shapes + ": click, then choose a shape to insert";
}

std::string ToolButtonTip(int32_t tool) {
  return std::string(ModeLabel(ToolButtonMode(tool))) + ": " + kToolGestures[tool - 1];
}

// The gizmo part under a dial point, by the pick a press there would make.
std::string DialTip(Editor& e, float x, float y) {
  const int32_t part = PickPolygon(e.View, e.Model, x, y, 1).Object;
  std::string tip;
  // Parts 2..4 are the rings about A, B and C. Parts 6..11 are arrow heads in pairs per axis, with
  // the even part marked + and the odd part marked -. For example, part 9 gives (9 - 6) / 2 = 1,
  // which is axis B, with sign -.
  if (part >= 2 && part <= 4) {
    const std::string axis = kAxisNames[part - 2];
    tip = "Ring about axis " + axis +
          ": hold the left button to turn the selected object about its own axis " + axis +
          ", the right button to turn it the other way; move sideways to turn faster";
  } else if (part >= 6 && part <= 11) {
    const std::string axis = kAxisNames[(part - 6) / 2];
    const char* sign = part % 2 == 0 ? "+" : "-";
    tip = "Arrow head " + std::string(sign) + axis +
          ": drag with the left button to move the selected object along its axis " + axis +
          ", with the right button to stretch it along that axis";
  } else {
    tip = "Orientation dial: shows how the selected object is turned; press a ring to turn it, "
          "drag an arrow head to move or stretch it";
  }
  // The hint is added whatever part is under the mouse, since every dial action needs a selected
  // object.
  if (e.Selection.group == 0) tip += " (select an object first)";
  return tip;
}

std::string StatusLabelTip(const Editor& e) {
  // An empty StatusText is shown as "Select".
  const std::string mode = e.StatusText.empty() ? "Select" : e.StatusText;
  return "Current mode: " + mode +
         " (choose a tool above, or a mode from the Interactions menu)";
}

bool InRect(float x, float y, float left, float top, float right, float bottom) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

}  // namespace

std::string PanelTooltip(Editor& e, ClientPoint at) {
  const float x = static_cast<float>(at.X), y = static_cast<float>(at.Y);
  // Points left of the panel, at or right of PanelWidth, or above the top give no tip.
  if (x < 0 || x >= static_cast<float>(PanelWidth) || y < 0) return {};
  if (InDial(x, y)) return DialTip(e, x, y);
  if (const int32_t n = HoverButtonAt(x, y); n != 0) return PrimitiveButtonTip(n);
  if (const int32_t t = ToolButtonAt(x, y); t != 0) return ToolButtonTip(t);
  // The fixed rectangles below are in client pixels with inclusive bounds.
  if (InRect(x, y, 6, 252, 97, 264)) return StatusLabelTip(e);
  if (InPalette(x, y))
    return "Palette: click a colour to make it the current colour; the lower swatch previews "
           "the colour under the mouse";
  if (InRect(x, y, 71, 278, 94, 323))
    return "Current colour: new shapes get it, Paint Polygon Face and Apply Current Color paint "
           "with it; set it from the palette, with Pick Color or with Choose Custom Color...";
  if (InRect(x, y, 71, 326, 94, 371)) return "Preview: the palette colour under the mouse";
  return {};
}

std::string WrapTooltipText(const std::string& text, std::size_t columns) {
  std::string out;
  std::size_t lineLength = 0, at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::size_t word = end - at;
    // With columns 10 and "aaa bbbb ccccc", "aaa bbbb" fills 8 columns; adding " ccccc" would
    // reach 14, so "ccccc" starts a new line. A word longer than the width is never split and gets
    // a line of its own.
    if (lineLength > 0 && lineLength + 1 + word > columns) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out.append(text, at, word);
    lineLength += word;
    // Stepping past the space ends the loop once end reaches the text's size, because at then lies
    // beyond it.
    at = end + 1;
  }
  return out;
}
