// SPDX-License-Identifier: GPL-2.0-or-later
// One game: level after level from StartLevel on, until the figure falls, the time
// runs out, the player gives up with Escape or the last level is cleared.
#include "game/Program.h"
#include "platform/ScanCodes.h"

namespace krox {

namespace {
constexpr uint8_t kLevelTime = 81;  // seconds for each level
constexpr uint8_t kBonusBase = 40;  // the seconds above this are the bonus
constexpr int kMessageColour = 6;
constexpr int kMessageDacRegister = 20;  // colour 6 shows VGA register 20 (palette value 20)
constexpr int kEscape = 27;

// The keys of the game (scan codes and characters compared as bytes) and their jumps.
struct Jump {
  uint8_t key;
  int dColumn, dRow, distance;
};
constexpr Jump kJumps[] = {
    {'8', 0, -1, 1},         {'2', 0, 1, 1},
    {'6', 1, 0, 1},          {'4', -1, 0, 1},         // the keypad digits
    {scan::kUp, 0, -2, 2},   {scan::kDown, 0, 2, 2},  // the cursor keys
    {scan::kRight, 2, 0, 2}, {scan::kLeft, -2, 0, 2},
};
}  // namespace

void Program::PlayGame() {
  // A start level of 0 (only a hand-made configuration gives it) is played as 1.
  if (StartLevel == 0) StartLevel = 1;
  --StartLevel;
  Score = 0;
  std::string scoreText = "0";
  Fell = false;
  auto& notes = machine().gameNotes;
  notes.phase = GameNotes::Phase::Game;
  notes.games.push_back({static_cast<uint8_t>(StartLevel + 1), 0, 0, false, false, false, {}});
  for (;;) {
    // Level start.
    FlushKeyboard();
    ++StartLevel;
    const uint8_t level = StartLevel;
    if (level <= LevelCount) notes.games.back().lastLevel = level;
    const std::string levelText = Decimal(level);
    settextstyle(10, 0, 10);  // font 10 is not registered: the 8 x 8 font at size 1
    setcolor(0);
    outtextxy(10, 65, Texts.scoreLabel);
    outtextxy(180, 65, Texts.bonusLabel);
    outtextxy(10, 335, Texts.levelLabel);
    outtextxy(200, 335, Texts.timeLabel);
    if (level > LevelCount) return;
    StoneCount = DrawLevel(level);
    InitStars();
    JumpCount = 0;
    TimeLeft = kLevelTime;
    WriteField(73, 65, scoreText, 0, 7);
    WriteField(250, 335, Decimal(TimeLeft), 0, 7);
    WriteField(63, 335, levelText, 0, 7);
    WriteField(240, 65, Decimal(kLevelTime - kBonusBase), 0, 7);
    DrawFigure(FigureColumn, FigureRow, 1);

    do {
      WaitingPass pass = StartPass();
      TickTimer();
      TwinkleStar();
      if (KeyPressed()) {
        int distance = 1;
        DrawFigure(FigureColumn, FigureRow, 1);  // every key blinks the figure off
        uint8_t key = ReadKey();
        if (key == kEscape) {
          Score = 0;
          return;
        }
        if (key == 0) key = ReadKey();
        for (const Jump& jump : kJumps) {
          if (jump.key != key) continue;
          DrawStone(FigureColumn, FigureRow, false);
          ++JumpCount;
          Score = static_cast<uint16_t>(Score + 5);
          scoreText = Decimal(Score);
          WriteField(73, 65, scoreText + " ", 0, 7);
          distance = jump.distance;
          FigureColumn = static_cast<int16_t>(FigureColumn + jump.dColumn);
          FigureRow = static_cast<int16_t>(FigureRow + jump.dRow);
          // The fall test reads the test point of the new cell; the jump that removes
          // the last stone may land anywhere.
          const int testX = CellX(FigureColumn, FigureRow) + 15;
          const int testY = CellY(FigureRow) - 5;
          if (getpixel(testX, testY) != kStoneFillColour && JumpCount < StoneCount) Fell = true;
          break;
        }
        if (JumpCount < StoneCount && !Fell) DrawFigure(FigureColumn, FigureRow, distance);
      } else if (TimeLeft != 0) {
        // Passes of GetTime, a twinkle and KeyPressed within this second change nothing
        // but the stars.
        SkipQuietPasses(pass, true, NextSecondUs());
      }
    } while (!Fell && TimeLeft != 0 && JumpCount != StoneCount && level <= LevelCount);

    if (level == LevelCount && TimeLeft > 0 && !Fell) return;  // the set is cleared
    if (JumpCount == StoneCount) {
      if (TimeLeft > kBonusBase) Score = static_cast<uint16_t>(Score + TimeLeft - kBonusBase);
      scoreText = Decimal(Score);
      for (int i = 0; i < 3; ++i) {
        SweepSound();
        Delay(100);
      }
      WriteField(73, 65, scoreText, 0, 7);
      WriteField(250, 335, "0 ", 0, 7);
      WriteField(240, 65, "0 ", 0, 7);
      ShowMessage(Texts.nextLevelMessage, true);
    }
    if (Fell || TimeLeft == 0) break;
  }
  GameOverSound();
  ShowMessage(Texts.gameOverMessage, false);
  // The key that ended the message stays waiting for the menu loop.
}

void Program::ShowMessage(std::string_view text, bool fadeOut) {
  setcolor(kMessageColour);
  settextstyle(5, 0, 3);
  if (GraphDriver == Graphics::kEga) {
    setpalette(kMessageColour, 4);  // red at once
  } else {
    setrgbpalette(kMessageDacRegister, 0, 0, 0);
  }
  outtextxy(120, 165, text);
  if (GraphDriver != Graphics::kEga) {
    for (int v = 0; v <= 63; ++v) setrgbpalette(kMessageDacRegister, v, 0, 0);
  }
  WaitKeyTwinkling(true);
  if (!fadeOut) return;
  if (GraphDriver != Graphics::kEga) {
    for (int v = 63; v >= 0; --v) setrgbpalette(kMessageDacRegister, v, 0, 0);
  }
  setcolor(0);
  outtextxy(120, 165, text);
}

void Program::DrawFigure(uint8_t column, uint8_t row, int distance) {
  putimage(CellX(column, row) + 8, CellY(row) - 9, FigureSprite, 1);
  if (distance == 1) {
    ClickSound();
  } else {
    SweepSound();
  }
}

void Program::TickTimer() {
  const uint16_t second = GetTime().second;
  if (second == LastSecond || TimeLeft == 0) return;
  LastSecond = second;
  --TimeLeft;
  WriteField(250, 335, Decimal(TimeLeft) + "  ", 0, 7);
  if (TimeLeft >= kBonusBase) WriteField(240, 65, Decimal(TimeLeft - kBonusBase) + "  ", 0, 7);
}

void Program::WaitKeyTwinkling(bool twinkle) {
  const KeyboardPrompt waiting(machine().keyboard, Keyboard::Prompt::AnyKey);
  FlushKeyboard();
  WaitingPass pass = StartPass();
  while (!KeyPressed()) {
    if (twinkle) TwinkleStar();
    SkipQuietPasses(pass, twinkle);
  }
}

void Program::ClickSound() {
  switch (SoundMode) {
    case kSoundFm: fm.FmNoteOn(0, 55, 255); break;
    case kSoundSpeaker:
      Sound(150);
      Delay(1);
      NoSound();
      Delay(1);
      Sound(100);
      Delay(1);
      NoSound();
      break;
    default:
      Delay(1);
      Delay(1);
      Delay(1);
      break;
  }
}

void Program::SweepSound() {
  switch (SoundMode) {
    case kSoundFm: fm.FmNoteOn(1, 55, 255); break;
    case kSoundSpeaker:
      // A rising chirp without pauses: its length is how fast the tone can be set.
      SoundSweep(100, 2000);  // Sound(f) for f = 100 .. 1999
      NoSound();
      break;
    default: break;
  }
}

void Program::GameOverSound() {
  switch (SoundMode) {
    case kSoundFm:
      for (int i = 0; i < 150; ++i) {
        fm.FmNoteOn(1, static_cast<uint8_t>(Random(50) + 25), 255);
        Delay(8);
      }
      fm.FmAllNotesOff();
      break;
    case kSoundSpeaker:
      for (unsigned i = 1000; i >= 101; --i) {
        Sound(Random(static_cast<uint16_t>(i)) + 100u);
        Delay(1);
      }
      NoSound();
      break;
    default:
      for (int i = 0; i < 900; ++i) Delay(1);
      NoSound();
      break;
  }
}

}  // namespace krox
