#include <gtest/gtest.h>

#include "app/about_box.h"

namespace {

struct Placement {
  bool Splash;
  ClientRect Owner;
  int32_t X, Y;
};

// Readable, repeatable test names (the struct's padding bytes would otherwise be printed).
void PrintTo(const Placement& p, std::ostream* os) {
  *os << (p.Splash ? "splash" : "about") << " owner (" << p.Owner.Left << ", " << p.Owner.Top
      << ")-(" << p.Owner.Right << ", " << p.Owner.Bottom << ")";
}

class AboutPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(AboutPlacement, BoxLandsWhereExpectedOnA1024x768Screen) {
  const Placement& p = GetParam();
  const ClientPoint at = AboutBoxPosition(p.Splash, 1024, 768, 351, 211, p.Owner);
  EXPECT_EQ(at.X, p.X);
  EXPECT_EQ(at.Y, p.Y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AboutPlacement,
    ::testing::Values(
        // The splash is centred on the screen whatever the owner: 512 - 175.5, 384 - 105.5.
        Placement{true, ClientRect{-500, -500, 120, -40}, 336, 278},
        // Centred on a window at (100, 50) of 620 x 460, both frames measured right - left + 1:
        // 100 + (621 - 351) / 2 and 50 + (461 - 211) / 2.
        Placement{false, ClientRect{100, 50, 720, 510}, 235, 175},
        // Odd differences truncate toward zero: 10 + (600 - 351) / 2 = 134.5.
        Placement{false, ClientRect{10, 10, 609, 409}, 134, 104},
        // A window dragged off the left and top edges: the box stays on the screen.
        Placement{false, ClientRect{-600, -400, 20, 60}, 0, 0},
        // Off the right and bottom edges: pushed back in.
        Placement{false, ClientRect{900, 700, 1520, 1160}, 673, 557}));

}  // namespace
