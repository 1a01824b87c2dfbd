// Placeholder toolkit routines until the GUI toolkit lands.
#include "game/Program.h"

namespace krox {
void Program::MouseDetect() { MousePresent = machine().mouse.installed; }
void Program::MouseReset() {}
void Program::MouseShow() {}
void Program::MouseHide() {}
// Zero means no button is down, so a loop that waits for release ends at its first test.
uint8_t Program::MouseButtons() { return 0; }
bool Program::MouseIn(int, int, int, int) { return false; }
// Returns at once with 0 when no key is waiting; an extended key's first byte is 0 as well, so
// callers cannot tell the two apart.
uint8_t Program::PollKey() { return KeyPressed() ? ReadKey() : 0; }
void Program::WriteField(int x, int y, std::string_view text, int textColour, int backColour) {
  // Multiplying before the integer division keeps the extra quarter: a text height of 8 gives h =
  // 10.
  const int h = textheight(text) * 5 / 4, w = textwidth(text);
  setfillstyle(1, backColour);
  bar(x, y, x + w, y + h);
  setcolor(textColour);
  outtextxy(x, y, text);
}
std::string Program::EditText(int, int, int, int, int, std::string_view initial) {
  while (KeyPressed()) ReadKey();
  for (;;) {
    const uint8_t c = ReadKey();
    // Enter returns the initial text unchanged and Esc an empty string, so with an empty initial
    // text both give the same result.
    if (c == 13 || c == 27) return c == 13 ? std::string(initial) : std::string();
  }
}
void Window::InitDialog(int, int, int, int, std::string, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void Window::InitMenuBar(std::string, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                         const MenuTable&, const std::array<uint8_t, 5>&) {}
void Window::Draw() {}
}  // namespace krox
