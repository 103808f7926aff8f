// The editor's artwork, drawn in code: the tool panel (100 x 414), the sunken round button
// (16 x 16), the empty dial face (67 x 67) and the About picture (350 x 210).
//
// The panel regions are fixed by the panel's hit tests (panel.h): ten primitive buttons with one
// icon per primitive group, the dial face, four round tool buttons with their icons, the status
// label reading "Select", the palette (a hue/brightness field x 4..48 and twelve solid colours in
// x 49..65, y 277..372) and two white swatches, all on a light-grey background.
#pragma once

#include <array>

#include "render/image.h"

constexpr ColourRef PanelBackground = MakeColourRef(191, 191, 191);
// The stock light-grey brush the status label is cleared with.
constexpr ColourRef LabelBackground = MakeColourRef(192, 192, 192);

// The twelve solid palette colours, top to bottom, each 8 rows tall from y 277.
constexpr std::array<ColourRef, 12> PaletteColours = {
    MakeColourRef(255, 0, 0),     MakeColourRef(255, 128, 0),   MakeColourRef(255, 255, 0),
    MakeColourRef(0, 255, 0),     MakeColourRef(0, 255, 255),   MakeColourRef(0, 0, 255),
    MakeColourRef(255, 0, 255),   MakeColourRef(128, 64, 0),    MakeColourRef(0, 0, 0),
    MakeColourRef(128, 128, 128), MakeColourRef(191, 191, 191), MakeColourRef(255, 255, 255),
};

// Top-left corner of primitive button n (1..10): two columns of five 23 x 22 cells.
inline void ButtonCorner(int32_t n, int32_t& x, int32_t& y) {
  x = n <= 5 ? 4 : 27;
  y = 6 + ((n - 1) % 5) * 22;
}

// Bitmap 103: the tool panel in its start-up look.
Image MakePanelArtwork();
// Bitmap 105: a round tool button pressed in.
Image MakeSunkenRoundButton();
// Bitmap 106: the dial without the gizmo.
Image MakeDialFace();
// Bitmap 107: the About picture.
Image MakeAboutImage();
// The colour of the hue/brightness field at panel pixel (x, y), x 4..48, y 277..372.
ColourRef HueFieldColour(int32_t x, int32_t y);
