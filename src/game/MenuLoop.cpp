// The menu loop between games: clears the game area, enters the last result into
// the top ten, and waits with twinkling stars for the next game.
#include "game/Program.h"

namespace krox {

namespace {
constexpr int kNameLength = 20;
}  // namespace

void Program::MenuLoop() {
  setfillstyle(0, 0);
  bar(3, 76, 315, 330);
  setfillstyle(1, 2);
  bar(327, 68, 635, 345);
  setfillstyle(1, 7);
  bar(4, 61, 315, 75);
  bar(4, 331, 315, 345);
  InitStars();
  const int rank = InsertScore(Score);
  DrawTopTen();
  if (rank >= 1 && rank <= 10) {
    std::string name = EditText(350, 20 * rank + 70, kNameLength, 4, 2, PlayerName);
    if (name.size() > kNameLength) name.resize(kNameLength);
    TopTen[rank - 1].name = name;
  }
  MouseShow();
  uint8_t key = 255;
  do {
    key = 255;
    while (!KeyPressed() && MouseButtons() == 0) TwinkleStar();
    key = PollKey();
    if (key == 45) QuitCommand();  // Alt-X, also "-"
  } while (!(key == 'G' || key == 'g' || (MouseButtons() == 1 && MouseIn(2, 34, 319, 347))));
  MouseHide();
}

}  // namespace krox
