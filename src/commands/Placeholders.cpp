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

}  // namespace krox
