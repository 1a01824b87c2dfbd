// SPDX-License-Identifier: GPL-2.0-or-later
// The merge of two copies of a score file that a browser's tabs use: the results one copy
// added to the file it found go into the file as stored now, ranked as a save of the
// desktop ranks them when another instance wrote the file meanwhile.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "commands/CommandTestSupport.h"
#include "game/Program.h"

namespace krox {
namespace {

using Table = std::vector<std::pair<std::string, int>>;

std::vector<uint8_t> Bytes(const Table& table) {
  std::vector<uint8_t> bytes;
  for (const auto& [name, score] : table) {
    const auto s = test::String20(name);
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(static_cast<uint8_t>(score & 0xFF));
    bytes.push_back(static_cast<uint8_t>(score >> 8));
  }
  return bytes;
}
Table Entries(const std::vector<uint8_t>& bytes) {
  Table table;
  for (size_t at = 0; at + 23 <= bytes.size(); at += 23) {
    table.emplace_back(std::string(bytes.begin() + at + 1, bytes.begin() + at + 1 + bytes[at]),
                       bytes[at + 21] | bytes[at + 22] << 8);
  }
  return table;
}
// Ten records: `top` first, then nobodies with no points.
Table Of(Table top) {
  top.resize(10, {"Nobody", 0});
  return top;
}
Table Default() {
  Table table;
  for (int k = 1; k <= 10; ++k) table.emplace_back("Nobody", 11 - k);
  return table;
}

TEST(MergeScoreFiles, PutsTheResultsAddedToTheBaseIntoTheStoredFileByTheGamesRanking) {
  const struct {
    const char* what;
    std::optional<Table> base;  // nullopt: the writer found no file (the default table)
    Table mine, stored, merged;
  } cases[] = {
      {"both tabs' results", Of({}), Of({{"Anna", 10}}), Of({{"Bert", 5}}),
       Of({{"Anna", 10}, {"Bert", 5}})},
      // As the desktop's two instances (TwoInstances.BothResultsAreKeptWhicheverQuitsFirst).
      {"no file found at first",
       std::nullopt,
       {{"Ann", 15},
        {"Nobody", 10},
        {"Nobody", 9},
        {"Nobody", 8},
        {"Nobody", 7},
        {"Nobody", 6},
        {"Nobody", 5},
        {"Nobody", 4},
        {"Nobody", 3},
        {"Nobody", 2}},
       {{"Nobody", 10},
        {"Bob", 10},
        {"Nobody", 9},
        {"Nobody", 8},
        {"Nobody", 7},
        {"Nobody", 6},
        {"Nobody", 5},
        {"Nobody", 4},
        {"Nobody", 3},
        {"Nobody", 2}},
       {{"Ann", 15},
        {"Nobody", 10},
        {"Bob", 10},
        {"Nobody", 9},
        {"Nobody", 8},
        {"Nobody", 7},
        {"Nobody", 6},
        {"Nobody", 5},
        {"Nobody", 4},
        {"Nobody", 3}}},
      {"a result equal to a stored one ranks below it", Of({{"Old", 7}}),
       Of({{"Old", 7}, {"Mine", 5}}), Of({{"Old", 7}, {"Other", 5}}),
       Of({{"Old", 7}, {"Other", 5}, {"Mine", 5}})},
      {"equal new results keep their order", Of({}), Of({{"First", 5}, {"Second", 5}}),
       Of({{"Them", 9}}), Of({{"Them", 9}, {"First", 5}, {"Second", 5}})},
      {"the same result twice is two results", Of({{"Anna", 10}}), Of({{"Anna", 10}, {"Anna", 10}}),
       Of({{"Bert", 20}, {"Anna", 10}}), Of({{"Bert", 20}, {"Anna", 10}, {"Anna", 10}})},
      {"nothing new leaves the stored file as it is", Of({{"Anna", 10}}), Of({{"Anna", 10}}),
       Of({{"Bert", 20}, {"Anna", 10}}), Of({{"Bert", 20}, {"Anna", 10}})},
      // The first save during the name entry, the second when the name was done.
      {"a name completed after a save renames its entry", Of({{"Ann", 10}, {"Old", 7}}),
       Of({{"Anna", 10}, {"Old", 7}}), Of({{"Bert", 20}, {"Ann", 10}, {"Old", 7}}),
       Of({{"Bert", 20}, {"Anna", 10}, {"Old", 7}})},
      {"a result below ten better ones stays out", Of({}), Of({{"Low", 1}}),
       Table(10, {"High", 50}), Table(10, {"High", 50})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto base = c.base ? Bytes(*c.base) : std::vector<uint8_t>{};
    EXPECT_EQ(Entries(MergeScoreFiles(base, Bytes(c.mine), Bytes(c.stored))), c.merged);
  }
  // The default table stands for a base that is not there.
  EXPECT_EQ(MergeScoreFiles({}, Bytes(Of({{"Anna", 10}})), Bytes(Of({}))),
            MergeScoreFiles(Bytes(Default()), Bytes(Of({{"Anna", 10}})), Bytes(Of({}))));
}

}  // namespace
}  // namespace krox
