// Tooltips of the tool panel: what each part of the panel is and what to do with it.
//
// PanelTooltip names the thing under a client point and its gesture: the ten primitive buttons
// (the shapes of their popups, read from the catalogue), the parts of the orientation dial (the
// gizmo part under the point, picked as a dial press would pick it), the four tool buttons, the
// status label, the palette and the two swatches. It only reads the editor: no picture, table,
// timer or state changes, so showing a tooltip never changes what the window shows. Points in
// the panel between those regions, and every point of the viewport, have no tooltip.
#pragma once

#include <cstddef>
#include <string>

#include "app/platform.h"

struct Editor;

// The tooltip text at a client point, or an empty string where the panel has none. `e` is not
// changed; it is taken as non-const only because the dial pick walks the scene's draw order.
std::string PanelTooltip(Editor& e, ClientPoint at);

// The text broken into lines at spaces, each at most `columns` characters long (a longer word
// keeps a line of its own), so that a tooltip stays narrow beside the panel.
std::string WrapTooltipText(const std::string& text, std::size_t columns);
