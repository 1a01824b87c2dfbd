// SPDX-License-Identifier: GPL-2.0-or-later
// The port menu's rows, keys, pointer and drawing.
#include "host/page/PortMenu.h"

#include <algorithm>
#include <cstdlib>

#include "platform/CodePage437.h"

namespace krox::page {

namespace {

using namespace overlay_colour;

// Characters of a row: the label's and the value's columns.
constexpr int kLabelColumns = 19, kValueColumns = 13;
// The footnote mark of a choice that waits for the next start.
constexpr const char* kNextStartMark = " *";
// Code page 437's small arrows, on both sides of a value that steps.
constexpr char kLeftArrow = 17, kRightArrow = 16;
// The title bar's height and the gap under it, in font rows.
constexpr int kTitleRows = 2;
// On a touch device the rows are tiles, two to a line, each large enough for a finger
// on a phone's picture (a tile of 300 x 50 page pixels is 30 x 13 mm there).
constexpr int kTileColumns = 2, kTileWidth = 300, kTileHeight = 50;
// The Replays page shows the newest this many.
constexpr size_t kReplayRows = 12;

// Columns are counted with size() on the result, so text has to be converted before it is measured
// or padded.
std::string Cp(const std::string& utf8) { return TypedCp437(utf8); }

// A string already at or over the width is returned whole, not cut.
std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

void PortMenu::Open(const PortState& state) {
  open_ = true;
  keysPage_ = replaysPage_ = false;
  Update(state);
  selected_ = 0;
}

// The row list depends on what the state offers, from 7 rows to 11. The selection is kept as an
// index and clamped: at 10 with the two sound rows gone, 9 rows remain and it becomes 8. Resume is
// always there, so size() - 1 cannot wrap.
void PortMenu::Update(const PortState& state) {
  state_ = state;
  rows_ = {Row::Resume};
  if (state.replays) rows_.push_back(Row::Replays);
  rows_.insert(rows_.end(), {Row::Screenshot, Row::Fullscreen});
  if (state.canScale) rows_.push_back(Row::Scaling);
  if (state.hasSound) rows_.insert(rows_.end(), {Row::Volume, Row::Mute});
  rows_.insert(rows_.end(), {Row::Language, Row::StartScreen, Row::Keys, Row::Quit});
  selected_ = std::min(selected_, rows_.size() - 1);
}

PortMenu::Layout PortMenu::Lay() const {
  // On a touch device a row is large enough for a finger on a phone's picture.
  if (state_.touch) return {2, 27, 10, kLabelColumns + kValueColumns};
  return {1, 14, 10, kLabelColumns + kValueColumns};
}

// The keys and replays pages use plain rows on a touch device too, so drawing, boxes and clicks
// must all ask here.
bool PortMenu::Tiled() const { return state_.touch && !keysPage_ && !replaysPage_; }

// The labels are stored converted, and those past kReplayRows are dropped. Clamping lets the
// selection fall back to the new last row when the list has shrunk; an empty list gives 0.
void PortMenu::SetReplays(const std::vector<std::string>& labels) {
  replays_.clear();
  for (size_t i = 0; i < labels.size() && i < kReplayRows; ++i) replays_.push_back(Cp(labels[i]));
  replaySelected_ = std::min(replaySelected_, replays_.empty() ? 0 : replays_.size() - 1);
}

PortAction PortMenu::ReplaysKey(MenuKey key) {
  const size_t n = replays_.size();
  switch (key) {
    case MenuKey::Up:
      // Adding n before subtracting keeps the unsigned index from going below zero: with 5 rows, 0
      // goes to (0 + 4) % 5 = 4. The test of n also prevents a remainder by zero.
      if (n) replaySelected_ = (replaySelected_ + n - 1) % n;
      return PortAction::None;
    case MenuKey::Down:
      if (n) replaySelected_ = (replaySelected_ + 1) % n;
      return PortAction::None;
    // Only the action is returned; which replay it concerns is told by replaySelected_.
    case MenuKey::Activate: return n ? PortAction::WatchReplay : PortAction::None;
    case MenuKey::Delete: return n ? PortAction::DeleteReplay : PortAction::None;
    // Both keys lead back to the main rows and leave the menu itself open.
    case MenuKey::Left:
    case MenuKey::Close: replaysPage_ = false; return PortAction::None;
    case MenuKey::Right: return PortAction::None;
  }
  return PortAction::None;
}

void PortMenu::DrawReplays(Overlay& o) const {
  const PortTexts& t = PortTextsOf(state_.language);
  const Layout l = Lay();
  // Centres the 8-pixel font in the row: (14 - 8) / 2 = 3 at scale 1, (27 - 16) / 2 = 5 at scale
  // 2.
  const int textDy = (l.rowHeight - 8 * l.scale) / 2;
  if (replays_.empty())
    o.Text(RowBox(0).x0 + 4, RowBox(0).y0 + textDy, Cp(t.replaysNone), kDarkGrey, l.scale);
  for (size_t i = 0; i < replays_.size(); ++i) {
    const Span r = RowBox(i);
    const bool chosen = i == replaySelected_;
    if (chosen) o.Fill(r.x0, r.y0 + 1, r.x1, r.y1 - 1, kBlack);
    o.Text(r.x0 + 4, r.y0 + textDy, replays_[i], chosen ? kWhite : kBlack, l.scale);
  }
  // The "none" message takes up row 0 of an empty list, so the help line goes to row 1. Box
  // reserves its lines by the same rule.
  const Span last = RowBox(std::max<size_t>(replays_.size(), 1));
  o.Text(last.x0 + 4, last.y0 + textDy, Cp(t.replaysHelp), kBlue, l.scale);
}

// The outer box is worked out anew from the rows, the page and the language at each call, and
// RowBox builds on it, so drawing and hit tests agree. It is centred on the page; one taller than
// the page starts at the top and is cut at the bottom.
Span PortMenu::Box() const {
  const Layout l = Lay();
  int lines = static_cast<int>(rows_.size()) + 1;  // the footnote
  int columns = l.columns;
  if (Tiled()) {
    const int tileRows = (static_cast<int>(rows_.size()) + kTileColumns - 1) / kTileColumns;
    const int w = kTileColumns * kTileWidth + 2 * l.padding;
    // With 9 rows there are 5 lines of tiles, so w = 620 and h = 32 + 8 + 250 + 27 + 10 = 327,
    // which puts the corner at (10, 11) on a 640 x 350 page.
    const int h = kTitleRows * 8 * l.scale + 8 + tileRows * kTileHeight + l.rowHeight + l.padding;
    const int x0 = (Video::kWidth - w) / 2, y0 = std::max((Video::kHeight - h) / 2, 0);
    return {x0, y0, x0 + w, std::min(y0 + h, Video::kHeight)};
  }
  if (keysPage_) {
    const auto keyLines = KeyLines();
    lines = static_cast<int>(keyLines.size()) + 1;
    // The box widens to its longest line but never gets narrower than the main menu's columns.
    for (const std::string& s : keyLines) columns = std::max(columns, static_cast<int>(s.size()));
  }
  if (replaysPage_) {
    lines = static_cast<int>(std::max<size_t>(replays_.size(), 1)) + 1;
    for (const std::string& s : replays_) columns = std::max(columns, static_cast<int>(s.size()));
    const PortTexts& t = PortTextsOf(state_.language);
    for (const std::string* s : {&t.replaysHelp, &t.replaysNone})
      columns = std::max(columns, static_cast<int>(Cp(*s).size()) + 1);
  }
  const int w = columns * 8 * l.scale + 2 * l.padding;
  const int h = kTitleRows * 8 * l.scale + 8 + lines * l.rowHeight + l.padding;
  const int x0 = (Video::kWidth - w) / 2, y0 = std::max((Video::kHeight - h) / 2, 0);
  return {x0, y0, x0 + w, std::min(y0 + h, Video::kHeight)};
}

// An index one past the last row is allowed and gives the line for the footnote or the help text.
// Plain rows are stacked without any bounds check.
Span PortMenu::RowBox(size_t index) const {
  const Layout l = Lay();
  const Span box = Box();
  const int top = box.y0 + kTitleRows * 8 * l.scale + 8;
  if (Tiled()) {
    const int column = static_cast<int>(index) % kTileColumns;
    const int row = static_cast<int>(index) / kTileColumns;
    const int x0 = box.x0 + l.padding + column * kTileWidth, y0 = top + row * kTileHeight;
    if (index >= rows_.size()) {  // the footnote's line, under the tiles
      const int tileRows = (static_cast<int>(rows_.size()) + kTileColumns - 1) / kTileColumns;
      const int fy = top + tileRows * kTileHeight;
      return {box.x0 + l.padding, fy, box.x1 - l.padding, fy + l.rowHeight};
    }
    return {x0, y0, x0 + kTileWidth, y0 + kTileHeight};
  }
  const int y0 = top + static_cast<int>(index) * l.rowHeight;
  // The row reaches 4 pixels beyond the text on either side so that the selection bar frames it;
  // this is why DrawReplays adds 4 to x0.
  return {box.x0 + l.padding - 4, y0, box.x1 - l.padding + 4, y0 + l.rowHeight};
}

// The menu changes only its own selection and page here; everything else is returned as an action
// for the caller to carry out. The subpages are asked first, as they take all keys while shown.
PortAction PortMenu::Key(MenuKey key) {
  if (!open_) return PortAction::None;
  // Any key leaves the keys page, Close included, which therefore does not close the menu from
  // there.
  if (keysPage_) {
    keysPage_ = false;
    return PortAction::None;
  }
  if (replaysPage_) return ReplaysKey(key);
  const size_t n = rows_.size();
  switch (key) {
    case MenuKey::Up: selected_ = (selected_ + n - 1) % n; return PortAction::None;
    case MenuKey::Down: selected_ = (selected_ + 1) % n; return PortAction::None;
    case MenuKey::Left:
    case MenuKey::Right:
      // Sideways keys step the volume and switch the switches, nothing else.
      switch (rows_[selected_]) {
        // The only row for which the direction counts.
        case Row::Volume: return Activate(selected_, key == MenuKey::Left ? -1 : 1);
        case Row::Fullscreen:
        case Row::Scaling:
        case Row::Mute:
        case Row::Language:
        case Row::StartScreen: return Activate(selected_, 0);
        default: return PortAction::None;
      }
    // Side 0 is not negative, so activating the volume row raises the volume.
    case MenuKey::Activate: return Activate(selected_, 0);
    case MenuKey::Close: return PortAction::Close;
    case MenuKey::Delete: return PortAction::None;
  }
  return PortAction::None;
}

// Moves the selection to the row under the pointer. Between or outside the rows the selection
// stays, and the keys page has nothing to select.
void PortMenu::Point(int x, int y) {
  if (!open_ || keysPage_) return;
  if (replaysPage_) {
    for (size_t i = 0; i < replays_.size(); ++i) {
      const Span r = RowBox(i);
      // The right and bottom edges are exclusive, so a point on the border of two rows belongs to
      // just one.
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) replaySelected_ = i;
    }
    return;
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Span r = RowBox(i);
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) selected_ = i;
  }
}

PortAction PortMenu::Click(int x, int y) {
  if (!open_) return PortAction::None;
  if (keysPage_) {
    keysPage_ = false;
    return PortAction::None;
  }
  if (replaysPage_) {
    for (size_t i = 0; i < replays_.size(); ++i) {
      const Span r = RowBox(i);
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) {
        // The selection is set before returning, since the action itself does not say which replay
        // was clicked.
        replaySelected_ = i;
        return PortAction::WatchReplay;
      }
    }
    const Span page = Box();
    // A click outside the box goes back to the main rows; one on the title or the help line does
    // nothing.
    if (x < page.x0 || x >= page.x1 || y < page.y0 || y >= page.y1) replaysPage_ = false;
    return PortAction::None;
  }
  const Span box = Box();
  // A finger's error is forgiven within the menu's frame and a little beyond it.
  const int margin = state_.touch ? 24 : 0;
  if (x < box.x0 - margin || x >= box.x1 + margin || y < box.y0 - margin || y >= box.y1 + margin)
    return PortAction::Close;
  // A tap counts for the row (or tile) whose middle is nearest.
  size_t nearest = 0;
  // Any real distance is smaller, so row 0 is taken first. The strict comparison below lets the
  // earlier row win a tie.
  int64_t best = INT64_MAX;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Span r = RowBox(i);
    // Plain rows lie one under another, so only the height decides between them; tiles stand side
    // by side and need the horizontal distance as well.
    const int64_t dx = Tiled() ? x - (r.x0 + r.x1) / 2 : 0, dy = y - (r.y0 + r.y1) / 2;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = i;
    }
  }
  const Span r = RowBox(nearest);
  // Only the rows take a click: on the title or the footnote a mouse does nothing.
  if (!state_.touch && (y < r.y0 || y >= r.y1)) return PortAction::None;
  selected_ = nearest;
  // The left half of a tile counts as -1 and the right half as 1, which for the volume means down
  // and up.
  if (Tiled()) return Activate(nearest, x < (r.x0 + r.x1) / 2 ? -1 : 1);
  // On a plain row the dividing line is the middle of the value's column. All that lies left of
  // it, the label included, counts as -1.
  const int valueX = r.x1 - Lay().padding - kValueColumns * 8 * Lay().scale;
  const int middle = valueX + kValueColumns * 8 * Lay().scale / 2;
  return Activate(nearest, x < middle ? -1 : 1);
}

// Most rows only name the action and leave state_ alone, so a new value shows once Update brings
// it. `side` is read by the volume row alone: negative is down, 0 or positive is up.
PortAction PortMenu::Activate(size_t row, int side) {
  switch (rows_[row]) {
    case Row::Resume: return PortAction::Close;
    case Row::Screenshot: return PortAction::Screenshot;
    case Row::Fullscreen: return PortAction::ToggleFullscreen;
    case Row::Scaling: return PortAction::ToggleScaling;
    case Row::Volume: return side < 0 ? PortAction::VolumeDown : PortAction::VolumeUp;
    case Row::Mute: return PortAction::ToggleMute;
    case Row::Language: return PortAction::ToggleLanguage;
    case Row::StartScreen: return PortAction::ToggleStartScreen;
    case Row::Keys: keysPage_ = true; return PortAction::None;
    case Row::Replays:
      // The page opens at once, with the rows SetReplays stored last, while ListReplays asks the
      // caller for a list.
      replaysPage_ = true;
      replaySelected_ = 0;
      return PortAction::ListReplays;
    case Row::Quit: return PortAction::Quit;
  }
  return PortAction::None;
}

// The text is returned unconverted and the drawing methods pass it through Cp, unlike that of
// Value.
std::string PortMenu::Label(Row row) const {
  const PortTexts& t = PortTextsOf(state_.language);
  switch (row) {
    case Row::Resume: return t.resume;
    case Row::Replays: return t.replays;
    case Row::Screenshot: return t.screenshot;
    case Row::Fullscreen: return t.fullscreen;
    case Row::Scaling: return t.scaling;
    case Row::Volume: return t.volume;
    case Row::Mute: return t.mute;
    case Row::Language: return t.language;
    case Row::StartScreen: return t.startScreen;
    case Row::Keys: return t.keys;
    case Row::Quit: return t.quit;
  }
  return {};
}

// The result is ready to draw and must not go through Cp again: the volume's arrows are already
// code page 437 characters.
std::string PortMenu::Value(Row row) const {
  const PortTexts& t = PortTextsOf(state_.language);
  const auto onOff = [&t](bool on) { return Cp(on ? t.on : t.off); };
  switch (row) {
    case Row::Resume: return state_.touch ? "" : "Esc";
    case Row::Screenshot: return state_.touch ? "" : kShotKeyName;
    case Row::Fullscreen: return onOff(state_.fullscreen);
    case Row::Scaling: return Cp(state_.nearest ? t.nearest : t.sharp);
    case Row::Volume:
      // At 100 the text is 9 characters long, well within the 13 of the value column.
      return std::string(1, kLeftArrow) + " " + std::to_string(state_.volume) + " % " + kRightArrow;
    case Row::Mute: return onOff(state_.muted);
    // Shows the language chosen for the next start by its own name, while the label beside it is
    // in the current language.
    case Row::Language: return Cp(PortTextsOf(state_.nextLanguage).languageName) + kNextStartMark;
    case Row::StartScreen: return onOff(state_.nextStartScreen) + kNextStartMark;
    case Row::Keys:
    case Row::Replays: return "";
    case Row::Quit: return state_.touch ? "" : "Alt-X";
  }
  return {};
}

// The lines are converted before they are returned because Box takes their size() as columns. The
// list is a copy, so the shared texts stay untouched.
std::vector<std::string> PortMenu::KeyLines() const {
  const PortTexts& t = PortTextsOf(state_.language);
  std::vector<std::string> lines = state_.touch ? t.touchKeys : t.desktopKeys;
  if (!state_.touch) lines.insert(lines.end(), t.padKeys.begin(), t.padKeys.end());
  for (std::string& s : lines) s = Cp(s);
  return lines;
}

// Later calls paint over earlier ones: the frame first, then the title bar, then the rows of
// whichever page is shown.
void PortMenu::Draw(Overlay& o) const {
  if (!open_) return;
  const PortTexts& t = PortTextsOf(state_.language);
  const Layout l = Lay();
  const Span box = Box();
  o.Frame(box.x0, box.y0, box.x1, box.y1);
  // The title bar: the checkerboard with the title in the frame's white.
  const int barH = kTitleRows * 8 * l.scale;
  o.Checker(box.x0 + 6, box.y0 + 6, box.x1 - 6, box.y0 + 6 + barH, kLightGrey, kCyan);
  const std::string title = Cp(keysPage_ ? t.keysTitle : replaysPage_ ? t.replaysTitle : t.title);
  const int tw = Overlay::TextWidth(title, l.scale);
  // A black plate 4 pixels wider than the title on each side keeps it readable on the
  // checkerboard. The bar is 16 font pixels high, so text starting 4 down leaves 4 below.
  o.Fill((box.x0 + box.x1 - tw) / 2 - 4, box.y0 + 6 + 4 * l.scale - 2,
         (box.x0 + box.x1 + tw) / 2 + 4, box.y0 + 6 + 12 * l.scale + 2, kBlack);
  o.Text((box.x0 + box.x1 - tw) / 2, box.y0 + 6 + 4 * l.scale, title, kWhite, l.scale);
  const int textDy = (l.rowHeight - 8 * l.scale) / 2;
  if (replaysPage_) {
    DrawReplays(o);
    return;
  }
  if (keysPage_) {
    const auto lines = KeyLines();
    for (size_t i = 0; i < lines.size(); ++i)
      o.Text(box.x0 + l.padding, RowBox(i).y0 + textDy, lines[i], kBlack, l.scale);
    // The index after the last key line is the extra line Box counted for this hint.
    o.Text(box.x0 + l.padding, RowBox(lines.size()).y0 + textDy, Cp(t.keysBack), kBlue, l.scale);
    return;
  }
  if (Tiled()) {
    DrawTiles(o);
    return;
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Span r = RowBox(i);
    const bool chosen = i == selected_;
    // The bar has to be filled before the text is drawn on it; it leaves one pixel free above and
    // below.
    if (chosen) o.Fill(r.x0, r.y0 + 1, r.x1, r.y1 - 1, kBlack);
    const uint32_t ink = chosen ? kWhite : kBlack;
    const std::string label = Padded(Cp(Label(rows_[i])), kLabelColumns);
    o.Text(box.x0 + l.padding, r.y0 + textDy, label, ink, l.scale);
    const std::string value = Value(rows_[i]);
    // The value starts at a fixed column, so the values line up whatever the length of the labels.
    o.Text(box.x0 + l.padding + kLabelColumns * 8 * l.scale, r.y0 + textDy, value,
           chosen ? kWhite : kBlue, l.scale);
  }
  const Span last = RowBox(rows_.size());
  o.Text(box.x0 + l.padding, last.y0 + textDy, Cp(std::string("*") + " " + t.nextStart), kDarkGrey,
         l.scale);
}

void PortMenu::DrawTiles(Overlay& o) const {
  const PortTexts& t = PortTextsOf(state_.language);
  const Layout l = Lay();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Span r = RowBox(i);
    const bool chosen = i == selected_;
    // The grey area is one pixel larger all round than the one filled next, which leaves a thin
    // border around each tile.
    o.Fill(r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, kLightGrey);
    o.Fill(r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3, chosen ? kBlack : kWhite);
    o.Text(r.x0 + 10, r.y0 + 8, Cp(Label(rows_[i])), chosen ? kWhite : kBlack, l.scale);
    // The value goes under the label: at scale 2 it starts 8 + 16 + 2 = 26 pixels down and ends at
    // 42 of the tile's 50.
    o.Text(r.x0 + 10, r.y0 + 8 + 8 * l.scale + 2, Value(rows_[i]), chosen ? kWhite : kBlue,
           l.scale);
  }
  // An index equal to the row count makes RowBox return the full-width line under the tiles.
  const Span last = RowBox(rows_.size());
  o.Text(last.x0, last.y0 + (l.rowHeight - 8 * l.scale) / 2, Cp(std::string("* ") + t.nextStart),
         kDarkGrey, l.scale);
}

}  // namespace krox::page
