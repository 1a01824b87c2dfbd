// SPDX-License-Identifier: GPL-2.0-or-later
// Shared set-up of the GUI toolkit tests: a program on a fresh machine in graphics
// mode, the program's menu bar, page snapshots and input that arrives later.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "game/Program.h"

namespace krox::test {

// The menus as start-up fills them.
inline void SetUpProgramMenuBar(Program& program) {
  MenuTable menus;  // every entry an empty string ({} here crashes clang 14)
  menus[0] = {"Datei",          "Spielen            G",     Cp437("Scoredatei öffnen"),
              "Scoredatei neu", Cp437("Leveldatei öffnen"), "Beenden"};
  menus[1] = {"Optionen", "Sound", "Level", "Name", "Konfiguration sichern"};
  menus[2] = {"Hilfe", "Spielregeln", "Info..."};
  const std::array<uint8_t, 5> counts = {5, 4, 2, 0, 0};
  program.window.InitMenuBar("VelkaroSoft Krox", 15, 15, 7, 7, 3, 3, menus, counts);
  program.window.DrawMenuBar();
}

// Every byte of the four planes (both pages).
inline std::vector<uint8_t> Planes(const Machine& machine) {
  std::vector<uint8_t> all;
  for (int p = 0; p < 4; ++p) {
    const uint8_t* plane = machine.video.Plane(p);
    all.insert(all.end(), plane, plane + 0x10000);
  }
  return all;
}

// Runs actions when the machine clock reaches their times: keys that arrive after a
// routine has started, a mouse button released while a routine waits. Install it
// with machine.SetPacer(&timeline, timeline.First()).
class Timeline : public Pacer {
 public:
  void At(uint64_t us, std::function<void()> action) { actions_.emplace(us, std::move(action)); }
  uint64_t First() const { return actions_.empty() ? UINT64_MAX : actions_.begin()->first; }
  uint64_t Sync(uint64_t nowUs) override {
    while (!actions_.empty() && actions_.begin()->first <= nowUs) {
      auto action = std::move(actions_.begin()->second);
      actions_.erase(actions_.begin());
      action();
    }
    return First();
  }

 private:
  std::multimap<uint64_t, std::function<void()>> actions_;
};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int font : {1, 2, 3, 5}) program.registerbgifont(font);
    program.initgraph(9, 1);
  }
  int Pixel(int x, int y) const { return machine.video.Pixel(0, x, y); }
  void Push(KeyStroke key) { ASSERT_TRUE(machine.keyboard.Push(key)); }
  void PushText(std::string_view text) {
    for (char c : text) Push(CharKey(static_cast<uint8_t>(c)));
  }

  Machine machine;
  Program program{machine};
};

}  // namespace krox::test
