// The tool panel: ten primitive buttons with popup menus, the dial (its press and drag go to
// dial.h), four round tool buttons, the status label and the colour palette with two swatches.
//
// Positions are window client coordinates as floats; hit tests are inclusive and distances are
// Euclidean in double precision. Looks of the buttons are drawn on the window only (ShownPanel);
// the swatches, the label and the dial are drawn into PanelImage first, so a repaint keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/platform.h"

struct Editor;

// Looks of a primitive button.
enum ButtonLook : int32_t { LookNormal = 0, LookRaised = 1, LookSunken = 2 };

// Status label text of an interaction mode; nullptr for the dial modes, which keep the label.
const char* ModeLabel(int32_t mode);
// The primitive button (1..10) under (x, y) by its hit rectangle, or 0.
int32_t PrimitiveButtonAt(float x, float y);
// The primitive button (1..10) whose row and column hold (x, y) in the primitive-button area
// (gaps belong to the nearer button), or 0 outside the area: the button a hover raises.
int32_t HoverButtonAt(float x, float y);
// Whether (x, y) lies in the dial's circle, where a press of either button goes to the dial.
bool InDial(float x, float y);
// The round tool button (1..4) whose circle holds (x, y), or 0.
int32_t ToolButtonAt(float x, float y);
// The interaction mode tool button t (1..4) selects.
int32_t ToolButtonMode(int32_t tool);
// Whether (x, y) lies in the colour palette.
bool InPalette(float x, float y);
// The popup menu of primitive button n (1..10), built from the catalogue.
std::vector<PopupItem> PrimitivePopup(int32_t n);

// A press in the panel; button 1 left, 2 right.
void PanelPress(Editor& e, int32_t button, float x, float y);
// A move over the panel or while it holds the capture; button 0 none, 1 left, 2 right.
void PanelMove(Editor& e, int32_t button, float x, float y);
// The release of a press that began in the panel.
void PanelRelease(Editor& e, int32_t button, float x, float y);

// Draws primitive button n (0 = nothing) on the window in one of the three looks.
void DrawPrimitiveButton(Editor& e, int32_t n, int32_t look);
// Draws round tool button t (1..4) on the window, pressed or in its normal look.
void DrawToolButton(Editor& e, int32_t tool, bool pressed);
// Paints the current-colour swatch (which 0) or the preview swatch (which 1).
void PaintColourSwatch(Editor& e, int32_t red, int32_t green, int32_t blue, int32_t which);
// Draws StatusText into the label.
void ShowStatus(Editor& e);
// Dial face plus gizmo into the panel image and onto the window.
void RedrawDial(Editor& e);
// The end of a dial gesture (the panel's release while DialActive).
void EndDialGesture(Editor& e, int32_t button);
// Command 40026: the colour dialog sets the current and build colour.
void ChooseCustomColor(Editor& e);
// Sets CurrentColour and the build colour together and shows it in the current-colour swatch.
void SetCurrentColour(Editor& e, int32_t red, int32_t green, int32_t blue);
