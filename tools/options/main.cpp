// SPDX-License-Identifier: GPL-2.0-or-later
// krox-options: writes the option table's texts into the files that list the options
// (README.md, the man pages), between their "BEGIN krox-options NAME" and
// "END krox-options" lines, or checks that they stand there as the table says.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/options/OptionTexts.h"

namespace {

constexpr const char* kUsage =
    "usage: krox-options --check FILE... | --update FILE... | --fill IN OUT\n"
    "  --check   exit 1 when a file's option texts differ from the table\n"
    "  --update  write the table's texts into the files\n"
    "  --fill    write IN with the table's texts to OUT\n";

// The copy goes through the stream buffer and leaves the state of `in` alone, so the result tells
// whether the file opened; an empty file counts as read, with empty text. Binary mode keeps line
// endings as they are, since main compares the text byte for byte.
bool Read(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return static_cast<bool>(in);
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Buffered text may fail only when it reaches the disk, and the destructor would not report
  // that, so the flush comes before the result is taken.
  return static_cast<bool>(out.flush());
}

// The first line where the two texts part, for the message.
std::string FirstDifference(const std::string& is, const std::string& shouldBe) {
  std::istringstream a(is), b(shouldBe);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) return "";
    // The strings alone are not enough: when one text has an extra empty line at its end, la and
    // lb are both empty there and only moreA != moreB shows the difference.
    if (la != lb || moreA != moreB)
      return "line " + std::to_string(n) + " is\n  " + (moreA ? la : "(the end)") +
             "\nand should be\n  " + (moreB ? lb : "(the end)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2 || (args[0] == "--fill" && args.size() != 3)) {
    std::cerr << kUsage;
    return 64;
  }
  const std::string& mode = args[0];
  if (mode != "--check" && mode != "--update" && mode != "--fill") {
    std::cerr << kUsage;
    return 64;
  }
  int status = 0;
  // With --fill only args[1] is read; args[2] is the output and must not be filled as an input.
  const size_t inputs = mode == "--fill" ? 2 : args.size();
  for (size_t i = 1; i < inputs; ++i) {
    const std::string& path = args[i];
    std::string text, error;
    if (!Read(path, text)) {
      std::cerr << "krox-options: cannot read " << path << "\n";
      return 1;
    }
    const auto filled = krox::FillOptionBlocks(text, error);
    if (!filled) {
      std::cerr << "krox-options: " << path << ": " << error << "\n";
      return 1;
    }
    if (mode == "--check") {
      if (*filled != text) {
        std::cerr << "krox-options: " << path
                  << " lists other options than the table: " << FirstDifference(text, *filled)
                  << "\n(cmake --build BUILD --target update-option-docs writes them anew)\n";
        // A difference does not end the loop, so one run names each file that differs. A failure
        // to read, fill or write returns at once, and --update has by then rewritten the files
        // before it.
        status = 1;
      }
    } else if (!Write(mode == "--fill" ? args[2] : path, *filled)) {
      std::cerr << "krox-options: cannot write " << (mode == "--fill" ? args[2] : path) << "\n";
      return 1;
    }
  }
  return status;
}
