// How the game thread ends: ShutDown and Halt unwind to the thread's root with
// ProgramExit, and a host that stops the machine unwinds it with MachineStopped.
#pragma once

namespace krox {

// Thrown by Halt: the program ends with this exit code.
struct ProgramExit {
  int code;
};

// Thrown inside a clock-advancing call when the host stops the machine (the end of
// a headless script, a test fixture going away). No quit processing happens.
struct MachineStopped {};

}  // namespace krox
