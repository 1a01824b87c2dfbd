// SPDX-License-Identifier: GPL-2.0-or-later
// Test harness: the real program on the lock-step engine in a scratch play folder,
// with helpers to press keys, run time on and look at the screen.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/LockStep.h"
#include "host/headless/Script.h"

namespace krox::test {

// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "krox-";
    if (info) name += std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps two test runs on one machine apart.
    static int serial = 0;
    name += '-';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(++serial);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

// Options of a test's machine: as the runner's defaults, but without the start screen,
// which only the start screen's own tests (setting skipIntro = false) want to see.
inline HeadlessOptions TestOptions() {
  HeadlessOptions o;
  o.skipIntro = true;
  return o;
}

// The program running in a scratch folder (or one given), held between calls. It
// starts at the first call that needs it, so a test can put files into dir() first.
class Game {
 public:
  explicit Game(HeadlessOptions options = TestOptions())
      : options_(WithDir(std::move(options), dir_)) {}
  // Runs on for `ms` of machine time; true while the program still runs.
  bool Run(uint64_t ms) { return engine().RunFor(ms) == LockStep::State::Running; }
  // Presses a key by its runner name and lets the time of a key stroke pass, as the
  // runner's `key` does.
  void Key(const std::string& name, int times = 1) {
    const auto key = KeyByName(name);
    ASSERT_TRUE(key) << name;
    for (int i = 0; i < times; ++i) {
      switch (key->kind) {
        case NamedKey::Kind::Stroke: engine().Key(key->stroke); break;
        case NamedKey::Kind::Keypad: engine().Keypad(key->digit); break;
        case NamedKey::Kind::CtrlBreak: engine().CtrlBreak(); break;
      }
      Run(kKeyStrokeMs);
    }
  }
  // Quits as a player does: Alt-X, then "b" ("Beenden") in the confirmation dialog.
  void Quit() {
    Key("Alt-X");
    Key("b");
  }
  void Click(int x, int y) {
    engine().MouseMove(x, y);
    engine().MouseButtons(1);
    Run(kClickMs);
    engine().MouseButtons(0);
  }
  uint8_t Pixel(int x, int y) { return engine().Pixel(x, y); }
  LockStep& engine() {
    if (!engine_) engine_ = std::make_unique<LockStep>(options_);
    return *engine_;
  }
  Machine& machine() { return engine().machine(); }
  const TempDir& dir() const { return dir_; }

 private:
  static HeadlessOptions WithDir(HeadlessOptions o, const TempDir& dir) {
    if (o.dir == ".") o.dir = dir.str();
    return o;
  }
  TempDir dir_;
  HeadlessOptions options_;
  std::unique_ptr<LockStep> engine_;
};

// Whether a stone stands on cell (column, row): its test point shows light cyan.
inline bool StoneAt(Game& game, int column, int row) {
  return game.Pixel(25 * column - 13 * row + 103, 12 * row + 133) == 11;
}

inline int CountColour(Game& game, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += game.Pixel(x, y) == colour;
  return n;
}

// Pixels of colour 6 where "Next Level" and "Game Over" appear.
inline int MessagePixels(Game& game) { return CountColour(game, 110, 150, 315, 230, 6); }

// Whether the status field at (x, y) shows `text`: the game writes its values with
// WriteField, black on light grey in the 8 x 8 font; compared with the same text drawn
// on a scratch screen.
inline ::testing::AssertionResult FieldShows(Game& game, int x, int y, const std::string& text) {
  Video video;
  Graphics g(video);
  g.initgraph(Graphics::kVga, 1);
  g.settextstyle(10, 0, 10);
  const int w = g.textwidth(text), h = g.textheight(text) * 5 / 4;
  g.setfillstyle(1, 7);
  g.bar(x, y, x + w, y + h);
  g.setcolor(0);
  g.outtextxy(x, y, text);
  for (int yy = y; yy <= y + h; ++yy) {
    for (int xx = x; xx <= x + w; ++xx) {
      if (game.Pixel(xx, yy) != video.Pixel(0, xx, yy)) {
        return ::testing::AssertionFailure() << "field at (" << x << "," << y << ") does not show '"
                                             << text << "': pixel (" << xx << "," << yy << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace krox::test
