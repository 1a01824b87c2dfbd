// SPDX-License-Identifier: GPL-2.0-or-later
// The option dialogs through the real program: the sound dialog's keys, clicks and
// hardware check, the start level dialog's bounds and repeat, the name dialog. The
// settings are read back from the configuration file that "Konfiguration sichern"
// writes.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"

namespace krox {
namespace {

using test::ConfigBytes;
using test::Game;
using test::TextShows;

constexpr size_t kSoundByte = 63, kStartLevelByte = 64, kNameField = 42;

// Steps in a dialog: a key name, or "click X Y"; each followed by `pauseMs`.
void Do(Game& game, const std::vector<std::string>& steps, unsigned pauseMs = 0) {
  for (const auto& step : steps) {
    int x = 0, y = 0;
    if (std::sscanf(step.c_str(), "click %d %d", &x, &y) == 2) {
      game.Click(x, y);
      game.Run(150);
    } else {
      game.Key(step);
    }
    game.Run(pauseMs);
  }
  game.Run(300);
}

std::vector<uint8_t> SavedConfig(Game& game) {
  test::SaveConfigItem(game);
  return game.dir().Read("KROX.CFG");
}

bool MarkedRow(Game& game, int row) {
  for (int r = 0; r < 3; ++r) {
    if ((game.Pixel(227, 165 + 11 * r) == 0) != (r == row)) return false;
  }
  return true;
}

struct SoundCase {
  const char* what;
  uint8_t startMode;
  bool card;
  std::vector<std::string> select;  // steps that pick a row
  int markedRow;                    // the row marked then
  std::vector<std::string> leave;   // steps that end the dialog
  uint8_t mode;                     // SoundMode afterwards
};

class SoundDialog : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundDialog, ChoosesTheSoundMode) {
  const SoundCase& c = GetParam();
  HeadlessOptions options = test::TestOptions();
  options.soundCard = c.card;
  Game game(options);
  game.dir().Write("KROX.CFG", ConfigBytes("KROX.TOP", "KROX.XRL", "", c.startMode, 1));
  game.Run(500);
  test::SoundItem(game);
  EXPECT_TRUE(MarkedRow(game, c.startMode));
  Do(game, c.select);
  EXPECT_TRUE(MarkedRow(game, c.markedRow));
  Do(game, c.leave);
  EXPECT_FALSE(TextShows(game, 252, 161, "-  Soundblaster"));  // closed
  EXPECT_EQ(SavedConfig(game).at(kSoundByte), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundDialog,
    ::testing::Values(
        SoundCase{"NEnter", 1, true, {"n"}, 2, {"Enter"}, 2},
        SoundCase{"CapitalPEnter", 2, true, {"P"}, 1, {"Enter"}, 1},
        SoundCase{"CEnterWithCard", 1, true, {"c"}, 0, {"Enter"}, 0},
        // No FM chip found: the PC speaker, silently.
        SoundCase{"CEnterWithoutCard", 1, false, {"c"}, 0, {"Enter"}, 1},
        SoundCase{"EscKeeps", 1, true, {"n"}, 2, {"Esc"}, 1},
        SoundCase{"AKeeps", 1, true, {"n"}, 2, {"a"}, 1},
        // Alt-X and "-" confirm here.
        SoundCase{"AltXConfirms", 1, true, {"n"}, 2, {"Alt-X"}, 2},
        SoundCase{"MinusConfirms", 1, true, {"n"}, 2, {"-"}, 2},
        SoundCase{"ClickRowThenOk", 1, true, {"click 300 186"}, 2, {"click 250 207"}, 2},
        // y = 170 lies in two rows: the upper one wins. The close box confirms.
        SoundCase{
            "ClickBorderRowThenCloseBox", 1, true, {"click 300 170"}, 0, {"click 215 137"}, 0},
        SoundCase{"ClickAbbrechenKeeps", 1, true, {"click 300 186"}, 2, {"click 360 207"}, 1},
        // The check runs whenever the mode is 0 afterwards, even after a cancel.
        SoundCase{"CancelInModeZeroWithoutCard", 0, false, {}, 0, {"Esc"}, 1},
        SoundCase{"CancelInModeZeroWithCard", 0, true, {}, 0, {"Esc"}, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// After "Soundblaster" the synthesiser is prepared again, now in percussion mode.
TEST(SoundDialogFm, ChoosingSoundBlasterSetsUpPercussionMode) {
  Game game;
  std::vector<std::pair<uint8_t, uint8_t>> writes;
  game.machine().soundBlaster.oplWriteTap = [&writes](uint8_t reg, uint8_t value, uint64_t) {
    writes.emplace_back(reg, value);
  };
  game.Run(500);
  test::SoundItem(game);
  EXPECT_TRUE(writes.empty());
  Do(game, {"c", "Enter"});
  const bool percussion = std::any_of(writes.begin(), writes.end(), [](const auto& w) {
    return w.first == 0xBD && (w.second & 0x20) != 0;
  });
  EXPECT_TRUE(percussion);
}

struct LevelCase {
  const char* what;
  uint8_t levels, startLevel;
  std::vector<std::string> steps;
  uint8_t result;
};

class StartLevelDialog : public ::testing::TestWithParam<LevelCase> {};

TEST_P(StartLevelDialog, StepsWithinTheLevelSet) {
  const LevelCase& c = GetParam();
  Game game;
  game.dir().Write("KROX.XRL", test::LevelFileBytes(c.levels));
  game.dir().Write("KROX.CFG", ConfigBytes("KROX.TOP", "KROX.XRL", "", 1, c.startLevel));
  game.Run(500);
  test::LevelItem(game);
  const std::string shown = std::to_string(c.startLevel);
  EXPECT_TRUE(TextShows(game, 328 - 7 * static_cast<int>(shown.size()), 174, shown));
  Do(game, c.steps, 200);  // each step waits 198 ms before the next key is read
  EXPECT_FALSE(TextShows(game, 220, 152, "Startlevel einstellen:"));  // closed
  EXPECT_EQ(SavedConfig(game).at(kStartLevelByte), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartLevelDialog,
    ::testing::Values(
        LevelCase{"UpStopsAtTheLevelCount", 5, 1, {"Up", "Up", "Up", "Up", "Up", "Up", "Enter"}, 5},
        LevelCase{"DownStopsAtOne", 5, 3, {"Down", "Down", "Down", "Down", "Enter"}, 1},
        LevelCase{"CapitalHAndPStepLikeTheArrows", 5, 1, {"H", "H", "H", "P", "Enter"}, 3},
        LevelCase{"SmallHDoesNothing", 5, 1, {"h", "Enter"}, 1},
        LevelCase{"EscRestores", 5, 2, {"Up", "Up", "Esc"}, 2},
        LevelCase{"AbbrechenRestores", 5, 2, {"Up", "Up", "click 370 207"}, 2},
        LevelCase{"CloseBoxConfirms", 5, 2, {"Up", "Up", "click 215 132"}, 4},
        LevelCase{"ClicksOnTheStepButtons",
                  5,
                  1,
                  {"click 292 177", "click 292 177", "click 347 177", "click 260 207"},
                  2},
        LevelCase{"OneLevelStaysOne", 1, 1, {"Up", "click 292 177", "Down", "Enter"}, 1},
        // A start level above the level count (left by a smaller set) can only go down.
        LevelCase{"AboveTheCountOnlyDown", 5, 12, {"Up", "Enter"}, 12},
        LevelCase{"AboveTheCountDown", 5, 12, {"Down", "Enter"}, 11}),
    [](const auto& info) { return std::string(info.param.what); });

// A held step button steps once per pass, about every 198 ms.
TEST(StartLevelRepeat, HeldButtonStepsEvery198Ms) {
  Game game;
  game.dir().Write("KROX.XRL", test::LevelFileBytes(99));
  game.Run(500);
  test::LevelItem(game);
  game.engine().MouseMove(292, 177);
  game.engine().MouseButtons(1);
  std::vector<int> shown;
  for (int t = 0; t < 10; ++t) {
    game.Run(99);  // half a step
    for (int v = 1; v <= 10; ++v) {
      const std::string text = std::to_string(v);
      if (TextShows(game, 328 - 7 * static_cast<int>(text.size()), 174, text)) shown.push_back(v);
    }
  }
  game.engine().MouseButtons(0);
  // Ten looks half a step apart see each value twice: 2 2 3 3 4 4 ... (the first step
  // comes at once).
  ASSERT_EQ(shown.size(), 10u);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i] - shown[i - 1], 1) << i;
  EXPECT_GE(shown.back() - shown.front(), 4);
  EXPECT_LE(shown.back() - shown.front(), 5);
  game.Run(600);  // released: no more steps
  game.Key("Enter");
  game.Run(200);
  EXPECT_EQ(SavedConfig(game).at(kStartLevelByte), shown.back());
}

struct NameCase {
  const char* what;
  std::string before;
  std::vector<std::string> steps;
  std::string after;
};

class PlayerNameDialog : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlayerNameDialog, EditsTheName) {
  const NameCase& c = GetParam();
  Game game;
  game.dir().Write("KROX.CFG", ConfigBytes("KROX.TOP", "KROX.XRL", c.before, 1, 1));
  game.Run(500);
  test::NameItem(game);
  EXPECT_TRUE(TextShows(game, 120, 130, "Name: ", test::kSmall));
  Do(game, c.steps);
  const auto saved = SavedConfig(game);
  EXPECT_EQ(std::vector<uint8_t>(saved.begin() + kNameField, saved.begin() + kNameField + 21),
            test::String20(c.after));
}

std::vector<std::string> Typed(const std::string& text, const std::string& end) {
  std::vector<std::string> keys;
  for (const char ch : text) keys.emplace_back(1, ch);
  keys.push_back(end);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerNameDialog,
    ::testing::Values(NameCase{"Typed", "", Typed("Anna", "Enter"), "Anna"},
                      NameCase{"AppendedToTheOldName", "Tom", Typed("my", "Enter"), "Tommy"},
                      NameCase{"EscEmptiesIt", "Tom", Typed("my", "Esc"), ""},
                      NameCase{"CutToTwenty", "", Typed("abcdefghijklmnopqrstuv", "Enter"),
                               "abcdefghijklmnopqrst"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace krox
