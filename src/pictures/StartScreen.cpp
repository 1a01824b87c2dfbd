// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen: the title picture rising from the bottom edge, then four
// portraits on a film strip sliding in like a film running upwards; any key cuts it
// short and stays waiting for the menu loop.
#include <array>
#include <utility>

#include "game/Program.h"
#include "pictures/PortraitInfo.h"
#include "platform/Speed.h"

namespace krox {

namespace {

const std::string kTitleFile = "VELKARO.XRP";
// Portrait p (1-4) uses entries p (its info file) and p + 4 (its picture).
const std::array<std::string, 9> kPortraitFileNames = {
    "", "KAP.XRI", "DEX.XRI", "FIS.XRI", "LOM.XRI", "KAP.XRP", "DEX.XRP", "FIS.XRP", "LOM.XRP"};
constexpr int kPortraitCount = 4;
const std::string kBullet = "\xFE ";  // "■ "

constexpr int kLines = Video::kHeight, kBytesPerLine = Video::kBytesPerLine;
constexpr int kTriplex = 1, kHorizontal = 0;
constexpr int kDarkGrey = 8, kLightBlue = 9, kLightRed = 12, kYellow = 14, kWhite = 15;

// The graphics controller's and sequencer's registers of the two copy modes; each
// has its index port and, one above it, its data port.
constexpr uint16_t kSequencerIndex = 0x3C4, kGraphicsIndex = 0x3CE;
constexpr uint8_t kDataRotate = 3, kMode = 5, kBitMask = 8, kMapMask = 2;

void SetRegister(Program& p, uint16_t indexPort, uint8_t index, uint8_t value) {
  p.outportb(indexPort, index);
  p.outportb(static_cast<uint16_t>(indexPort + 1), value);
}

// Write mode 1: a read loads the latches of all four planes, a write stores them,
// so copying a byte copies all four planes of it.
void LatchedCopyMode(Program& p) {
  SetRegister(p, kGraphicsIndex, kMode, 1);
  SetRegister(p, kGraphicsIndex, kBitMask, 0xFF);
  SetRegister(p, kGraphicsIndex, kDataRotate, 0);
  SetRegister(p, kSequencerIndex, kMapMask, 0x0F);
}

void NormalWriteMode(Program& p) {
  SetRegister(p, kGraphicsIndex, kMode, 0);
  SetRegister(p, kGraphicsIndex, kDataRotate, 0);
}

// Copies `count` lines in latched copy mode with one block move, first byte first
// (so that moving lines up within a page reads every byte before it is overwritten).
void CopyLines(Program& p, int fromPage, int fromLine, int toPage, int toLine, int count) {
  const int from = Video::kPageOffset[fromPage] + fromLine * kBytesPerLine;
  const int to = Video::kPageOffset[toPage] + toLine * kBytesPerLine;
  p.MoveDisplayMemory(static_cast<uint16_t>(from), static_cast<uint16_t>(to),
                      static_cast<uint16_t>(count * kBytesPerLine));
}

// One step of a slide takes the machine time of its copies, then looks for a key.
void EndSlideStep(Program& p) {
  p.WaitMicroseconds(speed::kSlideStepUs);
  if (p.KeyPressed()) p.IntroRunning = false;
}

// The title picture on page 1 rises into page 0 from the bottom edge, a line a step;
// at the end its lines 0-348 stand on screen lines 1-349 and line 0 stays black.
void TitleSlide(Program& p) {
  LatchedCopyMode(p);
  for (int n = kLines - 1; n >= 1 && p.IntroRunning; --n) {
    CopyLines(p, 1, 0, 0, n, kLines - n);
    EndSlideStep(p);
  }
}

// Page 1 rises into page 0 while what page 0 showed scrolls up, a line a step; at the
// end page 0 is page 1 except for line 0, which shows page 1's line 1.
void PortraitSlide(Program& p) {
  LatchedCopyMode(p);
  for (int n = 0; n < kLines && p.IntroRunning; ++n) {
    CopyLines(p, 1, 0, 0, kLines - 1 - n, n + 1);
    const int last = n == 0 ? kLines - 1 : kLines - n;  // line 350 does not exist
    CopyLines(p, 0, 1, 0, 0, last);
    EndSlideStep(p);
  }
}

PortraitInfo ReadPortraitInfo(Program& p, const std::string& fileName) {
  DosFile file;
  std::array<uint8_t, kPortraitRecordSize> record{};
  if (p.dos().Reset(file, fileName, kPortraitRecordSize) != io::kOk) p.StopOnReadError();
  if (p.dos().Read(file, record.data(), 1) != io::kOk) p.StopOnReadError();
  if (const uint16_t code = p.dos().Close(file); code != io::kOk) p.RunError(code);
  return DecodePortraitInfo(record);
}

// Portrait p on page 1: the film strip, the picture in its six-coloured frame, the
// name, the day of birth and the five skill lines.
void DrawPortraitPage(Program& p, int portrait, const PortraitInfo& info) {
  p.cleardevice();
  p.setcolor(kDarkGrey);
  if (portrait == 1) p.line(0, 0, 639, 0);
  p.line(50, 0, 50, 349);
  p.line(589, 0, 589, 349);
  // The film's holes; the first and last pairs are cut off by the screen's edges.
  for (int y = 15; y <= 365; y += 50) {
    p.rectangle(0, y - 35, 40, y);
    p.rectangle(599, y - 35, 639, y);
  }
  // The portrait's left edge falls on column 56; its palette shows at once, also on
  // the picture still on screen.
  if (!p.LoadPicture(61, 66, kPortraitFileNames[portrait + kPortraitCount], 1)) p.StopOnReadError();
  p.setcolor(kLightRed);
  p.settextstyle(kTriplex, kHorizontal, 5);
  p.outtextxy(55, 0, info.name);
  for (int i = 0; i <= 5; ++i) {
    p.setcolor(i + 1);
    p.rectangle(55 + i, 60 + i, 255 - i, 200 - i);
  }
  p.settextstyle(kTriplex, kHorizontal, 2);
  p.setcolor(kYellow);
  p.outtextxy(265, 60, p.Texts.dayOfBirthLabel + info.dayOfBirth);
  p.outtextxy(265, 180, p.Texts.masterOfLabel);
  p.setcolor(kLightBlue);
  for (int i = 0; i < kPortraitSkillLines; ++i)
    p.outtextxy(66, 200 + 30 * i, kBullet + info.skills[i]);
  if (portrait == kPortraitCount) {
    p.setcolor(kDarkGrey);
    p.line(0, 348, 640, 348);
    p.setcolor(0);
    p.line(0, 349, 640, 349);
  }
}

}  // namespace

void Program::StartScreen() {
  const KeyboardPrompt waiting(machine().keyboard, Keyboard::Prompt::StartScreen);
  IntroRunning = true;
  // A missing file stops the program before anything is shown.
  for (int p = 1; p <= kPortraitCount; ++p) {
    RequireFile(kPortraitFileNames[p]);
    RequireFile(kPortraitFileNames[p + kPortraitCount]);
  }
  RequireFile(kTitleFile);

  setcolor(kWhite);
  outtextxy(10, 10, Texts.loadingMessage);
  if (GraphDriver == Graphics::kVga) {
    // Five greys and a light grey in the VGA colour registers, for the rest of the run.
    for (int reg = 1; reg <= 5; ++reg) setrgbpalette(reg, 10 * reg, 10 * reg, 10 * reg);
    setrgbpalette(20, 60, 60, 60);
  }
  if (!LoadPicture(0, 0, kTitleFile, 1)) StopOnReadError();
  setactivepage(0);
  setcolor(0);
  outtextxy(10, 10, Texts.loadingMessage);  // erased
  setactivepage(1);

  TitleSlide(*this);
  // The first portrait is read and drawn even when a key cut the title short.
  int portrait = 1;
  do {
    NormalWriteMode(*this);
    const PortraitInfo info = ReadPortraitInfo(*this, kPortraitFileNames[portrait]);
    DrawPortraitPage(*this, portrait, info);
    PortraitSlide(*this);
    ++portrait;
  } while (portrait <= kPortraitCount && IntroRunning);

  NormalWriteMode(*this);
  if (!IntroRunning) {
    setactivepage(0);
    cleardevice();
  }
  setactivepage(1);
  cleardevice();
  settextstyle(0, kHorizontal, 0);
  setcolor(kWhite);
  outtextxy(10, 10, Texts.buildingMessage);
}

// The start screen made VGA registers 1-5 and 20 grey for good. Of the colour numbers
// the game draws in that showed them, blue 1, red 4 and magenta 5 move to the register
// nearest their colour (CIE Lab) that still reads as it, by Lab and by RGB, among the
// ones left as they were: blue (85, 0, 170), red (255, 0, 0), magenta (170, 85, 170).
// Colour 3 keeps its grey; colour 6 keeps register 20, in which the messages fade.
void Program::ColoursBesideTheGreys() {
  static constexpr std::array<std::pair<int, uint8_t>, 3> kMoved = {{{1, 33}, {4, 36}, {5, 21}}};
  for (const auto& [colour, value] : kMoved) setpalette(colour, value);
}

}  // namespace krox
