// SPDX-License-Identifier: GPL-2.0-or-later
// Shared helpers of the command tests: configuration records, the menu items by
// keys, and texts on screen compared with the same text drawn on a scratch screen.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestGame.h"
#include "game/Texts.h"

namespace krox::test {

// A string[20] as the files hold it: length byte, characters, zeros behind.
inline std::vector<uint8_t> String20(const std::string& cp437) {
  std::vector<uint8_t> s(21, 0);
  s[0] = static_cast<uint8_t>(cp437.size());
  std::copy(cp437.begin(), cp437.end(), s.begin() + 1);
  return s;
}

// A score file of ten entries named `name` with the scores top, top - 1, ...
inline std::vector<uint8_t> TopFileBytes(const std::string& name, int top) {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 10; ++k) {
    const auto s = String20(name);
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(static_cast<uint8_t>((top - k) & 0xFF));
    bytes.push_back(static_cast<uint8_t>((top - k) >> 8));
  }
  return bytes;
}

// The 65 bytes of KROX.CFG.
inline std::vector<uint8_t> ConfigBytes(const std::string& scoreFile, const std::string& levelFile,
                                        const std::string& player, uint8_t soundMode,
                                        uint8_t startLevel) {
  std::vector<uint8_t> bytes;
  for (const auto& s : {scoreFile, levelFile, player}) {
    const auto field = String20(s);
    bytes.insert(bytes.end(), field.begin(), field.end());
  }
  bytes.push_back(soundMode);
  bytes.push_back(startLevel);
  return bytes;
}

inline std::vector<uint8_t> DefaultConfigBytes() {
  return ConfigBytes("KROX.TOP", "KROX.XRL", "", 1, 1);
}

// A level file of `count` levels, each a full board with the figure on (1, 1).
inline std::vector<uint8_t> LevelFileBytes(uint8_t count) {
  std::vector<uint8_t> bytes{count};
  for (int k = 0; k < count; ++k) {
    for (int r = 0; r < 8; ++r) bytes.push_back(0xFF);
    bytes.push_back(1);
    bytes.push_back(1);
  }
  return bytes;
}

// Menu items through the keyboard: the menu's Alt key, Down (n - 1) times, Enter.
inline void ChooseItem(Game& game, const std::string& menuKey, int item) {
  game.Key(menuKey);
  for (int i = 1; i < item; ++i) game.Key("Down");
  game.Key("Enter");
  game.Run(200);
}
inline void SoundItem(Game& game) { ChooseItem(game, "Alt-O", 1); }
inline void LevelItem(Game& game) { ChooseItem(game, "Alt-O", 2); }
inline void NameItem(Game& game) { ChooseItem(game, "Alt-O", 3); }
inline void SaveConfigItem(Game& game) { ChooseItem(game, "Alt-O", 4); }
inline void NewScoreItem(Game& game) { ChooseItem(game, "Alt-D", 3); }

// Text fonts of the dialogs: the 8 x 8 font, and the small stroked font at size 5.
struct TextFont {
  int font, size;
};
inline constexpr TextFont kBitmap{10, 10}, kSmall{2, 5};

// Whether the screen shows `text` at (x, y) in black on `background`, pixel for pixel
// over the text's box (textwidth x textheight pixels from (x, y)).
inline ::testing::AssertionResult TextShows(Game& game, int x, int y, const std::string& text,
                                            TextFont font = kBitmap, int background = 15) {
  Video video;
  Graphics g(video);
  g.registerbgifont(font.font);
  g.initgraph(Graphics::kVga, 1);
  g.settextstyle(font.font, 0, font.size);
  const int w = g.textwidth(text), h = g.textheight(text);
  g.setfillstyle(1, background);
  g.bar(x, y, x + w, y + h);
  g.setcolor(0);
  g.outtextxy(x, y, text);
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      if (game.Pixel(xx, yy) != video.Pixel(0, xx, yy)) {
        return ::testing::AssertionFailure() << "no '" << text << "' at (" << x << "," << y
                                             << "): pixel (" << xx << "," << yy << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace krox::test
