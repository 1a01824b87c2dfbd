// Commands and entry points still to come: until then they do nothing.
#include "game/Program.h"

namespace krox {

void Program::RulesWindow() {}
void Program::InfoWindow() {}
void Program::FileDialog(std::string, std::string, std::string& fileName, Window&) {
  fileName.clear();
}
bool Program::FileExists(std::string_view) { return false; }

}  // namespace krox
