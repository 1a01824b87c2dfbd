// SPDX-License-Identifier: GPL-2.0-or-later
// How the game thread ends: ShutDown and Halt unwind to the thread's root with
// ProgramExit, a host that stops the machine unwinds it with MachineStopped, and a
// player who closes the window unwinds it with HostQuit.
#pragma once

namespace krox {

// Thrown by Halt: the program ends with this exit code.
struct ProgramExit {
  int code;
};

// Thrown inside a clock-advancing call when the host stops the machine (the end of
// a headless script, a test fixture going away). No quit processing happens.
struct MachineStopped {};

// Thrown inside a clock-advancing call when the player ends the program from the
// host (closing the window, SIGINT, SIGTERM): the program quits as a confirmed quit
// does and ends with exit code 0.
struct HostQuit {};

}  // namespace krox
