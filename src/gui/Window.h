// SPDX-License-Identifier: GPL-2.0-or-later
// The window object: dialog windows that save and restore the screen beneath,
// permanent windows, and the menu bar with its menu definitions.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace krox {

class Program;

// Menu titles and items: 5 menus x 11 strings; slot 0 is a menu's title, slots
// 1-10 its items (code page 437).
using MenuTable = std::array<std::array<std::string, 11>, 5>;

class Window {
 public:
  explicit Window(Program& program) : p_(program) {}
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Constructors: each sets only its own fields.
  void InitDialog(int x1, int y1, int x2, int y2, std::string title, uint8_t clientColour,
                  uint8_t frameColour, uint8_t ditherColour1, uint8_t ditherColour2,
                  uint8_t accentColour);
  void InitMenuBar(std::string barTitle, uint8_t desktopColour, uint8_t barColour,
                   uint8_t shadowColour, uint8_t ditherColour1, uint8_t ditherColour2,
                   uint8_t menuCount, const MenuTable& menus,
                   const std::array<uint8_t, 5>& itemCounts);

  // The virtual operations, in the order of their slots.
  virtual void Open();
  virtual void DrawMenuBar();
  virtual void Close();

  void Draw();
  bool CloseBoxHit();
  bool MenuBoxHit();

  int16_t X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
  std::string Title;
  uint8_t ClientColour = 0, FrameColour = 0, DitherColour1 = 0, DitherColour2 = 0, AccentColour = 0;
  // The saved screen rectangle, owned by the window from Open to Close (or by the
  // open pull-down during RunMenu).
  uint16_t SaveSize = 0;
  std::vector<uint8_t> SaveBuffer;
  std::string BarTitle;
  uint8_t ShadowColour = 0, DesktopColour = 0, BarColour = 0;
  MenuTable Menus{};
  uint8_t MenuCount = 0;
  std::array<uint8_t, 5> ItemCounts{};  // menus 1-5 at indices 0-4

 protected:
  Program& p_;
};

}  // namespace krox
