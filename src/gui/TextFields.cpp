// SPDX-License-Identifier: GPL-2.0-or-later
// Text fields: a text on a box sized to it, and the two single-line, append-only
// editors for file names and for free text.
#include <algorithm>

#include "game/Program.h"

namespace krox {

namespace {
constexpr int kSolidFill = 1;
constexpr uint8_t kBackspace = 8, kEnter = 13, kEsc = 27, kExtended = 0;
// Character 179 (a vertical bar in the 8 x 8 font) and a blank.
constexpr std::string_view kCursorMark = "\xB3 ";
// Two blanks: as wide as the cursor mark in the 8 x 8 font.
constexpr std::string_view kMarkCover = "  ";
constexpr std::string_view kBlankField = "                        ";  // 24 blanks
// A string[255] holds no more, whatever MaxLen says.
constexpr size_t kMaxStringLength = 255;

// The lower-case umlauts become upper case in both editors.
uint8_t FoldUmlaut(uint8_t c) {
  switch (c) {
    case 129: return 154;  // ü -> Ü
    case 132: return 142;  // ä -> Ä
    case 148: return 153;  // ö -> Ö
    default: return c;
  }
}

bool IsFileNameChar(uint8_t c) {
  return c == ' ' || c == '*' || c == '.' || (c >= '0' && c <= '9') || c == ':' || c == '?' ||
         (c >= 'A' && c <= 'Z') || c == '\\' || c == 142 || c == 153 || c == 154 || c == 225;
}

bool IsTextChar(uint8_t c) { return c != kBackspace && c != kEnter && c != kEsc && c != kExtended; }

enum class Editor { FileName, Text };

// Marks the keyboard as editing a line while an editor runs (also when it ends by
// ProgramExit).
class LineEditing {
 public:
  explicit LineEditing(Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.lineEditing = true; }
  ~LineEditing() { keyboard_.lineEditing = false; }
  LineEditing(const LineEditing&) = delete;
  LineEditing& operator=(const LineEditing&) = delete;

 private:
  Keyboard& keyboard_;
};

// The editing loop both editors share; `initial` is the text to start from,
// `typedSoFar` (if any) follows the text key by key.
std::string Edit(Program& p, Editor editor, int x, int y, int maxLen, int textColour,
                 int backColour, std::string_view initial, std::string* typedSoFar = nullptr) {
  std::string s(initial.substr(0, std::min(initial.size(), kMaxStringLength)));
  if (typedSoFar) *typedSoFar = s;
  LineEditing editing(p.machine().keyboard);
  bool cancelled = false;
  uint8_t c = 0;
  do {
    p.MouseHide();
    p.WriteField(x, y, s + std::string(kCursorMark), textColour, backColour);
    p.MouseShow();
    while (!p.KeyPressed()) {
    }
    c = p.ReadKey();
    if (editor == Editor::FileName && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c == kExtended) p.ReadKey();  // the scan code: arrows, F-keys, Alt-keys do nothing
    c = FoldUmlaut(c);
    if (c == kBackspace && !s.empty()) s.pop_back();
    if (c == kEsc) cancelled = true;
    const bool accepted = editor == Editor::FileName ? IsFileNameChar(c) : IsTextChar(c);
    // Tested before appending: MaxLen n lets the text grow to n + 1 characters.
    if (accepted && static_cast<int>(s.size()) <= maxLen && s.size() < kMaxStringLength) {
      s += static_cast<char>(c);
    }
    if (typedSoFar) *typedSoFar = s;
  } while (c != kEnter && !cancelled);

  std::string result = s;
  if (cancelled) {
    result.clear();
    p.WriteField(x, y, kBlankField, textColour, backColour);
  }
  // The text once more without the mark; after Esc it stays shown although the
  // result is empty.
  p.WriteField(x, y, s + std::string(kMarkCover), textColour, backColour);
  return result;
}

}  // namespace

void Program::WriteField(int x, int y, std::string_view text, int textColour, int backColour) {
  // A quarter taller than the text so that descenders are covered.
  const int h = textheight(text) * 5 / 4;
  const int w = textwidth(text);
  setfillstyle(kSolidFill, backColour);
  bar(x, y, x + w, y + h);
  setcolor(textColour);
  outtextxy(x, y, text);
}

std::string Program::EditFileName(int x, int y, int maxLen, int textColour, int backColour,
                                  std::string_view initial) {
  return Edit(*this, Editor::FileName, x, y, maxLen, textColour, backColour, initial);
}

std::string Program::EditText(int x, int y, int maxLen, int textColour, int backColour,
                              std::string_view initial, std::string* typedSoFar) {
  // Keys typed before the field appeared do not enter it.
  while (KeyPressed()) ReadKey();
  return Edit(*this, Editor::Text, x, y, maxLen, textColour, backColour, initial, typedSoFar);
}

}  // namespace krox
