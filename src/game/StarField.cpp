// SPDX-License-Identifier: GPL-2.0-or-later
// The star field: 100 single pixels in the black of the game window that change
// colour at random while the program waits.
#include "game/Program.h"

#include "platform/RandomGenerator.h"

namespace krox {

namespace {
constexpr std::array<int, 5> kStarColours = {7, 8, 14, 15, 2};
constexpr int kStars = 100;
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
  const int k = Random(kStars) + 1;
  const int colour = kStarColours[Random(5)];
  putpixel(StarField[k].x, StarField[k].y, colour);
}

// Only the last twinkle of each star shows. The generator is stepped past all the
// passes at once and then walked back, pass by pass, until every star has had its
// last twinkle (some 500 passes, whatever the wait). The walk back finds the stars
// latest first; they are drawn in the opposite order, as the passes came, so that
// two stars on one pixel end as the later one left it.
void Program::TwinkleStars(uint64_t passes) {
  std::array<bool, kStars + 1> seen{};
  // The stars in the order found, latest twinkle first, and the generator state that
  // chose each one's colour (the colour itself is worked out only for the stars
  // drawn). Both are written on every pass and kept (the count moves on) only for a
  // star not seen before: the walk then never loads what it has just stored.
  std::array<uint8_t, kStars + 1> found{};
  std::array<uint32_t, kStars + 1> colourSeed{};
  const uint32_t end = random::After(machine().randomSeed, 2 * passes);
  uint32_t seed = end;
  int count = 0;
  for (uint64_t pass = passes; pass > 0 && count < kStars; --pass) {
    const uint32_t colourState = seed;
    seed = random::Previous(seed);
    const int k = static_cast<int>((seed >> 16) % kStars) + 1;
    seed = random::Previous(seed);
    // Without branches: whether a star is new is a coin toss for the predictor.
    const bool fresh = !seen[k];
    seen[k] = true;
    found[count] = static_cast<uint8_t>(k);
    colourSeed[count] = colourState;
    count += fresh;
  }
  for (int i = count - 1; i >= 0; --i) {
    const StarPosition& star = StarField[found[i]];
    putpixel(star.x, star.y, kStarColours[(colourSeed[i] >> 16) % kStarColours.size()]);
  }
  machine().randomSeed = end;
}

void Program::SkipQuietPasses(WaitingPass& pass, bool twinkle, uint64_t untilUs) {
  const uint64_t passUs = PassUs(pass);
  const uint64_t passes = QuietPasses(passUs, untilUs);
  if (passes != 0) {
    if (twinkle) TwinkleStars(passes);
    PassQuietly(passes * passUs);
  }
  pass = StartPass();  // the next pass begins here
}

}  // namespace krox
