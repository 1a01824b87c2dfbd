// SPDX-License-Identifier: GPL-2.0-or-later
// The I/O error messages: a code's text from the language's table, and the
// Retry/Abort dialog that shows a failed write's code and text.
#include "commands/IoErrors.h"

#include <vector>

#include "commands/Dialogs.h"

namespace krox {

namespace {
constexpr int16_t kFileNotFound = 2;

constexpr size_t kMaxMessage = 80;

// Between x = 220 and the window's inner frame at x = 435 the 8 x 8 font has room for
// 26 characters. A longer message (codes 16 and 155) is wrapped at its blanks onto
// lines 10 px apart; three lines fit above the buttons.
constexpr size_t kLineChars = 26;
constexpr size_t kMaxLines = 3;
constexpr int kLineSpacing = 10;

std::vector<std::string> WrapLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < kMaxLines) {
    if (text.size() <= kLineChars) {
      lines.emplace_back(text);
      break;
    }
    size_t cut = text.rfind(' ', kLineChars);
    const bool atBlank = cut != std::string_view::npos && cut > 0;
    if (!atBlank) cut = kLineChars;  // a word longer than a line is broken
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(atBlank ? cut + 1 : cut);
  }
  return lines;
}
}  // namespace

std::string IoErrorText(const GameTexts& texts, int16_t code, std::string_view name) {
  if (code == kFileNotFound) return texts.fileNotFound + "(" + std::string(name) + ")";
  for (const auto& entry : texts.ioErrors) {
    if (entry.code == code) return entry.text;
  }
  return texts.unknownError;
}

Program::IoChoice Program::IoErrorDialog(int16_t code, std::string_view name) {
  using namespace dialog;
  std::string message = IoErrorText(Texts, code, name);
  if (message.size() > kMaxMessage) message.resize(kMaxMessage);

  InitDialog(*this, 200, 120, 440, 230, Texts.errorTitle);
  window.Open();
  setcolor(kBlack);
  settextstyle(kBitmapFont, kHorizontal, kBitmapSize);
  outtextxy(220, 158, Texts.errorNumberLabel + Decimal(code));
  int y = 172;
  for (const auto& line : WrapLines(message)) {
    outtextxy(220, y, line);
    y += kLineSpacing;
  }
  DrawButton(220, 200, 305, 214, Texts.retryButton, true);
  DrawButton(335, 200, 420, 214, Texts.abortButton, false);
  MouseShow();

  uint8_t key = kNoKey;
  IoChoice choice;
  for (;;) {
    if (KeyPressed()) key = ReadKey();
    if (LeftClickIn(*this, 220, 200, 305, 214) || key == kEnter ||
        UpperCase(key) == Texts.retryKey.code) {
      PressButton(221, 201, 304, 213);
      choice = IoChoice::Retry;
      break;
    }
    if (LeftClickIn(*this, 335, 200, 420, 214) || LeftClickIn(*this, 205, 125, 225, 139) ||
        key == kAltX || key == kEsc || UpperCase(key) == Texts.abortKey.code) {
      PressButton(335, 200, 420, 214);
      choice = IoChoice::Abort;
      break;
    }
  }
  MouseHide();
  window.Close();
  return choice;
}

}  // namespace krox
