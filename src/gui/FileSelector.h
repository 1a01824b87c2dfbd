// SPDX-License-Identifier: GPL-2.0-or-later
// The file selector dialog at work: its layout, the pending action that carries the
// request from one mode to the next, and the drawing and working of its two lists.
// FileDialog.cpp holds the start, the main loop and the name field;
// FileDialogLists.cpp the lists.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "game/Program.h"

namespace krox {

// The pending action: key codes, and the dialog's own codes 253-255. The three
// areas' codes are the German Alt keys' (PollAction maps the language's keys to them).
namespace action {
inline constexpr uint8_t kConfirm = 13, kCancel = 27;
inline constexpr uint8_t kNameField = 49;  // Alt-N's scan code; also "1"
inline constexpr uint8_t kFileList = 32;   // Alt-D's scan code; also the blank
inline constexpr uint8_t kDirList = 47;    // Alt-V's scan code; also "/"
inline constexpr uint8_t kDown = 80, kUp = 72, kHome = 71, kEnd = 79;  // also P H G O
inline constexpr uint8_t kLeftFileList = 253;  // a click outside the file list
inline constexpr uint8_t kCancelInDirList = 254;
inline constexpr uint8_t kNone = 255;
}  // namespace action

// A rectangle relative to the window's corner.
struct Box {
  int x1, y1, x2, y2;
};
inline constexpr Box kOkButton{259, 94, 349, 108};
inline constexpr Box kCancelButton{259, 115, 349, 129};  // "Abbrechen"

// Where one list lies, relative to the window's corner. Its box spans rows 94-182;
// the seven rows are 12 px apart from row 95.
struct ListLayout {
  int boxLeft, boxRight;  // the box's outline columns
  int textX;              // the entries' text
  int highlightLeft;      // highlight boxes run from here to rowRight + W
  int rowRight;           // right end of the rows a click selects, and of the area
                          // cleared when the list has a scroll bar
  int stayRight;          // a click inside (boxLeft + 1, 99)-(stayRight, 178) stays in the list
  int barX;               // the scroll bar's line; its buttons fill the 18 px right of it
};
inline constexpr ListLayout kFileListLayout{14, 133, 18, 16, 113, 113, 114};
// The directory list's stay area takes in its scroll bar, the file list's does not.
inline constexpr ListLayout kDirListLayout{135, 254, 139, 137, 234, 254, 235};

class FileSelector {
 public:
  FileSelector(Program& program, Window& dlg);
  // Draws the dialog in the open window and runs it: kConfirm or kCancel.
  uint8_t Run();

 private:
  struct List {
    ListLayout at;
    std::span<const std::string> entries;  // index 0 unused
    const uint8_t& count;
    // Width correction of the highlight and the cleared area: 0 with a scroll bar
    // (more than 7 entries), 18 without; 19 for a moment while the lists are redone.
    int w = kNoBar;
    const std::string& Entry(int i) const;
  };
  static constexpr int kNoBar = 18, kRows = 7;

  // ---- FileDialog.cpp ----
  // A key byte as an action: the language's area keys become the areas' codes.
  uint8_t PollAction();
  void DrawLayout();
  void NameField();
  void WritePath();
  void ClearNameField();

  // ---- FileDialogLists.cpp ----
  // Where a list's highlight stands: its row on screen (1-7) and its entry.
  struct Cursor {
    int row = 1, index = 1;
    int Top() const { return index - row + 1; }  // the entry in the first row
    bool operator==(const Cursor&) const = default;
  };
  // What a press of the left button in a list does: the action it sets and where the
  // highlight goes.
  struct Step {
    uint8_t action;
    Cursor cursor;
  };
  // The areas a press can hit while a list is worked, besides its rows.
  enum class Area { None, ScrollUp, ScrollDown, OkButton, CancelButton, CloseBox };
  struct Hit {
    Area area = Area::None;
    bool leaves = false;  // outside the area where a press stays in the list
  };

  // Works a list until it is left; returns the action that left it.
  uint8_t WorkList(List& list, bool isDirList);
  Step Press(const List& list, bool isDirList, Step step, bool& okClicked);
  Cursor PressRow(const List& list, Cursor cursor, uint8_t& action);
  Hit HitTest(const List& list);
  static Cursor Move(const List& list, Cursor cursor, uint8_t key);
  uint8_t LeaveFileList(List& list, Cursor cursor, uint8_t action);
  uint8_t LeaveDirList(List& list, Cursor cursor, uint8_t action, bool okClicked);
  void EnterHighlighted(int index);
  void DrawList(const List& list, int first);
  void HighlightRow(const List& list, int row, int index);
  void PlainRow(const List& list, int row, int index);
  void ClearListArea(const List& list);
  void ResetList(List& list);
  void DrawScrollBar(const List& list);
  void ReadLists();

  // Screen rectangles and the pointer, relative to the window's corner.
  void Fill(int colour, int x1, int y1, int x2, int y2);
  void White(int x1, int y1, int x2, int y2) { Fill(kWhite, x1, y1, x2, y2); }
  bool In(int x1, int y1, int x2, int y2) { return p_.MouseIn(X(x1), Y(y1), X(x2), Y(y2)); }
  bool In(const Box& b) { return In(b.x1, b.y1, b.x2, b.y2); }
  int X(int x) const { return dlg_.X1 + x; }
  int Y(int y) const { return dlg_.Y1 + y; }
  bool LeftButton() { return p_.MouseButtons() == 1; }
  void WaitRelease() {
    while (p_.MouseButtons() != 0) {
    }
  }
  static constexpr int kBlack = 0, kWhite = 15;

  Program& p_;
  Window& dlg_;
  List files_;
  List dirs_;
  uint8_t key_ = action::kNone;
};

}  // namespace krox
