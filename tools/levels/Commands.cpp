// SPDX-License-Identifier: GPL-2.0-or-later
// check, solve, build, dump, generate, rate and order: argument handling and output.
#include "Commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "Generator.h"
#include "LevelFile.h"
#include "LevelText.h"
#include "Rating.h"
#include "Solver.h"

namespace krox::levels {

namespace {

// Goes to out with exit code 0 when help is asked for, and to err with 2 when the command is
// missing or unknown.
constexpr const char* kUsage =
    "usage: krox-levels COMMAND ...\n"
    "  check FILE.XRL [--cap N]          can each level be cleared, in how many ways\n"
    "  solve FILE.XRL N                  the keys that clear level N, as runner script lines\n"
    "  build SOURCE... -o FILE.XRL       text sources to a level file\n"
    "  dump FILE.XRL                     a level file as text\n"
    "  generate --stones N --seed S [--tries K] [--thin]\n"
    "                                    a new level that can be cleared, as text\n"
    "  rate FILE...                      difficulty measures of each level (sources or .XRL)\n"
    "  order SOURCE...                   all levels as text, easiest first, with their measures\n"
    "  edit                              where the browser's level editor is, and how to open it\n";

// Takes the text only if all of it is an unsigned decimal number that fits 64 bits: a sign, a
// space, an empty text, an overflow or a rest as in 12x makes it false. value may already be
// changed then (12x leaves 12), so callers use it only on true.
bool ParseNumber(const std::string& text, uint64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Reads a level file; says why on `err` when it cannot. 0, or the exit code.
int LoadReporting(const std::string& path, std::vector<uint8_t>& bytes, std::ostream& err) {
  std::string error;
  const int code = LoadFile(path, kMaxLevelFileBytes, bytes, error);
  if (code != 0) err << "error: " << error << "\n";
  return code;
}

std::string StartName(const LevelRecord& record) {
  std::string name = "(";
  name += std::to_string(record.startColumn);
  name += ',';
  name += std::to_string(record.startRow);
  name += ')';
  return name;
}

// A capped count is a lower bound, since counting stopped at the cap: 500 becomes ">= 500".
std::string CountText(uint64_t count, bool capped) {
  std::string text = capped ? ">= " : "";
  text += std::to_string(count);
  return text;
}

std::string PathText(const std::vector<int>& path) {
  std::string text;
  for (int cell : path) {
    if (!text.empty()) text += ' ';
    text += CellName(cell);
  }
  return text;
}

bool IsLevelFileName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // tolower needs a value in the range of unsigned char; a negative char would be undefined. a.XRL
  // and a.xrl both count.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".xrl";
}

// Levels from a level file or a text source, with every problem on `err`: 0, or
// the exit code (65 for a file too large for its kind).
int LoadLevels(const std::string& path, std::vector<Level>& levels, std::ostream& err) {
  std::vector<uint8_t> bytes;
  std::string error;
  const bool levelFile = IsLevelFileName(path);
  if (const int code =
          LoadFile(path, levelFile ? kMaxLevelFileBytes : kMaxLevelTextBytes, bytes, error)) {
    err << "error: " << error << "\n";
    return code;
  }
  if (levelFile) {
    const LevelFileContents contents = ReadLevelFile(bytes);
    for (const std::string& problem : contents.fileProblems)
      err << "error: " << path << ": " << problem << "\n";
    // Records that could be read are added even when the file has problems; the exit code tells
    // the caller. Levels are titled by their position, from 1.
    for (size_t k = 0; k < contents.records.size(); ++k)
      levels.push_back(Level{"Level " + std::to_string(k + 1), contents.records[k]});
    return contents.fileProblems.empty() ? 0 : 1;
  }
  const ParsedLevels parsed = ParseLevelText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
  for (const std::string& e : parsed.errors) err << "error: " << e << "\n";
  levels.insert(levels.end(), parsed.levels.begin(), parsed.levels.end());
  return parsed.errors.empty() ? 0 : 1;
}

// Levels from several files: the worst exit code of them.
int LoadAllLevels(const std::vector<std::string>& paths, std::vector<Level>& levels,
                  std::ostream& err) {
  int worst = 0;
  // Goes on after a failure, so that the errors of every file are shown in one run; codes 0, 1 and
  // 65 give 65.
  for (const std::string& path : paths) worst = std::max(worst, LoadLevels(path, levels, err));
  return worst;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  uint64_t cap = kDefaultSolutionCap;
  const bool capGiven = args.size() == 3 && args[1] == "--cap";
  // ParseNumber fills cap inside the condition, so cap keeps its default when only the file is
  // given.
  if (!(args.size() == 1 ||
        (capGiven && ParseNumber(args[2], cap) && cap >= 1 && cap <= UINT32_MAX))) {
    err << "usage: krox-levels check FILE.XRL [--cap N]   (N 1-4294967295, default "
        << kDefaultSolutionCap << ")\n";
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (const int code = LoadReporting(args[0], bytes, err)) return code;
  return CheckLevelBytes(bytes, args[0], out, err, cap);
}

// Prints the jumps between neighbouring cells of the solution as keys, and then one last jump off
// its final cell. A path of 3 cells gives 2 keys and then 1 more.
int Solve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  uint64_t number = 0;
  if (args.size() != 2 || !ParseNumber(args[1], number)) {
    err << "usage: krox-levels solve FILE.XRL N\n";
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (const int code = LoadReporting(args[0], bytes, err)) return code;
  const LevelFileContents contents = ReadLevelFile(bytes);
  // Tested as a 64-bit number before the cast to int, so a huge N is refused instead of being cut.
  // 0 must fail too, as records[n - 1] follows.
  if (number < 1 || number > contents.records.size()) {
    err << "error: " << args[0] << ": no level " << args[1] << ", the file holds levels 1-"
        << contents.records.size() << "\n";
    return 1;
  }
  const int n = static_cast<int>(number);
  const LevelRecord& record = contents.records[n - 1];
  for (const std::string& problem : LevelProblems(record, n))
    err << "error: " << args[0] << ": " << problem << "\n";
  // A cap of 1 is enough, since one solution is all that is printed.
  const Analysis analysis = Analyse(record, 1);
  // A search that stopped at its limit proves nothing, so this is tested before clearable.
  if (!analysis.decided) {
    err << "error: " << args[0] << ": level " << n << " could not be decided: the search "
        << "stopped at its limit of " << kStateLimit << " states\n";
    return 1;
  }
  if (!analysis.clearable) {
    err << "error: " << args[0] << ": level " << n << " cannot be cleared\n";
    return 1;
  }
  out << "# level " << n << " of " << args[0] << ": " << analysis.stones << " stones from "
      << StartName(record) << ", " << analysis.stones << " jumps\n";
  const std::vector<int>& path = analysis.solution;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    out << "key " << JumpBetween(path[i], path[i + 1])->key << "\n";
  // The jump off the last stone may land anywhere; take one that stays on the board.
  for (const Jump& jump : kJumps)
    if (JumpTarget(path.back(), jump) != kNoCell) {
      out << "key " << jump.key << "\n";
      break;
    }
  return 0;
}

// Reads all sources into one list in command line order and writes them as one level file. Nothing
// is written if a source has an error or the list is too long, while problems of a single level
// only give warnings.
int Build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> sources;
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    // -o may stand anywhere among the sources; ++i steps over its value so that it is not taken
    // for a source too.
    if (args[i] == "-o" && i + 1 < args.size() && output.empty()) output = args[++i];
    else sources.push_back(args[i]);
  }
  if (sources.empty() || output.empty()) {
    err << "usage: krox-levels build SOURCE... -o FILE.XRL\n";
    return 2;
  }
  std::vector<Level> levels;
  if (const int code = LoadAllLevels(sources, levels, err)) return code;
  if (levels.size() > kMaxLevels) {
    err << "error: the sources hold " << levels.size() << " levels, a level file at most 99\n";
    return 1;
  }
  std::vector<LevelRecord> records;
  for (const Level& level : levels) {
    // Pushed first, so records.size() is the number of this level, counted from 1.
    records.push_back(level.record);
    for (const std::string& problem : LevelProblems(level.record, static_cast<int>(records.size())))
      err << "warning: \"" << level.title << "\": " << problem << "\n";
  }
  std::string error;
  if (!SaveFile(output, WriteLevelFile(records), error)) {
    err << "error: " << error << "\n";
    return 1;
  }
  out << "wrote " << output << ": " << records.size() << " levels\n";
  return 0;
}

int Dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: krox-levels dump FILE.XRL\n";
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (const int code = LoadReporting(args[0], bytes, err)) return code;
  const LevelFileContents contents = ReadLevelFile(bytes);
  for (const std::string& problem : contents.fileProblems)
    err << "error: " << args[0] << ": " << problem << "\n";
  // Notes go to err, which leaves out with nothing but the dump. Trailing bytes do not change the
  // exit code.
  if (contents.trailingBytes)
    err << "note: " << args[0] << ": " << contents.trailingBytes
        << " bytes after the last level are not read and not dumped\n";
  out << "# " << args[0] << ": " << contents.records.size() << " levels\n";
  for (size_t k = 0; k < contents.records.size(); ++k)
    out << "\n" << FormatLevel(Level{"Level " + std::to_string(k + 1), contents.records[k]});
  return contents.fileProblems.empty() ? 0 : 1;
}

// Parses the options in any order, makes the level from the seed and prints it with its stone and
// solution counts. A bad option leads to the usage text and code 2.
int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  uint64_t stones = 0, seed = 0, tries = 1;
  bool haveStones = false, haveSeed = false, thin = false, ok = true;
  // The loop ends at the first bad option. An option whose value is missing falls through to the
  // last branch and counts as bad; a bad --stones or --seed value clears its have flag instead.
  for (size_t i = 0; i < args.size() && ok; ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--stones" && hasValue)
      haveStones = ParseNumber(args[++i], stones) && stones >= 1 && stones <= 64;
    else if (args[i] == "--seed" && hasValue) haveSeed = ParseNumber(args[++i], seed);
    else if (args[i] == "--thin") thin = true;
    else if (args[i] == "--tries" && hasValue)
      ok = ParseNumber(args[++i], tries) && tries >= 1 && tries <= 10000;
    else ok = false;
  }
  if (!ok || !haveStones || !haveSeed) {
    err << "usage: krox-levels generate --stones N --seed S [--tries K] [--thin]\n"
           "  N 1-64 stones, S a number 0-18446744073709551615, K 1-10000 walks to pick "
           "the hardest of;\n  --thin: walks that keep away from the stones laid\n";
    return 2;
  }
  const Level level = GenerateLevel(static_cast<int>(stones), seed, static_cast<int>(tries), thin);
  const Analysis analysis = Analyse(level.record);
  out << FormatLevel(level, {std::to_string(analysis.stones) + " stones, " +
                             CountText(analysis.solutions, analysis.capped) + " solutions"});
  return 0;
}

// Uses a stream of its own, so the number formats set here do not stick to the caller's output.
std::string RatingText(const Rating& r) {
  std::ostringstream text;
  // Difficulty gets two fixed decimals, but the chance of a random player can be far smaller:
  // 0.00001234 would read 0.00, so it is printed with six significant digits as 1.234e-05. The
  // fixed format is then restored.
  text << std::fixed << std::setprecision(2) << "difficulty " << r.difficulty << ", " << r.stones
       << " stones, " << CountText(r.solutions, r.capped) << " solutions, "
       << "random player clears " << std::setprecision(6) << std::defaultfloat << r.successChance
       << (r.exact ? "" : " (sampled)") << std::fixed << std::setprecision(2) << ", branching "
       << r.branching << ", dead ends " << r.deadEndRatio << ", states " << r.statesSeen << " ("
       << r.deadStates << " dead)";
  return text.str();
}

// Serves rate and order: both rate every level, then order sorts them and prints them as level
// text, while rate prints one line each in the order read. A loading error ends it before any
// level is rated.
int Rate(const std::vector<std::string>& args, bool order, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "usage: krox-levels " << (order ? "order SOURCE..." : "rate FILE...") << "\n";
    return 2;
  }
  std::vector<Level> levels;
  if (const int code = LoadAllLevels(args, levels, err)) return code;
  bool ok = true;
  std::vector<std::pair<Rating, size_t>> rated;
  for (size_t i = 0; i < levels.size(); ++i) {
    const Rating rating = RateLevel(levels[i].record);
    // Such a level is still listed with its measures; besides the message, only the exit code
    // changes.
    if (rating.solutions == 0) {
      err << "error: \"" << levels[i].title << "\" cannot be cleared\n";
      ok = false;
    }
    rated.emplace_back(rating, i);
  }
  if (order) {
    // Stable, so levels of equal difficulty stay in the order they were read.
    std::stable_sort(rated.begin(), rated.end(), [](const auto& a, const auto& b) {
      return a.first.difficulty < b.first.difficulty;
    });
    for (size_t k = 0; k < rated.size(); ++k)
      out << (k ? "\n" : "")
          << FormatLevel(levels[rated[k].second],
                         {"level " + std::to_string(k + 1) + ": " + RatingText(rated[k].first)});
  } else {
    for (const auto& [rating, i] : rated)
      out << std::setw(3) << i + 1 << "  " << levels[i].title << ": " << RatingText(rating) << "\n";
  }
  return ok ? 0 : 1;
}

}  // namespace

// Goes through the levels in file order, writing one line for each on out and the faults on err.
// Returns 0 only when neither a problem nor a level that cannot be cleared was found; bytes after
// the last level earn just a note.
int CheckLevelBytes(std::span<const uint8_t> bytes, const std::string& name, std::ostream& out,
                    std::ostream& err, uint64_t cap) {
  const LevelFileContents contents = ReadLevelFile(bytes);
  int problems = 0;
  for (const std::string& problem : contents.fileProblems) {
    err << "error: " << name << ": " << problem << "\n";
    ++problems;
  }
  if (contents.trailingBytes)
    out << "note: " << contents.trailingBytes << " bytes after the last level are not read\n";
  // Collected so that these errors follow the whole listing instead of breaking it up.
  std::vector<int> uncleared;
  for (size_t k = 0; k < contents.records.size(); ++k) {
    const int number = static_cast<int>(k + 1);
    const LevelRecord& record = contents.records[k];
    // Runs before the problems are looked at, because the line needs the stone count even for a
    // level reported as not checked.
    const Analysis analysis = Analyse(record, cap);
    out << "level " << std::setw(2) << number << ": " << std::setw(2) << analysis.stones
        << " stones, start " << StartName(record) << ", ";
    const std::vector<std::string> levelProblems = LevelProblems(record, number);
    for (const std::string& problem : levelProblems) {
      err << "error: " << name << ": " << problem << "\n";
      ++problems;
    }
    // The order of the cases matters: problems outrank any result, and an undecided search must
    // not be reported as a level that cannot be cleared. Each level ends in one case, which
    // finishes the line begun above.
    if (!levelProblems.empty()) {
      out << "not checked\n";
    } else if (!analysis.decided) {
      out << "undecided\n";
      err << "error: " << name << ": level " << number << " could not be decided: the search "
          << "stopped at its limit of " << kStateLimit << " states\n";
      ++problems;
    } else if (!analysis.clearable) {
      out << "cannot be cleared\n";
      uncleared.push_back(number);
    } else {
      out << "can be cleared, " << CountText(analysis.solutions, analysis.capped)
          << " solutions, one: " << PathText(analysis.solution) << "\n";
    }
  }
  for (int number : uncleared)
    err << "error: " << name << ": level " << number << " cannot be cleared\n";
  // problems counts messages, not levels: one level with two problems and another that cannot be
  // cleared give 2 + 1 = 3. An undecided level counts as one problem.
  const size_t failed = uncleared.size() + static_cast<size_t>(problems);
  if (failed == 0) {
    out << name << ": all " << contents.records.size() << " levels can be cleared\n";
    return 0;
  }
  out << name << ": " << problems << " problems, " << uncleared.size()
      << " levels that cannot be cleared\n";
  return 1;
}

// args[0] picks the command and the rest goes to it without the name, so each command counts its
// own arguments from 0. The command's exit code is returned unchanged.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "check") return Check(rest, out, err);
  if (command == "solve") return Solve(rest, out, err);
  if (command == "build") return Build(rest, out, err);
  if (command == "dump") return Dump(rest, out, err);
  if (command == "generate") return Generate(rest, out, err);
  if (command == "rate") return Rate(rest, false, out, err);
  if (command == "order") return Rate(rest, true, out, err);
  if (command == "edit") return EditCommand(rest, out, err);
  if (command == "help" || command == "--help" || command == "-h") {
    out << kUsage;
    return 0;
  }
  err << "error: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}

}  // namespace krox::levels
