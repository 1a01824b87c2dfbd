// SPDX-License-Identifier: GPL-2.0-or-later
// The option dialogs of the menu "Optionen": the sound mode with its radio marks,
// the start level with its step buttons, the player's name.
#include <array>

#include "commands/Dialogs.h"

namespace krox {

namespace {
// The sound dialog. The texts start left of the window; their nine leading blanks
// draw nothing, so the visible text begins with the dash right of the circles.
constexpr std::array<int, 3> kRowTextY = {161, 172, 183};
constexpr std::array<int, 3> kCircleY = {165, 176, 187};
constexpr int kCircleX = 227, kCircleRadius = 6, kMarkRadius = 3;
// The mouse rows overlap by one line; the upper row is tested first and wins.
constexpr std::array<int, 3> kRowTop = {159, 170, 181};
constexpr int kRowHeight = 11;
constexpr uint8_t kFmDetected = 2;  // the FM bit of DetectSoundHardware's result

// The start level dialog.
constexpr unsigned kStepDelayMs = 198;         // a held step button repeats at this pace
constexpr uint8_t kUpKey = 72, kDownKey = 80;  // Up and Down arrows; also "H" and "P"

// The player name dialog.
constexpr int kNameLength = 20;
}  // namespace

void Program::RadioMark(uint8_t mode) {
  using namespace dialog;
  setfillstyle(kSolidFill, kWhite);
  for (const int y : kCircleY) floodfill(kCircleX, y, kWhite);  // a black mark turns white
  if (mode >= kCircleY.size()) return;                          // no mark for a mode without a row
  const int y = kCircleY[mode];
  setcolor(kBlack);
  circle(kCircleX, y, kMarkRadius);
  setfillstyle(kEmptyFill, kBlack);
  floodfill(kCircleX, y, kBlack);
}

void Program::SoundDialog() {
  using namespace dialog;
  MouseHide();
  InitDialog(*this, 200, 125, 420, 225, Texts.soundTitle);
  window.Open();
  setcolor(kBlack);
  settextstyle(kBitmapFont, kHorizontal, kBitmapSize);
  for (size_t row = 0; row < kRowTextY.size(); ++row)
    outtextxy(180, kRowTextY[row], Texts.soundRows[row]);
  setcolor(kBlack);
  for (const int y : kCircleY) circle(kCircleX, y, kCircleRadius);
  DrawButton(215, 200, 300, 214, Texts.okButton, true);
  DrawButton(320, 200, 405, 214, Texts.cancelButton, false);
  RadioMark(SoundMode);
  uint8_t selected = SoundMode;
  uint8_t key = kNoKey;
  MouseShow();

  for (;;) {
    if (KeyPressed()) key = ReadKey();
    for (uint8_t row = 0; row < kRowTop.size(); ++row) {
      if (LeftClickIn(*this, 205, kRowTop[row], 415, kRowTop[row] + kRowHeight) ||
          UpperCase(key) == Texts.soundRowKeys[row].code) {
        MouseHide();
        RadioMark(row);
        MouseShow();
        selected = row;
        key = kNoKey;
        WaitButtonsReleased(*this);
      }
    }
    if (key == kAltX || key == kEsc || key == kEnter || UpperCase(key) == Texts.cancelKey.code ||
        LeftClickIn(*this, 205, 130, 225, 144) || LeftClickIn(*this, 215, 200, 300, 214) ||
        LeftClickIn(*this, 320, 200, 405, 214)) {
      break;
    }
  }
  // The close box confirms like "OK", with its press.
  if (MouseButtons() == 1) {
    if (MouseIn(205, 130, 225, 144) || MouseIn(215, 200, 300, 214)) {
      PressButton(216, 201, 299, 213);
      SoundMode = selected;
    } else if (MouseIn(320, 200, 405, 214)) {
      PressButton(320, 200, 405, 214);
    }
    WaitButtonsReleased(*this);
  }
  // Alt-X (and "-") confirms here like Enter; Esc and the cancel letter keep the old mode.
  if (key == kEnter || key == kAltX) SoundMode = selected;
  MouseHide();
  window.Close();
  MouseShow();

  // Also when the mode did not change, even after a cancel.
  if (SoundMode == kSoundFm) {
    if (DetectSoundHardware(*this, fm.SoundBasePort) & kFmDetected) {
      fm.FmInit();
      fm.FmRhythmMode(1);
      fm.FmProgram(0, 60);
      fm.FmProgram(1, 7);
      fm.FmProgram(2, 12);
    } else {
      SoundMode = kSoundSpeaker;  // no FM chip: the PC speaker, without a word
    }
  }
}

void Program::StartLevelDialog() {
  using namespace dialog;
  auto drawValue = [this] {
    const std::string value = Decimal(StartLevel);
    outtextxy(328 - 7 * static_cast<int>(value.size()), 174, value);
  };
  MouseHide();
  InitDialog(*this, 200, 120, 440, 230, Texts.startLevelTitle);
  window.Open();
  setcolor(kBlack);
  settextstyle(kBitmapFont, kHorizontal, kBitmapSize);
  outtextxy(220, 152, Texts.startLevelPrompt);
  rectangle(310, 170, 330, 184);
  drawValue();
  DrawButton(280, 170, 305, 184, "", false);
  DrawButton(335, 170, 360, 184, "", false);
  DrawButton(220, 200, 305, 214, Texts.okButton, true);
  DrawButton(335, 200, 420, 214, Texts.cancelButton, false);
  setcolor(kBlack);
  line(285, 180, 299, 180);  // up
  line(299, 180, 292, 173);
  line(292, 173, 285, 180);
  setfillstyle(kEmptyFill, kBlack);
  floodfill(292, 179, kBlack);
  line(347, 180, 340, 173);  // down
  line(340, 173, 354, 173);
  line(354, 173, 347, 180);
  floodfill(347, 174, kBlack);
  setfillstyle(kSolidFill, kWhite);
  MouseShow();
  const uint8_t saved = StartLevel;
  uint8_t key = kNoKey;

  bool cancelClicked = false;
  for (;;) {
    if (KeyPressed()) key = ReadKey();
    if (key == kUpKey || key == kDownKey || LeftClickIn(*this, 280, 170, 305, 184) ||
        LeftClickIn(*this, 335, 170, 360, 184)) {
      if (MouseButtons() == 1) {
        if (MouseIn(280, 170, 305, 184) && StartLevel < LevelCount) ++StartLevel;
        if (MouseIn(335, 170, 360, 184) && StartLevel > 1) --StartLevel;
      }
      if (key == kUpKey && StartLevel < LevelCount) ++StartLevel;
      if (key == kDownKey && StartLevel > 1) --StartLevel;
      // Redrawn and paced on every press, also at a bound: a held button steps
      // once per pass.
      MouseHide();
      bar(311, 171, 329, 183);
      drawValue();
      MouseShow();
      Delay(kStepDelayMs);
      key = kNoKey;
    }
    cancelClicked = LeftClickIn(*this, 335, 200, 420, 214);
    if (key == kEsc || key == kEnter || cancelClicked || LeftClickIn(*this, 205, 125, 225, 139) ||
        LeftClickIn(*this, 220, 200, 305, 214)) {
      break;
    }
  }
  if (key == kEsc || cancelClicked) {
    PressButton(335, 200, 420, 214);
    StartLevel = saved;
  } else {
    PressButton(221, 201, 304, 213);  // Enter, "OK" or the close box
  }
  WaitButtonsReleased(*this);
  MouseHide();
  window.Close();
  MouseShow();
}

void Program::PlayerNameDialog() {
  using namespace dialog;
  InitDialog(*this, 100, 100, 364, 156, Texts.playerNameTitle);
  window.Open();
  setcolor(kBlack);  // in the small font that Window::Open leaves set
  outtextxy(120, 130, Texts.playerNameLabel);
  std::string name = EditText(169, 130, kNameLength, kBlack, kWhite, PlayerName);
  if (name.size() > kNameLength) name.resize(kNameLength);
  PlayerName = name;  // empty after Esc
  window.Close();
}

}  // namespace krox
