// SPDX-License-Identifier: GPL-2.0-or-later
// Small picture and portrait files for the picture tests: pictures made from a
// colour function, and the start screen's nine files with portraits that tell
// themselves apart by colour.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestGame.h"
#include "pictures/PortraitInfo.h"
#include "platform/Video.h"

namespace krox::test {

using Palette = std::array<uint8_t, 16>;

// A picture file of `widthBytes` x 8 by `height` pixels whose pixel (x, y) has
// colour(x, y).
inline std::vector<uint8_t> PictureFile(int widthBytes, int height, const Palette& palette,
                                        const std::function<int(int, int)>& colour) {
  std::vector<uint8_t> file;
  file.reserve(21 + 4 * static_cast<size_t>(widthBytes) * height);
  file.push_back(0x4B);
  for (const uint8_t value : palette) file.push_back(value);
  for (int v : {widthBytes, height}) {
    file.push_back(static_cast<uint8_t>(v & 0xFF));
    file.push_back(static_cast<uint8_t>(v >> 8));
  }
  for (int y = 0; y < height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int xb = 0; xb < widthBytes; ++xb) {
        uint8_t b = 0;
        for (int bit = 0; bit < 8; ++bit) {
          if (colour(8 * xb + bit, y) >> plane & 1) b |= static_cast<uint8_t>(0x80 >> bit);
        }
        file.push_back(b);
      }
    }
  }
  return file;
}

inline constexpr Palette kStandardPalette = Video::kDefaultPalette;

// The title: horizontal bands 22 lines high in colours 7-15 (none black, none of the
// frame's), so each line's colour tells which title line it is.
inline int TitleColour(int y) { return 7 + y / 22 % 9; }

// Portrait p (1-4) is a plain area of one colour, 24 bytes (192 px) by 128 lines:
// placed at (56, 66), it fills the inside of the frame.
inline constexpr std::array<int, 5> kPortraitColour = {0, 10, 11, 13, 14};
inline constexpr int kPortraitWidthBytes = 24, kPortraitHeight = 128;
inline const std::array<std::string, 5> kPortraitNames = {"", "KAP", "DEX", "FIS", "LOM"};

inline std::vector<uint8_t> PortraitInfoFile(const std::string& name) {
  PortraitInfo info;
  info.name = name;
  info.dayOfBirth = "1st of May";
  for (int i = 0; i < kPortraitSkillLines; ++i) info.skills[i] = "Skill " + std::to_string(i + 1);
  const auto record = EncodePortraitInfo(info);
  return {record.begin(), record.end()};
}

// Writes the nine files of the start screen into `dir`.
inline void WriteStartScreenFiles(const TempDir& dir) {
  dir.Write("VELKARO.XRP",
            PictureFile(80, 350, kStandardPalette, [](int, int y) { return TitleColour(y); }));
  for (int p = 1; p <= 4; ++p) {
    const int colour = kPortraitColour[p];
    dir.Write(kPortraitNames[p] + ".XRP",
              PictureFile(kPortraitWidthBytes, kPortraitHeight, kStandardPalette,
                          [colour](int, int) { return colour; }));
    dir.Write(kPortraitNames[p] + ".XRI", PortraitInfoFile(kPortraitNames[p]));
  }
}

}  // namespace krox::test
