// The quit command.
#include "game/Program.h"

namespace krox {

// Until the confirmation dialog exists, quitting saves the top ten and shuts down,
// so that no result is lost.
void Program::QuitCommand() { HostQuitCommand(); }

}  // namespace krox
