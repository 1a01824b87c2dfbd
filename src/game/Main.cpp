// The program's root on the game thread: runs the main program and turns the
// ways it can end into an exit code.
#include "game/Program.h"

namespace krox {

int RunKrox(Machine& machine) {
  try {
    Program program(machine);
    program.Run();
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const HostQuit&) {
    // The player closed the window. Until quitting exists this ends at once.
    return 0;
  }
}

void Program::Run() {
  // Placeholder until start-up lands: wait for Alt-X.
  for (;;) {
    if (KeyPressed() && ReadKey() == 0 && ReadKey() == 45) Halt(0);
  }
}

}  // namespace krox
