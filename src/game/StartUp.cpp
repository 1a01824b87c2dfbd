// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and shutdown: graphics, pages, the main screen, settings, the top ten
// and the level set; and the way out through text mode.
#include "game/Program.h"

namespace krox {

namespace {
const std::string kNoAdapter = "EGA or VGA required. Program terminated";
const std::string kBarTitle = "VelkaroSoft Krox";
constexpr int kStrokedFonts[] = {1, 2, 3, 5};  // triplex, small, sans serif, script
}  // namespace

void Program::StartUp() {
  if (registerbgidriver() < 0) Halt(1);
  for (const int font : kStrokedFonts) {
    if (registerbgifont(font) < 0) Halt(1);
  }

  int driver = 0, mode = 0;
  detectgraph(driver, mode);
  GraphDriver = static_cast<int16_t>(driver);
  mode = 1;
  if (GraphDriver != Graphics::kEga && GraphDriver != Graphics::kVga &&
      GraphDriver != Graphics::kIbm8514) {
    ConsoleLine(kNoAdapter);
    Halt(0);
  }
  if (GraphDriver == Graphics::kIbm8514) GraphDriver = Graphics::kVga;  // driven as VGA
  initgraph(GraphDriver, mode);
  MouseReset();
  // The start screen ends with its waiting message on page 1. A machine that leaves
  // it out needs none of its nine files; page 1 is still blank then.
  const bool startScreen = !machine().config.skipIntro;
  if (startScreen) StartScreen();

  setvisualpage(1);
  // Behind the waiting message, so that the last portrait keeps its colours.
  if (startScreen && GraphDriver == Graphics::kVga) ColoursBesideTheGreys();
  setactivepage(0);
  BuildFigureSprite();
  settextjustify(0, 2);
  SetCheckBreak(false);
  SavedKeyboardFlags = KeyboardFlags();
  KeyboardFlags() |= Keyboard::kNumLockFlag;  // the keypad gives the digits the game reads
  cleardevice();

  // The menus, the menu bar, the game window and the top-ten window.
  Menus = {};
  Menus[0] = {Texts.fileMenu,         Texts.playItem,          Texts.openScoreFileItem,
              Texts.newScoreFileItem, Texts.openLevelFileItem, Texts.quitItem};
  Menus[1] = {Texts.optionsMenu, Texts.soundItem, Texts.startLevelItem, Texts.playerNameItem,
              Texts.saveConfigItem};
  Menus[2] = {Texts.helpMenu, Texts.rulesItem, Texts.infoItem};
  MenuItemCounts = {5, 4, 2, 0, 0};
  window.InitMenuBar(kBarTitle, 15, 15, 7, 7, 3, 3, Menus, MenuItemCounts);
  window.DrawMenuBar();
  window.InitDialog(-1, 35, 320, 350, Texts.gameWindowTitle, 0, 15, 7, 3, 7);
  window.Draw();
  setpalette(2, 55);  // colour 2 shows a pale yellow for the rest of the run
  window.InitDialog(320, 35, 640, 350, Texts.topTenWindowTitle, 2, 15, 7, 3, 7);
  window.Draw();

  // The grey status lines at the top and bottom of the game window.
  setfillstyle(1, 7);
  bar(4, 61, 315, 75);
  bar(4, 331, 315, 345);
  for (int k = 1; k <= 100; ++k) StarField[k] = {200, 200};

  LoadConfig();
  ReadTopTen();

  // The host may hand a level file and a start level to this run alone; the
  // configuration keeps its own.
  const MachineConfig& host = machine().config;
  if (host.startLevel != 0) StartLevel = host.startLevel;
  DosFile levelFile;
  const std::string& levelFileName = host.levelFile.empty() ? LevelFileName : host.levelFile;
  const bool levelFileOpen = dos().Reset(levelFile, levelFileName, 1) == io::kOk;

  setactivepage(1);
  cleardevice();
  setactivepage(0);
  setvisualpage(0);

  // A level file that cannot be read whole falls back to the default set too.
  if (!levelFileOpen || !ReadLevelSet(levelFile)) InstallDefaultLevelSet();
}

void Program::ShutDown(int exitCode) {
  cleardevice();
  restorecrtmode();
  SetVideoMode(3);  // 80 x 25 colour text
  KeyboardFlags() = SavedKeyboardFlags;
  Halt(exitCode);
}

}  // namespace krox
