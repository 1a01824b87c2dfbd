// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of what the port adds to the game (its menu, its messages over the
// picture), one table per language as the game's own texts are; UTF-8, drawn in the
// game's 8 x 8 font. The German table is PortTextsGerman.cpp, the English one
// PortTextsEnglish.cpp. The page's own texts (hint line, buttons) are in
// src/host/web/texts.js.
#pragma once
#include <string>
#include <vector>

#include "platform/Language.h"

namespace krox::page {

struct PortTexts {
  std::string title;  // the menu's title bar
  std::string resume, screenshot, fullscreen, scaling, volume, mute, language, startScreen, keys,
      quit;
  std::string on, off, sharp, nearest;
  std::string languageName;  // of this table's language, as the menu offers it
  std::string nextStart;     // after a choice that waits for the next start
  std::string keysTitle;
  // The keys page: one line each, a key or a gesture and what it does.
  std::vector<std::string> desktopKeys, touchKeys, padKeys;
  std::string keysBack;  // the keys page's last line
  std::string replays, replaysTitle, replaysNone, replaysHelp;
  // A kept replay's row ("%s" its date, then its level and its score) and the messages.
  std::string replayRow, replayTopTen, replayWatching, replayFailed;
  // Messages over the picture ("%s" and "%d" as printf takes them).
  std::string paused, pausedPage, goingOn, volumeIs, muted, shotSaved, shotFailed, settingsFailed;
  std::string replaySpeed;  // "%s": 1/4, 1/2, 1, 2, 4, 16
  std::string resumed;      // "%s": the time of day the game was left at, HH:MM
};

const PortTexts& PortTextsOf(Language language);

// The key of the port's own screenshot (beside PrintScreen, which desktops take).
inline constexpr const char* kShotKeyName = "Shift+F12";

}  // namespace krox::page
