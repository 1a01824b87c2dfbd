// SPDX-License-Identifier: GPL-2.0-or-later
// The portrait info record: its layout, the scrambling of its texts, and a damaged
// record that cannot make a text longer than its field.
#include <gtest/gtest.h>

#include "pictures/PortraitInfo.h"

namespace krox {
namespace {

TEST(PortraitInfo, TextsLieInTheirFieldsScrambledWithPlainLengths) {
  PortraitInfo info;
  info.name = "K\x84pt'n";  // "Käpt'n"
  info.dayOfBirth = "";
  info.skills = {"a", "", "", "", std::string(30, '~')};
  const auto record = EncodePortraitInfo(info);
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(record[1], 6);
  EXPECT_EQ(record[2], 2 * ('K' - 32) + 1);
  EXPECT_EQ(record[3], 2 * (0x84 - 32) + 1);
  EXPECT_EQ(record[8], 0);  // after the name's length: not used
  EXPECT_EQ(record[32], 0);
  EXPECT_EQ(record[63], 1);
  EXPECT_EQ(record[187], 30);
  EXPECT_EQ(record[217], 2 * ('~' - 32) + 1);
  const PortraitInfo back = DecodePortraitInfo(record);
  EXPECT_EQ(back.name, info.name);
  EXPECT_EQ(back.dayOfBirth, info.dayOfBirth);
  EXPECT_EQ(back.skills, info.skills);
}

TEST(PortraitInfo, EveryStoredByteGivesACharacterAndLengthsStopAtThirty) {
  std::array<uint8_t, kPortraitRecordSize> record{};
  for (int i = 0; i < kPortraitRecordSize; ++i) record[i] = static_cast<uint8_t>(i * 37);
  for (int k = 0; k < kPortraitTextCount; ++k) record[1 + 31 * k] = 255;
  const PortraitInfo info = DecodePortraitInfo(record);
  for (const std::string* text : info.Texts()) {
    ASSERT_EQ(text->size(), 30u);
    for (const char c : *text) EXPECT_TRUE(Storable(static_cast<uint8_t>(c)));
  }
  EXPECT_EQ(Unscramble(0), 32);
  EXPECT_EQ(Unscramble(255), 159);
}

}  // namespace
}  // namespace krox
