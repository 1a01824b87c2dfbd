// SPDX-License-Identifier: GPL-2.0-or-later
// The program's root on the game thread: the main program, and the ways it can
// end turned into an exit code.
#include "game/Program.h"

namespace krox {

int RunKrox(Machine& machine) {
  Program program(machine);
  // The host's save reaches the program only while it runs (Program::Run sets it).
  struct Unhook {
    Machine& machine;
    ~Unhook() {
      machine.hostSave = nullptr;
      machine.resumedLive = nullptr;
    }
  } unhook{machine};
  try {
    try {
      program.Run();
    } catch (const HostQuit&) {
      program.HostQuitCommand();  // the window closed: as a confirmed quit
    }
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}

void Program::Run() {
  // The units come up in order: the runtime, the keyboard and timing service and the
  // graphics service (nothing to do for ours), the GUI toolkit, then the sound unit,
  // whose base port (fm.SoundBasePort) is set when the program object is made.
  MouseDetect();
  StartUp();
  machine().hostSave = [this] { HostSaveCommand(); };  // the top ten is read now
  // A resumed run goes live: the host's quit that ended it saved its results so far.
  machine().resumedLive = [this] { TopTenOrigin = {}; };
  if (machine().config.oneGame) {
    // A host's single game (the level editor's "play"): the levels from the start
    // level on were all cleared when the last one was left with time and without a fall.
    PlayGame();
    const bool cleared =
        !Fell && TimeLeft > 0 && JumpCount == StoneCount && StartLevel >= LevelCount;
    ShutDown(cleared ? kOneGameCleared : kOneGameOver);
  }
  for (;;) {
    MenuLoop();
    PlayGame();
  }
}

}  // namespace krox
