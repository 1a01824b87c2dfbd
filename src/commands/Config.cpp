// The settings and the configuration file KROX.CFG.
#include "game/Program.h"

namespace krox {

void Program::SetDefaultSettings() {
  ScoreFileName = "KROX.TOP";
  LevelFileName = "KROX.XRL";
  SoundMode = kSoundSpeaker;
  PlayerName.clear();
  StartLevel = 1;
}

// Reading KROX.CFG comes with the configuration commands; until then every start
// takes the defaults, as for a missing file.
void Program::LoadConfig() { SetDefaultSettings(); }

}  // namespace krox
