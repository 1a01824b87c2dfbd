// SPDX-License-Identifier: GPL-2.0-or-later
// The option table written out as --help lines, Markdown tables and man page items.
#include "host/options/OptionTexts.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

#include "host/options/OptionTable.h"

namespace krox {

namespace {

// Help texts start at this column of --help, unless the option is longer.
constexpr size_t kHelpColumn = 24;

std::string Synopsis(const OptionRow& row) {
  return row.argument ? std::string(row.name) + " " + row.argument : row.name;
}

// Visits the rows in table order. Each row of the host belongs to exactly one of the two lists, so
// a caller that wants them all calls twice, once for each value of `hooks`.
template <class Each>
void ForRows(OptionHost host, bool hooks, Each each) {
  for (const OptionRow& row : OptionTable()) {
    if ((row.hosts & host) && IsTestHook(row) == hooks) each(row);
  }
}

// Makes "print the version" into "Print the version."; a full stop already there is not doubled,
// and an empty text stays empty.
std::string Sentence(const char* text) {
  std::string s = text;
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  if (!s.empty() && s.back() != '.') s += '.';
  return s;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search goes on behind the text just put in. Replacing - by \- would otherwise find its own
  // dash again and never end.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::string MarkdownTable(OptionHost host, bool hooks) {
  std::string out = "| option | what it does |\n| --- | --- |\n";
  ForRows(host, hooks, [&](const OptionRow& row) {
    // A bare bar would end the table cell, so sharp|nearest is written sharp\|nearest.
    out += "| `" + ReplaceAll(Synopsis(row), "|", "\\|") + "` | " +
           ReplaceAll(row.help, "|", "\\|") + " |\n";
  });
  return out;
}

// The page's address keys: ?skip-intro, ?adapter=...
std::string PageKeys() {
  std::string out;
  ForRows(kPage, false, [&](const OptionRow& row) {
    out += out.empty() ? "" : ", ";
    // Adding 2 to the pointer skips the dashes: --skip-intro becomes skip-intro. Each name in the
    // table must therefore begin with two.
    out += std::string("`") + (row.name + 2) +
           (row.argument ? std::string("=") + row.argument : "") + "`";
  });
  return out + "\n";
}

// Text for the man page: backslashes and dashes escaped, no line taken for a request.
std::string Roff(const std::string& text) {
  // Backslashes go first. In the other order the one added before a dash would be escaped again,
  // and - would end as \e- instead of \-.
  std::string s = ReplaceAll(ReplaceAll(text, "\\", "\\e"), "-", "\\-");
  if (s.starts_with(".") || s.starts_with("'")) s.insert(0, "\\&");
  return s;
}

// Built by appending only: gcc 12 takes `"literal" + string` for an overlapping copy
// at -O3 (-Wrestrict).
std::string ManItem(const OptionRow& row) {
  std::string out = ".TP\n";
  if (!row.argument) {
    out += ".B ";
    out += Roff(row.name);
  } else {
    // Values given as they are typed in bold, placeholders in italics.
    const bool values = std::string_view(row.argument).find('|') != std::string_view::npos;
    out += values ? ".BR " : ".BI ";
    out += Roff(row.name);
    // The macro joins its arguments without a space, so the blank has to stand inside the quotes
    // with the argument.
    out += " \" ";
    out += Roff(row.argument);
    out += '"';
  }
  out += '\n';
  out += Roff(Sentence(row.help));
  if (row.more) {
    out += ' ';
    out += Roff(row.more);
  }
  out += '\n';
  return out;
}

std::string ManSection(OptionHost host) {
  std::string out;
  ForRows(host, false, [&](const OptionRow& row) { out += ManItem(row); });
  bool heading = false;
  ForRows(host, true, [&](const OptionRow& row) {
    // The heading comes with the first hook, so a host without hooks, such as the runner, gets no
    // empty section.
    if (!heading) out += ".SS Test and measuring hooks\n";
    heading = true;
    out += ManItem(row);
  });
  return out;
}

// Maps the name behind the begin marker to the function that makes the block's text, which runs
// only when such a block is met.
const std::pair<const char*, std::function<std::string()>> kBlocks[] = {
    {"desktop-table", [] { return MarkdownTable(kDesktop, false); }},
    {"desktop-hooks-table", [] { return MarkdownTable(kDesktop, true); }},
    {"runner-table", [] { return MarkdownTable(kRunner, false); }},
    {"page-keys", [] { return PageKeys(); }},
    {"desktop-man", [] { return ManSection(kDesktop); }},
    {"runner-man", [] { return ManSection(kRunner); }},
};

constexpr std::string_view kBegin = "BEGIN krox-options ", kEnd = "END krox-options";

}  // namespace

std::string OptionUsage(OptionHost host) {
  std::string out;
  auto line = [&](const OptionRow& row) {
    std::string synopsis = "  " + Synopsis(row);
    // The two blanks appended next make up the rest of the column: "  --size WxH" has 12
    // characters and is padded to 22. max keeps resize from cutting a longer synopsis.
    synopsis.resize(std::max(synopsis.size(), kHelpColumn - 2), ' ');
    out += synopsis + "  " + row.help + "\n";
  };
  ForRows(host, false, line);
  bool heading = false;
  ForRows(host, true, [&](const OptionRow& row) {
    if (!heading) out += "Test and measuring hooks:\n";
    heading = true;
    line(row);
  });
  return out;
}

std::optional<std::string> FillOptionBlocks(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string out, line;
  const std::function<std::string()>* filling = nullptr;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (const size_t at = line.find(kBegin); at != std::string::npos) {
      const size_t from = at + kBegin.size();
      // If no blank follows the name, find gives npos and the count is still larger than the rest,
      // so the name runs to the line's end.
      const std::string name = line.substr(from, line.find(' ', from) - from);
      filling = nullptr;
      for (const auto& [blockName, make] : kBlocks) {
        if (name == blockName) filling = &make;
      }
      if (!filling) {
        error = "line " + std::to_string(lineNumber) + ": no block named '" + name + "'";
        return std::nullopt;
      }
      // The begin line is kept, so the next run finds the block again; the fresh text follows it
      // at once, and the old lines are dropped while `filling` is set.
      out += line + "\n" + (*filling)();
      continue;
    }
    if (line.find(kEnd) != std::string::npos) {
      if (!filling) {
        error = "line " + std::to_string(lineNumber) + ": an end without its begin";
        return std::nullopt;
      }
      filling = nullptr;
    }
    // The end line arrives here with `filling` already cleared and so is kept. Every line gets a
    // newline, even a last one that had none.
    if (!filling) out += line + "\n";
  }
  if (filling) {
    error = "a block without its end";
    return std::nullopt;
  }
  return out;
}

}  // namespace krox
