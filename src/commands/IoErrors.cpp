// The I/O error messages: the table of texts and the Retry/Abort dialog that shows
// a failed write's code and text.
#include "commands/IoErrors.h"

#include <vector>

#include "commands/Dialogs.h"

namespace krox {

namespace {
// The texts, misspellings included ("lenght", "raed"), as the program always showed
// them.
struct CodeText {
  int16_t code;
  std::string_view text;
};
constexpr CodeText kTexts[] = {
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access mode"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure lenght"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device raed fault"},
};
constexpr int16_t kFileNotFound = 2;
// Our text for a code the table does not know.
constexpr std::string_view kUnknownError = "Unknown error";

constexpr size_t kMaxMessage = 80;
const std::string kTitle = "Fehler";
const std::string kErrorNumber = "Error #";
const std::string kRetry = "Retry ", kAbort = "Abort ";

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

std::string IoErrorText(int16_t code, std::string_view name) {
  if (code == kFileNotFound) return "File not found(" + std::string(name) + ")";
  for (const auto& entry : kTexts) {
    if (entry.code == code) return std::string(entry.text);
  }
  return std::string(kUnknownError);
}

Program::IoChoice Program::IoErrorDialog(int16_t code, std::string_view name) {
  using namespace dialog;
  std::string message = IoErrorText(code, name);
  if (message.size() > kMaxMessage) message.resize(kMaxMessage);

  InitDialog(*this, 200, 120, 440, 230, kTitle);
  window.Open();
  setcolor(kBlack);
  settextstyle(kBitmapFont, kHorizontal, kBitmapSize);
  outtextxy(220, 158, kErrorNumber + Decimal(code));
  int y = 172;
  for (const auto& line : WrapLines(message)) {
    outtextxy(220, y, line);
    y += kLineSpacing;
  }
  DrawButton(220, 200, 305, 214, kRetry, true);
  DrawButton(335, 200, 420, 214, kAbort, false);
  MouseShow();

  uint8_t key = kNoKey;
  IoChoice choice;
  for (;;) {
    if (KeyPressed()) key = ReadKey();
    if (LeftClickIn(*this, 220, 200, 305, 214) || key == kEnter || UpperCase(key) == 'R') {
      PressButton(221, 201, 304, 213);
      choice = IoChoice::Retry;
      break;
    }
    if (LeftClickIn(*this, 335, 200, 420, 214) || LeftClickIn(*this, 205, 125, 225, 139) ||
        key == kAltX || key == kEsc || UpperCase(key) == 'A') {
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
