// The star field: 100 single pixels in the black of the game window that change
// colour at random while the program waits.
#include "game/Program.h"

namespace krox {

namespace {
constexpr std::array<int, 5> kStarColours = {7, 8, 14, 15, 2};
}  // namespace

void Program::InitStars() {
  for (int k = 1; k <= 100; ++k) {
    const StarPosition& s = StarField[k];
    const int c = getpixel(s.x, s.y);
    if (c != kStoneFillColour && c != kStoneOutlineColour) putpixel(s.x, s.y, 0);
  }
  // The order of the draws (x before y, position before colour) fixes the pattern.
  for (int k = 1; k <= 100; ++k) {
    int x = 0, y = 0;
    do {
      x = Random(310) + 5;
      y = Random(251) + 78;
    } while (getpixel(x, y) != 0);
    StarField[k] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    putpixel(x, y, kStarColours[Random(5)]);
  }
}

void Program::TwinkleStar() {
  const int k = Random(100) + 1;
  const int colour = kStarColours[Random(5)];
  putpixel(StarField[k].x, StarField[k].y, colour);
}

}  // namespace krox
