// Commands of the menus that are still to come: until then they do nothing.
#include "game/Program.h"

namespace krox {

void Program::OpenScoreFile() {}
void Program::NewScoreFile() {}
void Program::OpenLevelFile() {}
void Program::SoundDialog() {}
void Program::StartLevelDialog() {}
void Program::PlayerNameDialog() {}
void Program::SaveConfig() {}
void Program::FileDialog(std::string, std::string, std::string& fileName, Window&) {
  fileName.clear();
}
bool Program::FileExists(std::string_view) { return false; }

}  // namespace krox
