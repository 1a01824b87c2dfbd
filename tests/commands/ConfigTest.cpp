// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration file through the real program: the five settings changed in
// the dialogs, saved and read back at the next start; hand-made and broken files;
// the FM set-up at start-up; a save that fails, with Retry and Abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "CommandTestSupport.h"
#include "sound/AudioProbe.h"

namespace krox {
namespace {

namespace fs = std::filesystem;
using test::ConfigBytes;
using test::Game;
using test::TextShows;

HeadlessOptions InDir(const test::TempDir& dir) {
  HeadlessOptions o = test::TestOptions();
  o.dir = dir.str();
  return o;
}

// Whether the sound dialog's mark fills the circle of `row` alone.
bool MarkedRow(Game& game, int row) {
  for (int r = 0; r < 3; ++r) {
    if ((game.Pixel(227, 165 + 11 * r) == 0) != (r == row)) return false;
  }
  return true;
}

TEST(Config, FiveSettingsSurviveSavingAndTheNextStart) {
  Game first;
  first.dir().Write("SET.XRL", test::LevelFileBytes(5));
  first.dir().Write("KROX.CFG", ConfigBytes("KROX.TOP", "SET.XRL", "", 1, 1));
  first.Run(500);
  test::NewScoreItem(first);
  for (const char c : std::string("MINE.TOP")) first.Key(std::string(1, c));
  first.Key("Enter");
  test::SoundItem(first);
  first.Key("n");
  first.Key("Enter");
  test::LevelItem(first);
  first.Key("Up", 2);
  first.Key("Enter");
  test::NameItem(first);
  for (const char c : std::string("Anna")) first.Key(std::string(1, c));
  first.Key("Enter");
  test::SaveConfigItem(first);
  const auto expected = ConfigBytes("MINE.TOP", "SET.XRL", "Anna", 2, 3);
  EXPECT_EQ(first.dir().Read("KROX.CFG"), expected);  // 65 bytes exactly

  Game second(InDir(first.dir()));  // the same folder
  second.Run(500);
  test::SoundItem(second);
  EXPECT_TRUE(MarkedRow(second, 2));
  second.Key("Esc");
  test::LevelItem(second);
  EXPECT_TRUE(TextShows(second, 321, 174, "3"));
  second.Key("Esc");
  test::SaveConfigItem(second);  // what was read is saved again unchanged
  EXPECT_EQ(first.dir().Read("KROX.CFG"), expected);
}

// Sound mode 0 in the file sets up the FM synthesiser at start-up, without asking the
// card: the chip is reset and channel 1 gets program 7, heard in the click of the
// next button pressed. Modes 1 and 2 leave the chip alone.
TEST(Config, SoundModeZeroPreparesTheFmSynthesiserAtStartUp) {
  constexpr uint8_t kProgram7Modulator = 0x07;  // program 7's first instrument byte
  for (const uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    HeadlessOptions options = test::TestOptions();
    options.captureAudio = true;
    Game game(options);
    game.dir().Write("KROX.CFG", ConfigBytes("KROX.TOP", "KROX.XRL", "", mode, 1));
    std::vector<std::pair<uint8_t, uint8_t>> writes;
    game.machine().soundBlaster.oplWriteTap = [&writes](uint8_t reg, uint8_t value, uint64_t) {
      writes.emplace_back(reg, value);
    };
    game.Run(500);
    const bool reset = std::find(writes.begin(), writes.end(),
                                 std::pair<uint8_t, uint8_t>{0x01, 0x20}) != writes.end();
    EXPECT_EQ(reset, mode == 0);
    if (mode != 0) {
      EXPECT_TRUE(writes.empty());
    }

    game.Key("Alt-X");
    game.Run(200);
    const size_t mark = writes.size();
    const size_t heardFrom = game.engine().audio().size();
    game.Key("Esc");  // "Abbrechen" pressed: the button's click
    game.Run(200);
    bool program7 = false;
    for (size_t i = mark; i < writes.size(); ++i) {
      program7 |= writes[i].first >= 0x20 && writes[i].first <= 0x35 &&
                  writes[i].second == kProgram7Modulator;
    }
    EXPECT_EQ(program7, mode == 0);
    const auto& audio = game.engine().audio();
    ASSERT_GT(audio.size(), heardFrom + 4800);
    const double level = test::Rms(audio, heardFrom, audio.size() - heardFrom);
    if (mode == 0) {
      EXPECT_GT(level, 300);
    } else {
      EXPECT_LT(level, 50);
    }
  }
}

// A configuration file that cannot be written: "Error #5" and "File access denied";
// Retry once it can be written saves, Abort keeps the old file byte for byte.
TEST(Config, ReadOnlyFileOffersRetryAndAbort) {
  const auto old = ConfigBytes("OLD.TOP", "KROX.XRL", "Old", 1, 1);
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "Retry" : "Abort");
    Game game;
    game.dir().Write("KROX.CFG", old);
    const fs::path cfg = game.dir().path() / "KROX.CFG";
    fs::permissions(cfg, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    game.Run(500);
    test::NameItem(game);
    game.Key("Backspace", 3);
    game.Key("N");
    game.Key("Enter");
    test::SaveConfigItem(game);
    EXPECT_TRUE(TextShows(game, 220, 158, "Error #5"));
    EXPECT_TRUE(TextShows(game, 220, 172, "File access denied"));
    if (retry) {
      fs::permissions(cfg, fs::perms::owner_write, fs::perm_options::add);
      game.Key("r");
    } else {
      game.Key("a");
    }
    game.Run(300);
    EXPECT_FALSE(TextShows(game, 220, 172, "File access denied"));  // the dialog is gone
    EXPECT_EQ(game.dir().Read("KROX.CFG"),
              retry ? ConfigBytes("OLD.TOP", "KROX.XRL", "N", 1, 1) : old);
    EXPECT_FALSE(game.engine().exitCode().has_value());
  }
}

// A disk that fills up at any byte of the save, or fails at the flush: "Error #101",
// and after Abort the old KROX.CFG is there byte for byte, with no temporary left.
TEST(Config, AFailedWriteAtAnyByteKeepsTheOldFile) {
  const auto old = ConfigBytes("OLD.TOP", "KROX.XRL", "Old", 1, 1);
  struct Fault {
    std::optional<uint64_t> bytesUntilFull;
    bool flushFails;
  };
  std::vector<Fault> faults;
  for (uint64_t n = 0; n <= 65; ++n) faults.push_back({n, false});
  faults.push_back({std::nullopt, true});
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.bytesUntilFull ? "full after " + std::to_string(*f.bytesUntilFull) : "flush");
    Game game;
    game.dir().Write("KROX.CFG", old);
    game.Run(500);
    test::NameItem(game);
    game.Key("Backspace", 3);
    game.Key("N");
    game.Key("Enter");
    Dos::Faults injected;
    injected.bytesUntilFull = f.bytesUntilFull;
    injected.flushFails = f.flushFails;
    game.machine().dos.InjectFaults(injected);
    test::SaveConfigItem(game);
    const bool fits = f.bytesUntilFull && *f.bytesUntilFull >= 65;
    EXPECT_EQ(TextShows(game, 220, 158, "Error #101"), !fits);
    EXPECT_EQ(TextShows(game, 220, 172, "Disk write error"), !fits);
    game.Key("a");
    game.Run(300);
    EXPECT_EQ(game.dir().Read("KROX.CFG"),
              fits ? ConfigBytes("OLD.TOP", "KROX.XRL", "N", 1, 1) : old);
    EXPECT_EQ(std::distance(fs::directory_iterator(game.dir().path()), fs::directory_iterator()),
              1);
  }
}

struct LoadCase {
  const char* what;
  std::vector<uint8_t> file;   // KROX.CFG at start; empty: no file
  std::vector<uint8_t> saved;  // what "Konfiguration sichern" then writes
};

std::vector<uint8_t> Plus(std::vector<uint8_t> bytes, std::vector<uint8_t> more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
  bytes.resize(n);
  return bytes;
}
std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

const std::vector<uint8_t> kOwn = ConfigBytes("OWN.TOP", "OWN.XRL", "Max", 2, 7);
const std::vector<uint8_t> kTwenty = ConfigBytes("ABCDEFGHIJKLMNOPQRST", "KROX.XRL", "", 1, 1);

class ConfigLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ConfigLoad, SettingsReadAtStartUp) {
  Game game;
  if (!GetParam().file.empty()) game.dir().Write("KROX.CFG", GetParam().file);
  game.Run(500);
  test::SaveConfigItem(game);
  EXPECT_EQ(game.dir().Read("KROX.CFG"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigLoad,
    ::testing::Values(LoadCase{"Missing", {}, test::DefaultConfigBytes()},
                      LoadCase{"Whole", kOwn, kOwn},
                      LoadCase{"ShortByOne", Cut(kOwn, 64), test::DefaultConfigBytes()},
                      LoadCase{"LongerReadsTheFirstRecord", Plus(kOwn, {1, 2, 3}), kOwn},
                      // A hand-made sound mode above 2 or a start level of 0: that field's default.
                      LoadCase{"SoundModeAboveTwo", WithByte(kOwn, 63, 3), WithByte(kOwn, 63, 1)},
                      LoadCase{"StartLevelZero", WithByte(kOwn, 64, 0), WithByte(kOwn, 64, 1)},
                      LoadCase{"StartLevelAboveTheLevelCountKept", WithByte(kOwn, 64, 200),
                               WithByte(kOwn, 64, 200)},
                      // A length byte above 20 counts as 20.
                      LoadCase{"LengthByte255", WithByte(kTwenty, 0, 255), kTwenty}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace krox
