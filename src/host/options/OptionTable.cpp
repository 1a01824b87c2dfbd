// SPDX-License-Identifier: GPL-2.0-or-later
// The hosts' options, one row each: name, argument, help, the hosts that take it, and
// the setter that puts its value into HostOptions.
//
// Adding an option: add its row below (hosts: kDesktop, kRunner, kPage, or'ed), and
// its field to HostOptions.h if it needs a new one; the host then finds it in its
// HostOptions. `cmake --build build --target update-option-docs` rewrites the blocks
// of README.md and dist/man that list the options; the test options.docs fails while
// they differ from the table. A host whose option means something else (--dir) has a
// row of its own with the same name.
#include "host/options/OptionTable.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#ifndef KROX_VERSION
// Stands in when the build defines no version, so that ProgramVersion still has a text to return.
#define KROX_VERSION "unknown"
#endif

namespace krox {

namespace {

// Window sizes outside these are taken for typing errors.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240, kMaxWindowSide = 16384;

// Reads decimal digits with an optional minus and nothing around them: "12" gives 12 and "-5"
// gives -5, while "+12", " 12", "12a", an empty text and a number too large for int give nullopt.
// The callers check the range themselves.
std::optional<int> WholeNumber(std::string_view s) {
  int n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // from_chars reports success for 640px too and stops at the p; only the comparison of `end` with
  // the end of the text refuses it.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return n;
}

// Both sides are read and checked before anything is stored, so a refused value leaves o.size as
// it was.
std::string SetSize(HostOptions& o, const std::string& v) {
  // The first lower-case x divides. 800x600x2 leaves 600x2 for the height, which WholeNumber
  // refuses, and 800X600 has no divider at all.
  const size_t x = v.find('x');
  const auto w = WholeNumber(std::string_view(v).substr(0, x));
  // The test for npos must come first: x + 1 would wrap to 0 and the whole text would be read
  // again as the height, so that 640 alone would pass as 640x640.
  const auto h =
      x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(v).substr(x + 1));
  // The optionals are tested before they are dereferenced. The limits themselves pass: 320x240 is
  // taken, 319x240 is not.
  if (!w || !h || *w < kMinWindowWidth || *h < kMinWindowHeight || *w > kMaxWindowSide ||
      *h > kMaxWindowSide)
    return "needs WIDTHxHEIGHT, at least 320x240, at most 16384x16384";
  o.size = WindowSize{*w, *h};
  return "";
}

// The words must match exactly, capitals included; o.scale is written only on a match.
std::string SetScale(HostOptions& o, const std::string& v) {
  if (v == "sharp") o.scale = page::ScaleMode::Sharp;
  else if (v == "nearest") o.scale = page::ScaleMode::Nearest;
  else return "needs sharp or nearest";
  return "";
}

// Looks the name up in a small table. A new adapter needs its pair there, its name in the message
// at the end and in the argument column of the --adapter row.
std::string SetAdapter(HostOptions& o, const std::string& v) {
  static constexpr std::pair<const char*, int> kAdapters[] = {{"vga", Graphics::kVga},
                                                              {"ega", Graphics::kEga},
                                                              {"8514", Graphics::kIbm8514},
                                                              {"cga", Graphics::kCga},
                                                              {"hercules", Graphics::kHercules}};
  for (const auto& [name, adapter] : kAdapters) {
    // `v` is a std::string, so this compares the characters and not the pointers.
    if (v == name) {
      o.adapter = adapter;
      return "";
    }
  }
  return "needs vga, ega, 8514, cga or hercules";
}

std::string SetLanguage(HostOptions& o, const std::string& v) {
  const auto language = LanguageByName(v);
  // LanguageByName decides which names count; the message only repeats them and must be kept in
  // step with it.
  if (!language) return "needs de or en";
  o.language = *language;
  // Set only once a name was accepted, so that a language given by option can be told from one
  // that was merely the default, even when both are the same.
  o.languageAsked = true;
  return "";
}

// Serves both --dir rows. It refuses the empty value that --dir= gives but does not look whether
// the folder exists.
std::string SetDir(HostOptions& o, const std::string& v) {
  if (v.empty()) return "needs a folder";
  o.dir = v;
  return "";
}

// A file named by a test hook.
template <std::string HostOptions::*field>
std::string SetFile(HostOptions& o, const std::string& v) {
  if (v.empty()) return "needs a file";
  // The field is a template argument, so each instance is a plain function that fits OptionSetter;
  // a lambda that captured the field would not convert to that pointer. The name is only stored,
  // the file is not opened here.
  o.*field = v;
  return "";
}

// Turns the time into seconds since midnight: 12:30:05 becomes 12 * 3600 + 30 * 60 + 5 = 45005.
std::string SetClock(HostOptions& o, const std::string& v) {
  int h = 0, m = 0, s = 0;
  char c1 = 0, c2 = 0, extra = 0;
  // Exactly five items must be filled. The sixth, `extra`, is there to catch text behind the
  // seconds: 12:00:00x fills six and is refused, 12:00 fills three. %d is content with one digit,
  // so 9:5:0 passes.
  if (std::sscanf(v.c_str(), "%d%c%d%c%d%c", &h, &c1, &m, &c2, &s, &extra) != 5 || c1 != ':' ||
      c2 != ':' || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
    return "needs HH:MM:SS";
  // After the range checks the sum lies between 0 and 86399, so the cast to unsigned loses
  // nothing.
  o.clockStartSeconds = static_cast<uint32_t>(h * 3600 + m * 60 + s);
  return "";
}

// Appends to o.drives instead of replacing, so the option may be repeated for further drives; the
// same letter given twice leaves two entries.
std::string SetDrive(HostOptions& o, const std::string& v) {
  // toupper is defined only for unsigned char values and EOF, hence the cast before it. d=games
  // and D=games both give D; an empty value gives 0, which the letter test below refuses.
  const char letter =
      static_cast<char>(std::toupper(static_cast<unsigned char>(v.empty() ? 0 : v[0])));
  // The size is tested first, so v[1] is read only where it exists.
  if (v.size() < 2 || v[1] != '=' || letter < 'A' || letter > 'Z') return "needs L=DIR";
  // D=games stores games. D= has just two characters, for which substr(2) is allowed and gives the
  // empty text: that is how a drive without a disk is stored.
  o.drives.emplace_back(letter, v.substr(2));
  return "";
}

// Hosts are bits, so that one row can serve several and FindOption needs a single & to test for
// one.
constexpr unsigned kEveryHost = kDesktop | kRunner | kPage;
constexpr unsigned kPrograms = kDesktop | kRunner;

// The generated texts list the rows in this order. Rows may share a name only if their host bits
// do not overlap, because FindOption returns the first match. A null argument makes the row a
// flag, whose setter gets an empty value. The lambdas capture nothing, as they must to convert to
// OptionSetter.
const OptionRow kRows[] = {
    {"--help", nullptr, "list the options", kPrograms,
     [](HostOptions& o, const std::string&) {
       // Help replaces whatever action came earlier, and --version and --replays write only over
       // Play, so --help wins in either order.
       o.action = HostOptions::Action::Help;
       return std::string();
     }},
    {"--version", nullptr, "print the version", kPrograms,
     [](HostOptions& o, const std::string&) {
       // Of --version and --replays the first one given wins: --version --replays stays with the
       // version.
       if (o.action == HostOptions::Action::Play) o.action = HostOptions::Action::Version;
       return std::string();
     }},
    {"--fullscreen", nullptr, "start in fullscreen (default: as last time)", kDesktop,
     [](HostOptions& o, const std::string&) {
       // --fullscreen and --window write the same field, so the later one on the command line
       // wins; with neither, the field keeps its initial state.
       o.fullscreen = true;
       return std::string();
     }},
    {"--window", nullptr, "start in a window", kDesktop,
     [](HostOptions& o, const std::string&) {
       o.fullscreen = false;
       return std::string();
     }},
    {"--size", "WxH", "the window's size, e.g. 1280x960 (default: as last time)", kDesktop, SetSize,
     "As last time only if that fits the screen, else the largest whole multiple of "
     "640 x 480 that fits the screen with the window's frame."},
    {"--scale", "sharp|nearest", "whole-factor sharp scaling (default) or nearest pixel", kDesktop,
     SetScale,
     "Sharp enlarges the page by a whole factor and filters it down, so that every pixel "
     "keeps its size; nearest takes the nearest pixel (uneven pixel sizes at most window "
     "sizes)."},
    {"--dir", "DIR", "play in DIR instead of $XDG_DATA_HOME/krox", kDesktop, SetDir},
    {"--dir", "DIR", "mount DIR as drive C: and make it current (default .)", kRunner, SetDir},
    {"--levels", "FILE", "play the level file FILE this time", kDesktop,
     SetFile<&HostOptions::levels>,
     "The play folder's level file and the configuration stay as they are; saving the "
     "configuration keeps the level file it names. FILE must hold at most 99 levels, all "
     "of them present."},
    {"--script", "FILE", "read the script from FILE (default: standard input)", kRunner,
     SetFile<&HostOptions::scriptPath>},
    {"--skip-intro", nullptr, "leave the start screen out", kEveryHost,
     [](HostOptions& o, const std::string&) {
       o.skipIntro = true;
       return std::string();
     },
     "None of its picture files are needed then."},
    {"--adapter", "vga|ega|8514|cga|hercules", "the emulated graphics adapter (default vga)",
     kEveryHost, SetAdapter,
     "The game runs on EGA and VGA (an 8514 is driven as VGA) and says so on the others."},
    {"--no-sound", nullptr, "open no sound device; the game runs silent", kDesktop | kPage,
     [](HostOptions& o, const std::string&) {
       o.sound = false;
       return std::string();
     }},
    {"--lang", "de|en", "the game's language (default: as the locale says)", kDesktop | kPage,
     SetLanguage,
     "German, as it always was, or English; without the option English where the first of "
     "LC_ALL, LC_MESSAGES and LANG that is set names English (on the page: the page's "
     "switch, else the browser's first language)."},
    {"--lang", "de|en", "the game's language (default de, whatever the locale)", kRunner,
     SetLanguage,
     "The runner follows only this option, so that a script gives the same pixels everywhere."},
    {"--no-mouse", nullptr, "no mouse driver", kRunner,
     [](HostOptions& o, const std::string&) {
       o.mouse = false;
       return std::string();
     }},
    {"--num-lock", "on|off", "the host's Num Lock at start (default off)", kRunner,
     [](HostOptions& o, const std::string& v) {
       if (v != "on" && v != "off") return std::string("needs on or off");
       // Only on and off get this far, so anything that is not on is off.
       o.numLockOn = v == "on";
       return std::string();
     }},
    {"--clock", "HH:MM:SS", "the machine clock at start (default 12:00:00)", kRunner, SetClock},
    {"--drive", "L=DIR", "mount another drive; L= alone: a drive without a disk", kRunner,
     SetDrive},
    {"--level-file", "PATH", "read this level file (a DOS path) instead of the configuration's",
     kRunner, SetFile<&HostOptions::levelFile>},
    {"--start-level", "N", "the first game starts at level N (1-255)", kRunner,
     [](HostOptions& o, const std::string& v) {
       const auto level = WholeNumber(v);
       if (!level || *level < 1 || *level > 255) return std::string("needs a level 1-255");
       // The range test makes this cast lossless: without it 256 would be stored as 0.
       o.startLevel = static_cast<uint8_t>(*level);
       return std::string();
     }},
    {"--one-game", nullptr, "play one game at once, then end (0: every level cleared, 3: not)",
     kRunner,
     [](HostOptions& o, const std::string&) {
       o.oneGame = true;
       return std::string();
     }},
    {"--no-sound-card", nullptr, "no Sound Blaster at 220h", kRunner,
     [](HostOptions& o, const std::string&) {
       o.soundCard = false;
       return std::string();
     }},
    {"--audio", "FILE.wav", "write everything played (48 kHz, 16-bit, mono)", kRunner,
     SetFile<&HostOptions::audioPath>},
    {"--no-resume", nullptr, "start afresh, not where a game the host ended stood",
     kDesktop | kPage,
     [](HostOptions& o, const std::string&) {
       o.noResume = true;
       return std::string();
     },
     "A game in progress when the host ended the program (the window closed, SIGTERM, "
     "SIGHUP, a logout; the page reloaded, closed or discarded) goes on at the next "
     "start in the same play folder (the same site in a browser); the kept run stays "
     "for a later start."},
    {"--replays", nullptr, "list the kept replays, the newest first", kDesktop,
     [](HostOptions& o, const std::string&) {
       // Written only over Play, so that an earlier --version or --help is kept.
       if (o.action == HostOptions::Action::Play) o.action = HostOptions::Action::ListReplays;
       return std::string();
     },
     "Every run is kept in $XDG_DATA_HOME/krox/replays when it ends, named by its date, "
     "the highest level reached and the best score: the last 20 runs, and every run whose "
     "result entered the top ten."},
    {"--replay", "FILE", "show a replay in the window", kDesktop, SetFile<&HostOptions::replayPath>,
     "At real speed, on a scratch copy of the files it found (the player's are never "
     "written): Space pauses, Right or + plays faster (2, 4, 16 times), Left or - slower, "
     "N skips to the next game, L to the next level, Esc leaves."},
    {"--record", "FILE", "write the run's replay to FILE at its end", kRunner,
     SetFile<&HostOptions::recordPath>, "The replay file is described in docs/replays.md."},
    {"--replay", "FILE", "play a replay back and print its games", kRunner,
     SetFile<&HostOptions::replayPath>,
     "It plays in virtual time on a scratch copy of the files the run found, and prints each "
     "game: the levels reached, the score and the name entered. A script may shoot pictures "
     "meanwhile. A file that is no good replay is refused with exit 65."},
    {"--verify", nullptr, "with --replay: exit 0 if it ends as recorded, else 1", kRunner,
     [](HostOptions& o, const std::string&) {
       o.verify = true;
       return std::string();
     },
     "Otherwise it says where the run first differs: at which event and machine time, or "
     "in which part of its end."},
    {"--end-shot", "FILE", "with --replay: a PNG of the screen where it ends", kRunner,
     SetFile<&HostOptions::endShot>},
    {"--data", "DIR", "this build's shipped files, for replays (default: the build's)", kRunner,
     [](HostOptions& o, const std::string& v) {
       // The same refusal as in SetDir, which cannot be used here because it writes o.dir.
       if (v.empty()) return std::string("needs a folder");
       o.shippedDir = v;
       return std::string();
     }},
    {"--test-present", "surface|gl", "send the changed parts (default) or draw a texture", kDesktop,
     [](HostOptions& o, const std::string& v) {
       if (v != "surface" && v != "gl") return std::string("needs surface or gl");
       // The check above lets only the two listed words through, so false stands for surface and a
       // misspelt word never falls back to it.
       o.presentTexture = v == "gl";
       return std::string();
     },
     "gl uploads the whole page to a texture that SDL's renderer draws every frame; it "
     "costs far more CPU and is kept for comparison."},
    {"--test-busy-loop", nullptr, "the game thread spins instead of sleeping", kDesktop,
     [](HostOptions& o, const std::string&) {
       o.busyLoop = true;
       return std::string();
     }},
    {"--test-input-log", "FILE", "append every key and mouse event passed on", kDesktop,
     SetFile<&HostOptions::inputLog>},
    {"--test-stats", "FILE", "write the frame counts", kDesktop, SetFile<&HostOptions::statsFile>},
    {"--test-latency-log", "FILE", "append the key-to-screen times", kDesktop,
     SetFile<&HostOptions::latencyLog>,
     "For each frame that first shows what a key did, the microseconds from the key to the "
     "frame's publication, its taking and its present."},
    {"--test-virtual-pad", "FIFO", "a virtual game controller driven from FIFO", kDesktop,
     SetFile<&HostOptions::virtualPad>},
};

}  // namespace

// The span refers to the static array itself, so it and the row pointers that FindOption returns
// stay valid while the program runs.
std::span<const OptionRow> OptionTable() { return kRows; }

// Compares whole names, dashes included, without abbreviations; a caller must cut off any =value
// first. For kRunner, --dir skips the desktop's row and finds the second one.
const OptionRow* FindOption(OptionHost host, std::string_view name) {
  for (const OptionRow& row : kRows) {
    if ((row.hosts & host) && name == row.name) return &row;
  }
  return nullptr;
}

// The name alone decides: a new hook needs only the prefix to leave the players' lists, and a
// renamed one moves between them.
bool IsTestHook(const OptionRow& row) { return std::string_view(row.name).starts_with("--test-"); }

const char* ProgramVersion() { return KROX_VERSION; }

}  // namespace krox
