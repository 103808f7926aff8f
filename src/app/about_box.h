// Placement of the About box: the splash is centred on the screen; the About box is centred on
// the main window and then pushed back onto the screen. Sizes and positions are screen pixels.
#pragma once

#include <cstdint>

#include "app/platform.h"

// Width and height of the About picture and so of the box's client area.
constexpr int32_t AboutImageWidth = 350, AboutImageHeight = 210;

// Top-left corner for a box of boxWidth x boxHeight on a screen of screenWidth x screenHeight.
// The box size is its frame's right - left + 1 and bottom - top + 1 (the frame's right and bottom
// edges being exclusive); `owner` is the main window's frame (Right and Bottom exclusive), measured
// the same way, and used only when splash is false.
ClientPoint AboutBoxPosition(bool splash, int32_t screenWidth, int32_t screenHeight, int32_t boxWidth,
                             int32_t boxHeight, const ClientRect& owner);
