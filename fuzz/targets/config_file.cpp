// Fuzz target: the configuration file KROX.CFG as start-up reads it, and the names it
// holds used as start-up uses them (the score file and the level file opened).
#include "../FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  Program& program = host.program();
  host.PutFile("KROX.CFG", data, size);
  program.LoadConfig();
  // The sound written by the FM set-up is dropped, as a host's audio side would take it.
  host.machine().audio.SkipTo(host.machine().NowUs());
  for (const std::string* name : {&program.ScoreFileName, &program.LevelFileName, &program.PlayerName}) {
    if (name->size() > 20) fuzz::Broken("a setting longer than its 20 characters");
  }
  if (program.SoundMode > kSoundNone) fuzz::Broken("a sound mode that does not exist");
  if (program.StartLevel == 0) fuzz::Broken("start level 0");
  program.ReadTopTen();
  DosFile levels;
  if (program.dos().Reset(levels, program.LevelFileName, 1) == io::kOk) program.ReadLevelSet(levels);
  if (const auto path = program.dos().HostPath(program.ScoreFileName)) {
    if (path->rfind(host.folder() + "/", 0) != 0) fuzz::Broken("a score file outside the drive");
  }
  return 0;
}
