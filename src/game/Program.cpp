// The program object.
#include "game/Program.h"

namespace krox {

Program::Program(Machine& machine) : Services(machine), window(*this), fm(machine) {}

}  // namespace krox
