// SPDX-License-Identifier: GPL-2.0-or-later
// The level tool's solver, rating, level file reader and text format for the
// browser's level editor: the same code as krox-levels, compiled to WebAssembly,
// each call answering in JSON (one answer buffer, valid until the next call).
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "LevelFile.h"
#include "LevelText.h"
#include "Rating.h"
#include "Solver.h"

namespace krox::levels {
namespace {

std::string answer;

void Quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void Strings(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    Quoted(out, texts[i]);
  }
  out += ']';
}

void Number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  out += text;
}

void Record(std::string& out, const LevelRecord& record) {
  out += '[';
  for (const uint8_t row : record.rows) out += std::to_string(row) + ',';
  out += std::to_string(record.startColumn) + ',' + std::to_string(record.startRow) + ']';
}

LevelRecord RecordAt(const uint8_t* bytes) {
  LevelRecord record;
  std::copy(bytes, bytes + 8, record.rows.begin());
  record.startColumn = bytes[8];
  record.startRow = bytes[9];
  return record;
}

}  // namespace
}  // namespace krox::levels

using namespace krox::levels;

// One level (10 record bytes): what `check` and `rate` say of it, the shortest
// clearing's cells and keys. A level whose start lies off the board or on no stone
// is not searched, as `check` does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* krox_levels_analyse(const uint8_t* bytes) {
  const LevelRecord record = RecordAt(bytes);
  std::string& out = answer;
  out = "{\"problems\":";
  Strings(out, LevelProblems(record, 1));
  const bool searchable = LevelProblems(record, 1).empty();
  const Analysis analysis = searchable ? Analyse(record) : Analysis{};
  out += ",\"stones\":" + std::to_string(StoneCount(StonesOf(record)));
  out += ",\"searched\":" + std::string(searchable ? "true" : "false");
  out += ",\"decided\":" + std::string(analysis.decided ? "true" : "false");
  out += ",\"clearable\":" + std::string(analysis.clearable ? "true" : "false");
  out += ",\"solutions\":" + std::to_string(analysis.solutions);
  out += ",\"capped\":" + std::string(analysis.capped ? "true" : "false");
  out += ",\"states\":" + std::to_string(analysis.statesSeen);
  out += ",\"path\":[";
  for (size_t i = 0; i < analysis.solution.size(); ++i)
    out += (i ? "," : "") + std::to_string(analysis.solution[i]);
  out += "],\"keys\":[";
  const std::vector<int>& path = analysis.solution;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    out += i ? "," : "";
    Quoted(out, JumpBetween(path[i], path[i + 1])->key);
  }
  // The jump off the last stone may land anywhere; one that stays on the board.
  if (!path.empty()) {
    for (const Jump& jump : kJumps)
      if (JumpTarget(path.back(), jump) != kNoCell) {
        out += path.size() > 1 ? "," : "";
        Quoted(out, jump.key);
        break;
      }
  }
  out += ']';
  if (analysis.clearable) {
    const Rating rating = RateLevel(record);
    out += ",\"difficulty\":";
    Number(out, rating.difficulty);
    out += ",\"successChance\":";
    Number(out, rating.successChance);
    out += ",\"exact\":" + std::string(rating.exact ? "true" : "false");
    out += ",\"branching\":";
    Number(out, rating.branching);
    out += ",\"deadEnds\":";
    Number(out, rating.deadEndRatio);
  }
  out += '}';
  return out.c_str();
}

// A level file's bytes: its records and problems as `check` words them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* krox_levels_read(const uint8_t* bytes, int size) {
  const LevelFileContents contents =
      ReadLevelFile(std::span<const uint8_t>(bytes, static_cast<size_t>(size)));
  std::string& out = answer;
  out = "{\"declared\":" + std::to_string(contents.declaredCount) + ",\"records\":[";
  for (size_t k = 0; k < contents.records.size(); ++k) {
    if (k) out += ',';
    Record(out, contents.records[k]);
  }
  out += "],\"problems\":";
  Strings(out, contents.fileProblems);
  out += ",\"trailing\":" + std::to_string(contents.trailingBytes) + '}';
  return out.c_str();
}

// The text format: its levels (title and record) and its errors.
extern "C" EMSCRIPTEN_KEEPALIVE const char* krox_levels_parse(const char* text, const char* name) {
  const ParsedLevels parsed = ParseLevelText(text, name);
  std::string& out = answer;
  out = "{\"levels\":[";
  for (size_t k = 0; k < parsed.levels.size(); ++k) {
    if (k) out += ',';
    out += "{\"title\":";
    Quoted(out, parsed.levels[k].title);
    out += ",\"record\":";
    Record(out, parsed.levels[k].record);
    out += '}';
  }
  out += "],\"errors\":";
  Strings(out, parsed.errors);
  out += '}';
  return out.c_str();
}

// `count` levels in the text format: their records, 10 bytes each, and their
// titles, one a line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* krox_levels_format(const uint8_t* records, int count,
                                                               const char* titles) {
  std::string_view rest = titles;
  std::string& out = answer;
  out.clear();
  for (int k = 0; k < count; ++k) {
    const size_t end = rest.find('\n');
    Level level{std::string(rest.substr(0, end)), RecordAt(records + 10 * k)};
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (level.title.empty()) level.title = "Level " + std::to_string(k + 1);
    out += (k ? "\n" : "") + FormatLevel(level);
  }
  return out.c_str();
}
