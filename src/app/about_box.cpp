#include "app/about_box.h"

namespace {

// Centres `size` in a span starting at `start`, truncated toward zero.
int32_t Centred(int32_t start, int32_t span, int32_t size) {
  return static_cast<int32_t>(start + (span - size) / 2.0);
}

// Pushes [x, x + size) back onto [0, limit): a box past the left edge first, else past the right.
int32_t KeepOnScreen(int32_t x, int32_t size, int32_t limit) {
  if (x < 0) return 0;
  if (x + size > limit) return limit - size;
  return x;
}

}  // namespace

ClientPoint AboutBoxPosition(bool splash, int32_t screenWidth, int32_t screenHeight, int32_t boxWidth,
                             int32_t boxHeight, const ClientRect& owner) {
  if (splash)
    return ClientPoint{static_cast<int32_t>(screenWidth / 2.0 - boxWidth / 2.0),
                       static_cast<int32_t>(screenHeight / 2.0 - boxHeight / 2.0)};
  // The owner is measured like the box: right - left + 1 over its exclusive right edge.
  const int32_t x = Centred(owner.Left, owner.Right - owner.Left + 1, boxWidth);
  const int32_t y = Centred(owner.Top, owner.Bottom - owner.Top + 1, boxHeight);
  return ClientPoint{KeepOnScreen(x, boxWidth, screenWidth), KeepOnScreen(y, boxHeight, screenHeight)};
}
