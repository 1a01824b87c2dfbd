// SPDX-License-Identifier: GPL-2.0-or-later
// Digests of a run's state, and the words for its games and events.
#include "host/replay/RunRecord.h"

#include <cstdio>

#include "platform/CodePage437.h"

namespace krox::replay {

// Boils a machine's state down to digests by which two runs can be compared, and puts games, times
// and events into words for messages. Each digest can start from the result of another, so several
// buffers chain into one value as if they lay end to end, and their order counts. MachineState
// leaves the exit code and the files digest unset; RunRecorder::Finish fills them in.
uint64_t Digest(const void* data, size_t size, uint64_t digest) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The byte goes in before the multiplication, which wraps at 64 bits. Digests are stored in
  // replay files, so any change here makes old records compare as different.
  for (size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 0x100000001b3ull;
  return digest;
}

FinalState MachineState(const Machine& machine) {
  FinalState state;
  state.endUs = machine.NowUs();
  uint64_t display = kDigestStart;
  for (int p = 0; p < 4; ++p) display = Digest(machine.video.Plane(p), 0x10000, display);
  // Narrowed to one byte each, so the digest does not depend on the width of the machine's own
  // fields.
  const uint8_t page[2] = {static_cast<uint8_t>(machine.video.visualPage),
                           static_cast<uint8_t>(machine.video.textMode)};
  state.display = Digest(page, sizeof page, display);
  uint64_t palette = kDigestStart;
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = machine.video.Rgb(i);
    palette = Digest(&rgb, sizeof rgb, palette);
  }
  state.palette = palette;
  state.topTen = DigestOf(machine.gameNotes.topTen);
  return state;
}

std::vector<std::string> GameLines(const GameNotes& notes) {
  std::vector<std::string> lines;
  int number = 0;
  for (const GameNote& game : notes.games) {
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on "text" + string.
    std::string line = "game ";
    line += std::to_string(++number);
    line += ": level";
    // A last level of 0 counts as none: first 2 and last 0 give "level 2", first 1 and last 3 give
    // "levels 1-3".
    if (game.firstLevel == game.lastLevel || game.lastLevel == 0) {
      line += ' ';
      line += std::to_string(game.firstLevel);
    } else {
      line += "s ";
      line += std::to_string(game.firstLevel);
      line += '-';
      line += std::to_string(game.lastLevel);
    }
    // A game still going gets neither score nor name.
    if (!game.ended) {
      lines.push_back(line + ", not over");
      continue;
    }
    line += ", score " + std::to_string(game.score);
    // An entered name wins over the mere asking; a game that never asked says nothing of a name.
    if (game.nameDone) {
      line += ", name \"" + Cp437ToUtf8(game.name) + "\"";
    } else if (game.nameAsked) {
      line += ", name not entered";
    }
    lines.push_back(line);
  }
  return lines;
}

std::string Seconds(uint64_t us) {
  char text[32];
  // Cut off, not rounded: 12345678 gives "12.345 s".
  std::snprintf(text, sizeof text, "%llu.%03llu s", static_cast<unsigned long long>(us / 1000000),
                static_cast<unsigned long long>(us / 1000 % 1000));
  return text;
}

std::string Describe(const RunEvent& event) {
  switch (event.type) {
    case RunEvent::Type::HostQuit: return "the host's quit";
    case RunEvent::Type::HostSave: return "the host's save";
    case RunEvent::Type::Resumed: return "the resume";
    case RunEvent::Type::FilesChanged: return "the host's word of files saved elsewhere";
    case RunEvent::Type::MouseCounts: return "clicks merged behind a waiting one";
    // Input events leave this switch and are told apart by their kind below.
    case RunEvent::Type::Input: break;
  }
  const InputEvent& e = event.input;
  char text[64];
  switch (e.kind) {
    case InputEvent::Kind::Key:
      std::snprintf(text, sizeof text, "key %u/%u (character/scan code)", e.key.ascii, e.key.scan);
      break;
    case InputEvent::Kind::Keypad: std::snprintf(text, sizeof text, "keypad digit %d", e.a); break;
    case InputEvent::Kind::CtrlBreak: std::snprintf(text, sizeof text, "Ctrl-Break"); break;
    case InputEvent::Kind::MouseMove:
      std::snprintf(text, sizeof text, "mouse to %d,%d", e.a, e.b);
      break;
    case InputEvent::Kind::MouseButtons:
      std::snprintf(text, sizeof text, "mouse buttons %d", e.a);
      break;
  }
  return text;
}

}  // namespace krox::replay
