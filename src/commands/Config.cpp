// SPDX-License-Identifier: GPL-2.0-or-later
// The settings and the configuration file KROX.CFG: read once at start-up, written
// by "Konfiguration sichern".
#include <algorithm>
#include <array>
#include <vector>

#include "commands/Dialogs.h"

namespace krox {

namespace {
// Configuration record, 65 bytes, the start of KROX.CFG:
//   0..20   score file name, string[20] (length byte, 20 characters)
//   21..41  level file name, string[20]
//   42..62  player name, string[20]
//   63      sound mode (0 FM, 1 PC speaker, 2 none)
//   64      start level
// Character bytes behind a string's length are zero when written, ignored when read.
// A file or level path longer than 20 characters (a path chosen in the file
// selector) keeps its first 20 in the record and stands whole behind it:
//   65      whole length n of the score file name (21-255), or 0: the record's is whole
//   66..    its n characters
//   then    whole length m of the level file name (21-255), or 0, and its m characters
// A file whose names all fit stays exactly 65 bytes, and a reader that takes the
// record alone still finds the names' beginnings there. The longer names are taken
// only when both follow whole and each begins with its record field's 20 characters.
constexpr uint16_t kConfigRecordSize = 65;
constexpr size_t kStringLength = 20;
constexpr size_t kScoreField = 0, kLevelField = 21, kNameField = 42, kSoundField = 63,
                 kStartLevelField = 64;
using ConfigRecord = std::array<uint8_t, kConfigRecordSize>;
// The longest name behind the record: its length is one byte.
constexpr size_t kLongNameMax = 255;
constexpr size_t kLongNamesMax = 2 * (1 + kLongNameMax);

const std::string kConfigFile = "KROX.CFG";
// The name the error dialog shows, in this spelling.
const std::string kConfigName = "Krox.CFG";

// A longer text keeps its first 20 characters (the rest goes behind the record).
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

// The bytes behind the record for the score and the level file name; empty when
// both fit the record.
std::vector<uint8_t> LongNames(std::string_view score, std::string_view level) {
  if (score.size() <= kStringLength && level.size() <= kStringLength) return {};
  std::vector<uint8_t> bytes;
  for (std::string_view name : {score, level}) {
    if (name.size() <= kStringLength) {
      bytes.push_back(0);
      continue;
    }
    name = name.substr(0, kLongNameMax);
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
  }
  return bytes;
}

// The names behind the record (see above) put into `score` and `level`, which hold
// the record's fields; nothing changes unless both are whole and fit those fields.
void TakeLongNames(const std::vector<uint8_t>& bytes, std::string& score, std::string& level) {
  std::string* names[] = {&score, &level};
  std::string found[2];
  size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    if (at >= bytes.size()) return;
    const size_t n = bytes[at++];
    if (n == 0) continue;
    if (n <= kStringLength || bytes.size() - at < n) return;
    found[i].assign(bytes.begin() + static_cast<ptrdiff_t>(at),
                    bytes.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
    // The record's field must be this name's beginning, cut as the writer cuts it.
    if (names[i]->size() != kStringLength || found[i].compare(0, kStringLength, *names[i]) != 0)
      return;
  }
  for (int i = 0; i < 2; ++i) {
    if (!found[i].empty()) *names[i] = found[i];
  }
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
  std::vector<uint8_t> longNames(kLongNamesMax);
  uint32_t longBytes = 0;
  DosFile file;
  uint16_t result = dos().Reset(file, kConfigFile, 1);
  if (result == io::kOk) result = dos().Read(file, record.data(), kConfigRecordSize);
  if (result == io::kOk) {
    // Whatever stands behind the record is only a longer name's rest: a failure here
    // leaves the record's names as they are.
    if (dos().BlockRead(file, longNames.data(), kLongNamesMax, &longBytes) != io::kOk)
      longBytes = 0;
  }
  if (file.IsOpen()) dos().Close(file);
  if (result != io::kOk) {
    SetDefaultSettings();  // missing, shorter than a record, or unreadable
    return;
  }
  ScoreFileName = GetString(record, kScoreField);
  LevelFileName = GetString(record, kLevelField);
  longNames.resize(longBytes);
  TakeLongNames(longNames, ScoreFileName, LevelFileName);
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
  std::vector<uint8_t> bytes(record.begin(), record.end());
  const auto longNames = LongNames(ScoreFileName, LevelFileName);
  bytes.insert(bytes.end(), longNames.begin(), longNames.end());
  auto attempt = [&] {
    DosFile file;
    uint16_t result = dos().Rewrite(file, kConfigFile, 1);
    if (result == io::kOk)
      result = dos().Write(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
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
