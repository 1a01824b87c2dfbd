// SPDX-License-Identifier: GPL-2.0-or-later
// The program object.
#include "game/Program.h"

namespace krox {

Program::Program(Machine& machine)
    : Services(machine), Texts(TextsOf(machine.config.language)), window(*this), fm(machine) {}

}  // namespace krox
