// SPDX-License-Identifier: GPL-2.0-or-later
// What a run takes from outside the machine at machine times, as the machine hands it
// to a recorder and takes it back from a replay; and what the game tells about its
// games (for the replay's report and for knowing whether a game was in progress).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ScanCodes.h"

namespace krox {

// One piece of input from the host.
struct InputEvent {
  enum class Kind { Key, Keypad, CtrlBreak, MouseMove, MouseButtons };
  Kind kind = Kind::Key;
  KeyStroke key{};   // Key
  int a = 0, b = 0;  // Keypad: digit; MouseMove: x, y; MouseButtons: mask
};

// One moment of a run at which something from outside reached the game thread.
// `still` tells apart the points of one machine time: 0 at the first poll that
// reached it, then one more for every later poll that advanced no time.
struct RunEvent {
  enum class Type : uint8_t {
    Input,         // `input` was applied to the keyboard buffer or the mouse driver
    HostQuit,      // the host ended the program (window closed, a quit signal)
    HostSave,      // the host saved the top ten without quitting (a hidden page)
    Resumed,       // a resumed run went live here: what the host's quit saved is saved
    FilesChanged,  // the host told of files another copy of the program saved
    MouseCounts,   // clicks merged behind a waiting one: the driver counted the
                   // presses and releases from buttons input.a to input.b
  };
  uint64_t us = 0;
  uint32_t still = 0;
  Type type = Type::Input;
  InputEvent input{};
  // A byte of the random generator's state where a key or button was applied: a
  // replay that reaches it in another state has left the recorded run there.
  uint8_t check = 0;
};
// The bits of the check byte a replay keeps and playback compares: four are enough
// to find where a run left the recorded one within an event or two (the final
// digests still catch everything), and halve what the checks cost in a replay.
inline constexpr uint8_t kCheckMask = 0x0F;

// Where the machine hands every event of the run (the recorder).
class RunSink {
 public:
  virtual ~RunSink() = default;
  virtual void Event(const RunEvent& event) = 0;
};

// What the game reports of its games as it plays them.
struct GameNote {
  uint8_t firstLevel = 0, lastLevel = 0;  // the level it started at and the last reached
  uint16_t score = 0;
  bool ended = false;      // the game is over (its score known)
  bool nameAsked = false;  // the result entered the top ten and a name was asked for
  bool nameDone = false;
  std::string name;  // code page 437
};
struct GameNotes {
  enum class Phase : uint8_t { StartUp, Menu, Game, NameEntry };
  Phase phase = Phase::StartUp;
  std::vector<GameNote> games;
  std::vector<uint8_t> topTen;  // the table as its score file holds it, kept up to date
};

}  // namespace krox
