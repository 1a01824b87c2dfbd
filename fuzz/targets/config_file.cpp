// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the configuration file KROX.CFG as start-up reads it (the record and
// the longer names behind it), saved and read back, and the names it holds used as
// start-up uses them (the score file and the level file opened).
#include "../FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  Program& program = host.program();
  host.PutFile("KROX.CFG", data, size);
  program.LoadConfig();
  // The sound written by the FM set-up is dropped, as a host's audio side would take it.
  host.machine().audio.SkipTo(host.machine().NowUs());
  // The file names may be longer, kept whole behind the record; never beyond what a
  // length byte can say.
  if (program.PlayerName.size() > 20) fuzz::Broken("a player name longer than 20 characters");
  for (const std::string* name : {&program.ScoreFileName, &program.LevelFileName}) {
    if (name->size() > 255) fuzz::Broken("a file name longer than 255 characters");
  }
  if (program.SoundMode > kSoundNone) fuzz::Broken("a sound mode that does not exist");
  if (program.StartLevel == 0) fuzz::Broken("start level 0");
  // What is saved is read back as it was, long names included.
  const auto score = program.ScoreFileName, level = program.LevelFileName,
             player = program.PlayerName;
  const uint8_t sound = program.SoundMode, start = program.StartLevel;
  program.SaveConfig();
  program.SoundMode = kSoundSpeaker;  // no FM set-up on the second reading
  program.LoadConfig();
  if (program.ScoreFileName != score || program.LevelFileName != level ||
      program.PlayerName != player || program.StartLevel != start) {
    fuzz::Broken("the settings saved are not the settings read back");
  }
  program.SoundMode = sound;
  program.ReadTopTen();
  DosFile levels;
  if (program.dos().Reset(levels, program.LevelFileName, 1) == io::kOk)
    program.ReadLevelSet(levels);
  if (const auto path = program.dos().HostPath(program.ScoreFileName)) {
    if (path->rfind(host.folder() + "/", 0) != 0) fuzz::Broken("a score file outside the drive");
  }
  return 0;
}
