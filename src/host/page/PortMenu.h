// SPDX-License-Identifier: GPL-2.0-or-later
// The port's own menu: what the port adds to the game (screenshot, fullscreen,
// scaling, volume, language, start screen, the host's keys, quit) in one small window
// in the game's look, drawn by the host over the picture. This is its model, its
// layout and its drawing; the hosts feed it keys and pointer positions (PortControls)
// and carry out what it answers.
#pragma once
#include <string>
#include <vector>

#include "host/page/Overlay.h"
#include "host/page/PortTexts.h"

namespace krox::page {

// What the host has and how its settings stand, as the menu shows them.
struct PortState {
  Language language = Language::German;      // the running game's
  Language nextLanguage = Language::German;  // the next start's
  bool nextStartScreen = true;
  bool fullscreen = false;
  bool nearest = false;  // scaling: nearest instead of sharp
  int volume = 100;      // percent
  bool muted = false;
  bool touch = false;  // a touch device: larger rows, the gestures on the keys page
  bool canScale = true;
  bool hasSound = true;
  bool replays = false;  // the host keeps replays (the menu's Replays page)
};

enum class PortAction {
  None,
  Close,  // Continue, Esc, a click beside the menu
  Screenshot,
  ToggleFullscreen,
  ToggleScaling,
  VolumeDown,
  VolumeUp,
  ToggleMute,
  ToggleLanguage,
  ToggleStartScreen,
  Quit,
  ListReplays,   // the Replays page opens: the host gives it its list (SetReplays)
  WatchReplay,   // the replay chosen on the page (replayChosen())
  DeleteReplay,  // Delete on the page's row replayChosen()
};

// The menu's keys (the hosts map theirs and a pad's to these).
enum class MenuKey { Up, Down, Left, Right, Activate, Close, Delete };

class PortMenu {
 public:
  enum class Row {
    Resume,
    Replays,
    Screenshot,
    Fullscreen,
    Scaling,
    Volume,
    Mute,
    Language,
    StartScreen,
    Keys,
    Quit
  };

  bool open() const { return open_; }
  void Open(const PortState& state);
  void Close() { open_ = keysPage_ = replaysPage_ = false; }
  // The Replays page's rows (UTF-8), the newest first.
  void SetReplays(const std::vector<std::string>& labels);
  size_t replayChosen() const { return replaySelected_; }
  bool replaysPage() const { return replaysPage_; }
  // The host's settings changed (the menu shows them).
  void Update(const PortState& state);

  PortAction Key(MenuKey key);
  // The pointer moved to page pixel (x, y): the row under it is chosen.
  void Point(int x, int y);
  // A click or a tap at page pixel (x, y): a tap snaps to the nearest row of the
  // menu; a click beside it closes the menu.
  PortAction Click(int x, int y);

  void Draw(Overlay& overlay) const;

  // The layout, for the hosts' tests: the rows shown and their page rectangles.
  const std::vector<Row>& rows() const { return rows_; }
  Span RowBox(size_t index) const;
  Span Box() const;
  bool keysPage() const { return keysPage_; }
  size_t selected() const { return selected_; }

 private:
  struct Layout {
    int scale, rowHeight, padding, columns;
  };
  Layout Lay() const;
  bool Tiled() const;  // a touch device's tiles instead of rows
  void DrawTiles(Overlay& overlay) const;
  PortAction Activate(size_t row, int side);  // side: -1 left half, +1 right half, 0 key
  std::string Label(Row row) const;
  std::string Value(Row row) const;  // code page 437
  std::vector<std::string> KeyLines() const;
  PortAction ReplaysKey(MenuKey key);
  void DrawReplays(Overlay& overlay) const;

  bool open_ = false, keysPage_ = false, replaysPage_ = false;
  std::vector<std::string> replays_;  // code page 437
  size_t replaySelected_ = 0;
  PortState state_;
  std::vector<Row> rows_;
  size_t selected_ = 0;
};

}  // namespace krox::page
