// SPDX-License-Identifier: GPL-2.0-or-later
// The menu loop between games: clears the game area, enters the last result into
// the top ten, then waits with twinkling stars for a menu, a command or the game.
#include "game/Program.h"

namespace krox {

namespace {
constexpr int kNameLength = 20;
constexpr uint8_t kNoKey = 255;

// Key codes of the loop. Scan codes and characters are not told apart, so each code
// acts for two keys: 71 "G" and Home, 45 Alt-X and "-", 66 "B" and F8; the menus'
// Alt keys (the language's) likewise: German Alt-D and the space bar, Alt-O and
// Ctrl-X, Alt-H and "#".
constexpr uint8_t kStartGame = 71, kQuit = 45, kBlankPage = 66;

uint8_t UpperCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }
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
  // Another copy of the program saved the score file (a browser's other tab): its
  // table, with this run's unsaved results merged in, is the one drawn.
  if (machine().TakeHostFilesChanged()) MergeWithScoreFile();
  const int rank = InsertScore(Score);
  DrawTopTen();
  auto& notes = machine().gameNotes;
  GameNote* game = notes.games.empty() || notes.games.back().ended ? nullptr : &notes.games.back();
  if (game) {
    game->ended = true;
    game->score = Score;
  }
  if (rank >= 1 && rank <= 10) {
    notes.phase = GameNotes::Phase::NameEntry;
    if (game) game->nameAsked = true;
    // The entry holds the name as typed so far: a host quit during the entry keeps it.
    std::string name =
        EditText(350, 20 * rank + 70, kNameLength, 4, 2, PlayerName, &TopTen[rank - 1].name);
    if (name.size() > kNameLength) name.resize(kNameLength);
    TopTen[rank - 1].name = name;
    notes.topTen = TopTenBytes();
    if (game) {
      game->nameDone = true;
      game->name = name;
    }
  }
  notes.phase = GameNotes::Phase::Menu;
  MouseShow();
  uint8_t menuState = 0;
  uint8_t key = kNoKey;
  auto leftClick = [this] { return MouseButtons() == 1; };
  do {
    key = kNoKey;
    {
      const KeyboardPrompt waiting(machine().keyboard, Keyboard::Prompt::Start);
      WaitingPass pass = StartPass();
      while (!KeyPressed() && MouseButtons() == 0) {
        TwinkleStar();
        SkipQuietPasses(pass, true);
      }
    }
    key = PollKey();

    // Quitting: Alt-X or "-", or a double click on the control box whose second
    // press is held 121 ms after the first release.
    if (key == kQuit && !(leftClick() && window.MenuBoxHit())) {
      QuitCommand();
    } else if (key != kQuit && leftClick() && window.MenuBoxHit()) {
      while (MouseButtons() != 0) {
      }
      Delay(121);
      if (leftClick()) QuitCommand();
    }

    if (key == kBlankPage) {
      setvisualpage(1);
      while (!KeyPressed()) {
      }
      setvisualpage(0);  // the key that ended it is handled on the next pass
    }
    if (key == Texts.fileMenuKey.code) menuState = 1;
    if (leftClick()) menuState = MenuBarClick(window);
    if (key == Texts.optionsMenuKey.code) menuState = 2;  // keys win over a click in the same pass
    if (key == Texts.helpMenuKey.code) menuState = 3;
    if (menuState > 0) {
      const uint8_t item = RunMenu(window, menuState);
      switch (menuState * 16 + item) {
        case 0x11: key = kStartGame; break;
        case 0x12: OpenScoreFile(); break;
        case 0x13: NewScoreFile(); break;
        case 0x14: OpenLevelFile(); break;
        case 0x15: QuitCommand(); break;
        case 0x21: SoundDialog(); break;
        case 0x22: StartLevelDialog(); break;
        case 0x23: PlayerNameDialog(); break;
        case 0x24: SaveConfig(); break;
        case 0x31: RulesWindow(); break;
        case 0x32: InfoWindow(); break;
        default: break;  // item 0: the menu was left without a choice
      }
      menuState = 0;
      while (MouseButtons() != 0) {
      }
    }
  } while (UpperCase(key) != kStartGame && !(leftClick() && MouseIn(2, 34, 319, 347)));
  MouseHide();
}

}  // namespace krox
