#include "app/artwork.h"

#include <cmath>

#include "app/paint.h"
#include "render/draw.h"

namespace {

constexpr ColourRef Black = MakeColourRef(0, 0, 0);
constexpr ColourRef White = MakeColourRef(255, 255, 255);
constexpr ColourRef DarkGrey = MakeColourRef(96, 96, 96);
constexpr ColourRef Shadow = MakeColourRef(127, 127, 127);
constexpr ColourRef IconBlue = MakeColourRef(40, 70, 150);
constexpr ColourRef IconLight = MakeColourRef(140, 170, 230);

// A filled polygon through separate x and y corner lists.
void FillShape(Image& img, const int32_t* xs, const int32_t* ys, int32_t count, ColourRef c) {
  PixelPoint points[8];
  for (int32_t i = 0; i < count; ++i) points[i] = PixelPoint{xs[i], ys[i]};
  Polygon(img, points, count, c);
}

void Outline(Image& img, const int32_t* xs, const int32_t* ys, int32_t count, ColourRef c) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = (i + 1) % count;
    DrawLine(img, xs[i], ys[i], xs[j], ys[j], c);
  }
}

// One icon per primitive group, drawn inside the 23 x 22 cell at (x, y).
void DrawPrimitiveIcon(Image& img, int32_t n, int32_t x, int32_t y) {
  const int32_t cx = x + 11, cy = y + 11;
  switch (n) {
    case 1: {  // arrow over a plane
      const int32_t px[] = {x + 3, x + 15, x + 19, x + 7};
      const int32_t py[] = {y + 15, y + 15, y + 19, y + 19};
      FillShape(img, px, py, 4, IconLight);
      FillRect(img, x + 4, y + 8, x + 14, y + 10, IconBlue);
      const int32_t ax[] = {x + 14, x + 19, x + 14};
      const int32_t ay[] = {y + 5, y + 9, y + 13};
      FillShape(img, ax, ay, 3, IconBlue);
      break;
    }
    case 2: {  // extruded hexagon
      const int32_t px[] = {cx - 3, cx + 3, cx + 6, cx + 3, cx - 3, cx - 6};
      const int32_t py[] = {cy - 6, cy - 6, cy, cy + 6, cy + 6, cy};
      FillShape(img, px, py, 6, IconLight);
      Outline(img, px, py, 6, IconBlue);
      break;
    }
    case 3: {  // jointed limb: a bar, a hinge and a hanging link
      FillRect(img, x + 3, y + 6, x + 14, y + 9, IconBlue);
      FillCircle(img, static_cast<float>(x + 15), static_cast<float>(y + 7.5), 2.5f, DarkGrey);
      FillRect(img, x + 14, y + 9, x + 17, y + 19, IconLight);
      break;
    }
    case 4: {  // diamond
      const int32_t px[] = {cx, cx + 6, cx, cx - 6};
      const int32_t py[] = {cy - 8, cy, cy + 8, cy};
      FillShape(img, px, py, 4, IconLight);
      Outline(img, px, py, 4, IconBlue);
      break;
    }
    case 5: {  // platonic solid: a triangle with its inner edges
      const int32_t px[] = {cx, cx + 8, cx - 8};
      const int32_t py[] = {cy - 8, cy + 6, cy + 6};
      FillShape(img, px, py, 3, IconLight);
      Outline(img, px, py, 3, IconBlue);
      DrawLine(img, cx, cy - 8, cx, cy + 6, IconBlue);
      break;
    }
    case 6: {  // cone
      const int32_t px[] = {cx, cx + 7, cx - 7};
      const int32_t py[] = {cy - 8, cy + 6, cy + 6};
      FillShape(img, px, py, 3, IconLight);
      DrawLine(img, cx - 7, cy + 6, cx + 8, cy + 6, IconBlue);
      break;
    }
    case 7: {  // cube in perspective
      FillRect(img, cx - 7, cy - 3, cx + 4, cy + 8, IconLight);
      const int32_t tx[] = {cx - 7, cx - 3, cx + 8, cx + 4};
      const int32_t ty[] = {cy - 3, cy - 7, cy - 7, cy - 3};
      FillShape(img, tx, ty, 4, White);
      const int32_t sx[] = {cx + 4, cx + 8, cx + 8, cx + 4};
      const int32_t sy[] = {cy - 3, cy - 7, cy + 4, cy + 7};
      FillShape(img, sx, sy, 4, IconBlue);
      break;
    }
    case 8: {  // upright cylinder: a body with an elliptic top and bottom rim
      FillRect(img, cx - 6, cy - 5, cx + 7, cy + 6, IconLight);
      const int32_t half[] = {3, 5, 6, 5, 3};
      for (int32_t i = 0; i < 5; ++i) {
        FillRect(img, cx - half[i], cy - 8 + i, cx + half[i] + 1, cy - 7 + i, IconBlue);
        if (i >= 2) FillRect(img, cx - half[i], cy + 4 + i, cx + half[i] + 1, cy + 5 + i, IconLight);
      }
      break;
    }
    case 9:  // sphere with a highlight
      FillCircle(img, static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f, 8.0f, IconBlue);
      FillCircle(img, static_cast<float>(cx - 2), static_cast<float>(cy - 2), 3.0f, IconLight);
      break;
    case 10:  // torus
      FillCircle(img, static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f, 8.0f, IconBlue);
      FillCircle(img, static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f, 4.0f, PanelBackground);
      break;
    default:
      break;
  }
}

// A round button in its raised look: light upper left rim, dark lower right rim.
void DrawRoundButton(Image& img, float cx, float cy, bool sunken) {
  FillCircle(img, cx, cy, 7.5f, sunken ? White : Shadow);
  FillCircle(img, cx - 0.75f, cy - 0.75f, 7.0f, sunken ? Shadow : White);
  FillCircle(img, cx, cy, 6.0f, sunken ? MakeColourRef(170, 170, 170) : PanelBackground);
}

// Tool icons inside the buttons: rotate, scale, translate, inverse kinematics.
void DrawToolIcon(Image& img, int32_t tool, int32_t x, int32_t y) {
  const int32_t cx = x + 8, cy = y + 8;
  switch (tool) {
    case 1:  // a turning arc with its arrow head
      DrawLine(img, cx - 3, cy + 2, cx - 3, cy - 2, Black);
      DrawLine(img, cx - 3, cy - 2, cx + 1, cy - 3, Black);
      DrawLine(img, cx + 1, cy - 5, cx + 3, cy - 3, Black);
      DrawLine(img, cx + 3, cy - 3, cx + 1, cy - 1, Black);
      break;
    case 2:  // a small square inside a large one
      FillRect(img, cx - 3, cy - 3, cx + 3, cy - 2, Black);
      FillRect(img, cx - 3, cy + 2, cx + 3, cy + 3, Black);
      FillRect(img, cx - 3, cy - 3, cx - 2, cy + 3, Black);
      FillRect(img, cx + 2, cy - 3, cx + 3, cy + 3, Black);
      FillRect(img, cx - 1, cy - 1, cx + 1, cy + 1, Black);
      break;
    case 3:  // a cross of arrows
      FillRect(img, cx - 4, cy, cx + 4, cy + 1, Black);
      FillRect(img, cx, cy - 4, cx + 1, cy + 4, Black);
      break;
    case 4:  // a bent arm
      DrawLine(img, cx - 4, cy + 3, cx, cy - 2, Black);
      DrawLine(img, cx, cy - 2, cx + 4, cy + 2, Black);
      img.SetPixel(cx, cy - 2, Black);
      break;
    default:
      break;
  }
}

void DrawDialFaceAt(Image& img, int32_t left, int32_t top) {
  const float cx = static_cast<float>(left) + 33.5f, cy = static_cast<float>(top) + 33.5f;
  FillCircle(img, cx, cy, 33.5f, Shadow);
  FillCircle(img, cx - 0.5f, cy - 0.5f, 32.5f, White);
  FillCircle(img, cx, cy, 31.5f, MakeColourRef(60, 60, 72));
}

}  // namespace

ColourRef HueFieldColour(int32_t x, int32_t y) {
  // Hue runs through red, yellow, green, cyan, blue, magenta and back over the 96 rows.
  const double h = (y - 277) / 96.0 * 6.0;
  const int32_t sector = static_cast<int32_t>(h) % 6;
  const double f = h - std::floor(h);
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = 1; g = f; break;
    case 1: r = 1 - f; g = 1; break;
    case 2: g = 1; b = f; break;
    case 3: g = 1 - f; b = 1; break;
    case 4: r = f; b = 1; break;
    default: r = 1; b = 1 - f; break;
  }
  // Black at x 4, the full hue at x 27, white at x 48.
  const double t = x <= 27 ? (x - 4) / 23.0 : (x - 27) / 21.0;
  auto level = [&](double v) {
    const double out = x <= 27 ? v * t : v + (1 - v) * t;
    return static_cast<int>(out * 255.0 + 0.5);
  };
  return MakeColourRef(level(r), level(g), level(b));
}

Image MakePanelArtwork() {
  Image img(100, 414);
  FillRect(img, 0, 0, 100, 414, PanelBackground);
  for (int32_t n = 1; n <= 10; ++n) {
    int32_t x = 0, y = 0;
    ButtonCorner(n, x, y);
    DrawPrimitiveIcon(img, n, x, y);
  }
  DrawDialFaceAt(img, 14, 130);
  const float toolX[] = {15.5f, 36.5f, 57.5f, 78.5f};
  const float toolY[] = {214.5f, 222.5f, 222.5f, 214.5f};
  for (int32_t t = 0; t < 4; ++t) {
    DrawRoundButton(img, toolX[t] + 0.5f, toolY[t] + 0.5f, false);
    DrawToolIcon(img, t + 1, static_cast<int32_t>(toolX[t] - 7.5f), static_cast<int32_t>(toolY[t] - 7.5f));
  }
  // Status label: light-grey field x 6..97, y 252..264 in a black frame.
  FillRect(img, 5, 251, 99, 266, Black);
  FillRect(img, 6, 252, 98, 265, LabelBackground);
  DrawText(img, 7, 251, "Select", Black);
  // Palette: the hue/brightness field and the twelve solid colours.
  for (int32_t y = 277; y <= 372; ++y)
    for (int32_t x = 4; x <= 48; ++x) img.SetPixel(x, y, HueFieldColour(x, y));
  for (int32_t i = 0; i < 12; ++i) FillRect(img, 49, 277 + 8 * i, 66, 285 + 8 * i, PaletteColours[i]);
  // Swatches: white fields in dark frames.
  FillRect(img, 70, 277, 96, 325, DarkGrey);
  FillRect(img, 70, 325, 96, 373, DarkGrey);
  FillRect(img, 71, 278, 95, 324, White);
  FillRect(img, 71, 326, 95, 372, White);
  return img;
}

Image MakeSunkenRoundButton() {
  Image img(16, 16);
  FillRect(img, 0, 0, 16, 16, PanelBackground);
  DrawRoundButton(img, 8.0f, 8.0f, true);
  return img;
}

Image MakeDialFace() {
  Image img(67, 67);
  FillRect(img, 0, 0, 67, 67, PanelBackground);
  DrawDialFaceAt(img, 0, 0);
  return img;
}

Image MakeAboutImage() {
  Image img(350, 210);
  // A vertical blue gradient with the product name and a line of description.
  for (int32_t y = 0; y < 210; ++y) {
    const int32_t v = 40 + y * 80 / 210;
    FillRect(img, 0, y, 350, y + 1, MakeColourRef(v / 3, v / 2, v + 60));
  }
  FillCircle(img, 290.0f, 70.0f, 40.0f, MakeColourRef(90, 130, 220));
  FillCircle(img, 278.0f, 58.0f, 14.0f, MakeColourRef(200, 220, 255));
  DrawText(img, 24, 40, "Kelvane", White, 5);
  DrawText(img, 28, 120, "3D solid modeller", MakeColourRef(220, 230, 255), 2);
  FillRect(img, 0, 0, 350, 1, White);
  FillRect(img, 0, 209, 350, 210, Black);
  return img;
}
