// The top-ten table: the score file, inserting a result, drawing the table.
#include "game/Program.h"

namespace krox {

namespace {
const std::string kDefaultName = "Nobody";
constexpr size_t kMaxNameLength = 20;

// A record as it lies in the file (see TopTenEntry).
std::array<uint8_t, kTopTenRecordSize> Encode(const TopTenEntry& entry) {
  std::array<uint8_t, kTopTenRecordSize> bytes{};
  const size_t n = std::min(entry.name.size(), kMaxNameLength);
  bytes[0] = static_cast<uint8_t>(n);
  std::copy_n(entry.name.begin(), n, bytes.begin() + 1);  // the bytes behind stay zero
  bytes[21] = static_cast<uint8_t>(entry.score & 0xFF);
  bytes[22] = static_cast<uint8_t>(entry.score >> 8);
  return bytes;
}

TopTenEntry Decode(const std::array<uint8_t, kTopTenRecordSize>& bytes) {
  const size_t n = std::min<size_t>(bytes[0], kMaxNameLength);  // a longer length counts as 20
  return {std::string(bytes.begin() + 1, bytes.begin() + 1 + n),
          static_cast<uint16_t>(bytes[21] | bytes[22] << 8)};
}
}  // namespace

void Program::SetDefaultTopTen() {
  for (int k = 1; k <= 10; ++k) TopTen[k - 1] = {kDefaultName, static_cast<uint16_t>(11 - k)};
}

void Program::ReadTopTen() {
  SetDefaultTopTen();
  DosFile file;
  if (dos().Reset(file, ScoreFileName, kTopTenRecordSize) != io::kOk) return;
  // A file shorter than ten records keeps the ones it holds; defaults for the rest.
  for (auto& entry : TopTen) {
    std::array<uint8_t, kTopTenRecordSize> bytes{};
    if (dos().Read(file, bytes.data(), 1) != io::kOk) break;
    entry = Decode(bytes);
  }
  dos().Close(file);
}

bool Program::ReadTopTenFile(std::string_view name, std::array<TopTenEntry, 10>& table) {
  DosFile file;
  if (dos().Reset(file, name, kTopTenRecordSize) != io::kOk) return false;
  bool whole = true;
  for (auto& entry : table) {
    std::array<uint8_t, kTopTenRecordSize> bytes{};
    whole = dos().Read(file, bytes.data(), 1) == io::kOk;
    if (!whole) break;
    entry = Decode(bytes);
  }
  dos().Close(file);
  return whole;
}

int Program::InsertScore(uint16_t score) {
  for (int k = 1; k <= 10; ++k) {
    if (TopTen[k - 1].score < score) {
      for (int i = 9; i >= k; --i) TopTen[i] = TopTen[i - 1];
      TopTen[k - 1] = {std::string(), score};
      return k;
    }
  }
  return 0;
}

void Program::DrawTopTen() {
  setfillstyle(1, 2);
  bar(327, 68, 635, 345);
  setcolor(0);
  settextstyle(2, 0, 5);
  for (int k = 1; k <= 10; ++k) {
    const int y = 20 * k + 70;
    outtextxy(330, y, Decimal(k));
    outtextxy(350, y, TopTen[k - 1].name);
    outtextxy(580, y, Decimal(TopTen[k - 1].score));
  }
}

// Writes the ten records into a file just created and closes it; the first failure.
// A file left open by a failure is dropped, which keeps the old one.
uint16_t Program::WriteTopTenRecords(DosFile& file) {
  for (const auto& entry : TopTen) {
    const auto bytes = Encode(entry);
    if (const uint16_t e = dos().Write(file, bytes.data(), 1)) return e;
  }
  return dos().Close(file);
}

uint16_t Program::WriteTopTen() {
  DosFile file;
  const uint16_t result = dos().Rewrite(file, ScoreFileName, kTopTenRecordSize);
  if (result != io::kOk) return result;
  if (const uint16_t e = WriteTopTenRecords(file)) RunError(e);
  return io::kOk;
}

uint16_t Program::SaveTopTen() {
  DosFile file;
  const uint16_t result = dos().Rewrite(file, ScoreFileName, kTopTenRecordSize);
  return result != io::kOk ? result : WriteTopTenRecords(file);
}

}  // namespace krox
