// The settings and the configuration file KROX.CFG: read once at start-up, written
// by "Konfiguration sichern".
#include <algorithm>
#include <array>

#include "commands/Dialogs.h"

namespace krox {

namespace {
// Configuration record, 65 bytes, the whole of KROX.CFG:
//   0..20   score file name, string[20] (length byte, 20 characters)
//   21..41  level file name, string[20]
//   42..62  player name, string[20]
//   63      sound mode (0 FM, 1 PC speaker, 2 none)
//   64      start level
// Character bytes behind a string's length are zero when written, ignored when read.
constexpr uint16_t kConfigRecordSize = 65;
constexpr size_t kStringLength = 20;
constexpr size_t kScoreField = 0, kLevelField = 21, kNameField = 42, kSoundField = 63,
                 kStartLevelField = 64;
using ConfigRecord = std::array<uint8_t, kConfigRecordSize>;

const std::string kConfigFile = "KROX.CFG";
// The name the error dialog shows, in this spelling.
const std::string kConfigName = "Krox.CFG";

// A longer text (a path chosen in the file selector) keeps its first 20 characters.
void PutString(ConfigRecord& record, size_t at, std::string_view text) {
  const size_t n = std::min(text.size(), kStringLength);
  record[at] = static_cast<uint8_t>(n);
  std::copy_n(text.begin(), n, record.begin() + at + 1);
}

// A length byte above 20 counts as 20.
std::string GetString(const ConfigRecord& record, size_t at) {
  const size_t n = std::min<size_t>(record[at], kStringLength);
  return std::string(record.begin() + at + 1, record.begin() + at + 1 + n);
}
}  // namespace

void Program::SetDefaultSettings() {
  ScoreFileName = "KROX.TOP";
  LevelFileName = "KROX.XRL";
  SoundMode = kSoundSpeaker;
  PlayerName.clear();
  StartLevel = 1;
}

void Program::LoadConfig() {
  // Opening fails for a missing file or a directory just as the existence check
  // would say, so the open alone decides.
  ConfigRecord record{};
  DosFile file;
  uint16_t result = dos().Reset(file, kConfigFile, kConfigRecordSize);
  if (result == io::kOk) result = dos().Read(file, record.data(), 1);
  if (file.IsOpen()) dos().Close(file);
  if (result != io::kOk) {
    SetDefaultSettings();  // missing, shorter than a record, or unreadable
    return;
  }
  ScoreFileName = GetString(record, kScoreField);
  LevelFileName = GetString(record, kLevelField);
  PlayerName = GetString(record, kNameField);
  SoundMode = record[kSoundField];
  StartLevel = record[kStartLevelField];
  // Our choice for a hand-made file: a sound mode above 2 or a start level of 0 means
  // nothing, and that field takes its default. A start level above the level count is
  // kept; the start level dialog can lower it.
  if (SoundMode > kSoundNone) SoundMode = kSoundSpeaker;
  if (StartLevel == 0) StartLevel = 1;
  if (SoundMode == kSoundFm) {
    // No detection at start-up: the instruments are set up even without a card.
    fm.FmInit();
    fm.FmProgram(0, 60);
    fm.FmProgram(1, 7);
    fm.FmProgram(2, 12);
  }
}

void Program::SaveConfig() {
  ConfigRecord record{};
  PutString(record, kScoreField, ScoreFileName);
  PutString(record, kLevelField, LevelFileName);
  PutString(record, kNameField, PlayerName);
  record[kSoundField] = SoundMode;
  record[kStartLevelField] = StartLevel;
  // Each attempt creates the file afresh; a failed attempt's file is let go before the
  // dialog. The close counts too: a file that could not be completed on the disk is
  // reported, not taken for saved.
  auto attempt = [&] {
    DosFile file;
    uint16_t result = dos().Rewrite(file, kConfigFile, kConfigRecordSize);
    if (result == io::kOk) result = dos().Write(file, record.data(), 1);
    if (result == io::kOk) result = dos().Close(file);
    return result;
  };
  for (;;) {
    const uint16_t result = attempt();
    if (result == io::kOk) return;  // a successful save shows nothing
    const IoChoice choice = IoErrorDialog(static_cast<int16_t>(result), kConfigName);
    MouseShow();
    if (choice == IoChoice::Abort) return;
  }
}

}  // namespace krox
