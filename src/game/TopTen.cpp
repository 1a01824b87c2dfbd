// SPDX-License-Identifier: GPL-2.0-or-later
// The top-ten table: the score file, inserting a result, drawing the table.
#include <algorithm>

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
// Record k (0-9) of a score file's bytes, which hold at least k + 1 records.
std::array<uint8_t, kTopTenRecordSize> RecordAt(const std::vector<uint8_t>& bytes, size_t k) {
  std::array<uint8_t, kTopTenRecordSize> record{};
  std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(k * kTopTenRecordSize), kTopTenRecordSize,
              record.begin());
  return record;
}
}  // namespace

void Program::SetDefaultTopTen() {
  for (int k = 1; k <= 10; ++k) TopTen[k - 1] = {kDefaultName, static_cast<uint16_t>(11 - k)};
}

std::vector<uint8_t> MergeScoreFiles(const std::vector<uint8_t>& base,
                                     const std::vector<uint8_t>& mine,
                                     const std::vector<uint8_t>& stored) {
  using Record = std::array<uint8_t, kTopTenRecordSize>;
  // The records of `base` that `mine` lacks (each matched once), and those of `mine`
  // that `base` lacks: the new results, in the order `mine` ranks them. A new result
  // ranks below equal ones that it found, so equal new results stand in the order
  // they were played, as the desktop's merge inserts them.
  std::vector<Record> gone, added;
  for (size_t k = 0; k < 10; ++k) {
    gone.push_back(base.size() >= kScoreFileBytes
                       ? Encode(Decode(RecordAt(base, k)))
                       : Encode({kDefaultName, static_cast<uint16_t>(10 - k)}));
  }
  for (size_t k = 0; k < 10; ++k) {
    const Record record = Encode(Decode(RecordAt(mine, k)));
    const auto known = std::find(gone.begin(), gone.end(), record);
    if (known != gone.end()) {
      gone.erase(known);
    } else {
      added.push_back(record);
    }
  }
  std::array<TopTenEntry, 10> table{};
  for (size_t k = 0; k < table.size(); ++k) table[k] = Decode(RecordAt(stored, k));
  for (const Record& record : added) {
    const TopTenEntry entry = Decode(record);
    // A record gone with the same score was renamed (a save during the name entry,
    // then the rest of the name): a record that a new result pushed out scores less.
    const auto renamed = std::find_if(
        gone.begin(), gone.end(), [&](const Record& r) { return Decode(r).score == entry.score; });
    const auto there = renamed == gone.end()
                           ? table.end()
                           : std::find_if(table.begin(), table.end(), [&](const TopTenEntry& t) {
                               return Encode(t) == *renamed;
                             });
    if (there != table.end()) {
      there->name = entry.name;
      gone.erase(renamed);
    } else {
      Program::InsertEntry(table, entry);
    }
  }
  std::vector<uint8_t> bytes;
  for (const auto& entry : table) {
    const auto record = Encode(entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

void Program::ReadTopTen() {
  SetDefaultTopTen();
  uint16_t result = io::kOk;
  auto bytes = ReadScoreFileBytes(ScoreFileName, result);
  // A file shorter than ten records keeps the ones it holds; defaults for the rest.
  if (bytes) {
    for (size_t k = 0; k < TopTen.size() && (k + 1) * kTopTenRecordSize <= bytes->size(); ++k) {
      TopTen[k] = Decode(RecordAt(*bytes, k));
    }
  }
  TopTenFromFile(std::move(bytes));
  TopTenRead = true;
}

std::optional<std::vector<uint8_t>> Program::ReadScoreFileBytes(std::string_view name,
                                                                uint16_t& result) {
  result = io::kOk;
  DosFile file;
  const uint16_t opened = dos().Reset(file, name, 1);
  if (opened == io::kFileNotFound || opened == io::kPathNotFound) return std::nullopt;
  if (opened != io::kOk) {
    result = opened;
    return std::nullopt;
  }
  // One byte more than a table, so that a longer file differs from a table alone.
  std::vector<uint8_t> bytes(kScoreFileBytes + 1);
  uint32_t done = 0;
  result = dos().BlockRead(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
  dos().Close(file);
  if (result != io::kOk) return std::nullopt;
  bytes.resize(done);
  return bytes;
}

void Program::TopTenFromFile(std::optional<std::vector<uint8_t>> bytes) {
  ScoreFileSeen = std::move(bytes);
  TopTenOrigin = {};
}

std::string Program::UnsavedResults() const {
  std::string list;
  for (size_t k = 0; k < TopTen.size(); ++k) {
    if (TopTenOrigin[k] == 0) continue;
    if (!list.empty()) list += ", ";
    list +=
        (TopTen[k].name.empty() ? "(no name)" : TopTen[k].name) + " " + Decimal(TopTen[k].score);
  }
  return list;
}

bool Program::HasUnsavedResults() const {
  return std::any_of(TopTenOrigin.begin(), TopTenOrigin.end(), [](uint32_t o) { return o != 0; });
}

uint16_t Program::MergeWithScoreFile() {
  uint16_t result = io::kOk;
  auto now = ReadScoreFileBytes(ScoreFileName, result);
  if (result != io::kOk) return result;
  // Unchanged since it was read, or gone: the table in memory is the one to write.
  if (!now || now == ScoreFileSeen) return io::kOk;
  if (now->size() < kScoreFileBytes) return io::kDiskReadError;  // left alone
  std::array<TopTenEntry, 10> table{};
  for (size_t k = 0; k < table.size(); ++k) table[k] = Decode(RecordAt(*now, k));
  // This run's results in the order they were played, so that equal scores rank
  // among themselves as they did here.
  std::vector<size_t> mine;
  for (size_t k = 0; k < TopTen.size(); ++k) {
    if (TopTenOrigin[k] != 0) mine.push_back(k);
  }
  std::sort(mine.begin(), mine.end(),
            [this](size_t a, size_t b) { return TopTenOrigin[a] < TopTenOrigin[b]; });
  std::array<uint32_t, 10> origin{};
  for (const size_t k : mine) {
    if (const int rank = InsertEntry(table, TopTen[k])) {
      std::copy_backward(origin.begin() + rank - 1, origin.end() - 1, origin.end());
      origin[rank - 1] = TopTenOrigin[k];
    }
  }
  // Until the merged table is written, its new results stay new and the file as
  // found now is the one it was merged with.
  TopTen = table;
  TopTenOrigin = origin;
  ScoreFileSeen = std::move(now);
  return io::kOk;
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

int Program::InsertEntry(std::array<TopTenEntry, 10>& table, const TopTenEntry& entry) {
  for (int k = 1; k <= 10; ++k) {
    if (table[k - 1].score < entry.score) {
      for (int i = 9; i >= k; --i) table[i] = table[i - 1];
      table[k - 1] = entry;
      return k;
    }
  }
  return 0;
}

int Program::InsertScore(uint16_t score) {
  const int rank = InsertEntry(TopTen, {std::string(), score});
  if (rank != 0) {
    std::copy_backward(TopTenOrigin.begin() + rank - 1, TopTenOrigin.end() - 1, TopTenOrigin.end());
    TopTenOrigin[rank - 1] = ++ResultsEntered;
  }
  return rank;
}

void Program::DrawTopTen() {
  machine().gameNotes.topTen = TopTenBytes();  // every change of the table is drawn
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

std::vector<uint8_t> Program::TopTenBytes() const {
  std::vector<uint8_t> bytes;
  for (const auto& entry : TopTen) {
    const auto record = Encode(entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

uint16_t Program::SaveTopTen() {
  const auto lock = dos().LockFolderOf(ScoreFileName);
  if (const uint16_t e = MergeWithScoreFile()) return e;
  DosFile file;
  uint16_t result = dos().Rewrite(file, ScoreFileName, kTopTenRecordSize);
  if (result == io::kOk) result = WriteTopTenRecords(file);
  if (result == io::kOk) TopTenFromFile(TopTenBytes());
  return result;
}

}  // namespace krox
