// SPDX-License-Identifier: GPL-2.0-or-later
// What a host's command line (or the page's address) asks for: the fields that the
// setters of the option table (OptionTable.cpp) fill. Each host reads those it has
// options for; the defaults are what a host does without any option.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/page/PageScaler.h"
#include "platform/Graphics.h"
#include "platform/Language.h"

namespace krox {

// The hosts an option can belong to, as a set of bits.
enum OptionHost : unsigned { kDesktop = 1, kRunner = 2, kPage = 4 };

struct WindowSize {
  int width = 0, height = 0;
};

struct HostOptions {
  enum class Action { Play, Help, Version, ListReplays };
  Action action = Action::Play;

  // Every host.
  std::string dir;               // desktop: the play folder; runner: drive C: (empty: .)
  bool skipIntro = false;        // leave the start screen out
  int adapter = Graphics::kVga;  // what detectgraph finds
  // The desktop sets the locale's language before its command line is read.
  Language language = Language::German;
  bool languageAsked = false;  // by --lang (it goes before the port menu's choice)
  bool sound = true;           // desktop and page: open a sound device
  // desktop: a level file for this run only; empty: the configuration's
  std::string levels;
  // Desktop and page: a game the host ended last time is not resumed.
  bool noResume = false;

  // The desktop's window; unset: as remembered from the last run (krox.ini), else
  // the defaults.
  std::optional<bool> fullscreen;
  std::optional<WindowSize> size;
  std::optional<page::ScaleMode> scale;

  // The desktop's test and measuring hooks.
  bool presentTexture = false;  // the whole page as a texture, drawn by the renderer
  bool busyLoop = false;        // the game thread spins instead of sleeping
  std::string inputLog, statsFile, latencyLog, virtualPad;  // files; empty: none

  // The runner's machine and script.
  std::string scriptPath;  // empty: standard input
  std::string audioPath;   // --audio FILE.wav; empty: nothing captured
  bool mouse = true;       // a mouse driver is installed
  bool numLockOn = false;  // the host's Num Lock at start
  bool soundCard = true;   // a Sound Blaster at 220h
  uint32_t clockStartSeconds = 12 * 3600;
  // Further drives: letter and host folder; an empty folder is a drive with no disk.
  std::vector<std::pair<char, std::string>> drives;
  // A level file (a DOS path), start level (0: the configuration's) and single game
  // for this run.
  std::string levelFile;
  uint8_t startLevel = 0;
  bool oneGame = false;
  // The runner's replays: --record, --replay (--verify, --end-shot), --data.
  std::string recordPath, replayPath, endShot, shippedDir;
  bool verify = false;
};

}  // namespace krox
