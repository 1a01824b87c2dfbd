// The program's root on the game thread: the main program, and the ways it can
// end turned into an exit code.
#include "game/Program.h"

namespace krox {

namespace {
// The Sound Blaster's base port, set once when the sound unit comes up.
constexpr uint16_t kSoundBasePort = 0x220;
}  // namespace

int RunKrox(Machine& machine) {
  Program program(machine);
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
  // The units come up in order: the runtime, the keyboard and timing service, the
  // graphics service (nothing to do for ours), the GUI toolkit, the sound unit.
  MouseDetect();
  static_assert(kSoundBasePort == SoundBlaster::kBasePort);
  StartUp();
  for (;;) {
    MenuLoop();
    PlayGame();
  }
}

}  // namespace krox
