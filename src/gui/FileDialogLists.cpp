// SPDX-License-Identifier: GPL-2.0-or-later
// The file selector's two lists: drawing them, their scroll bars and highlight, and
// working one of them with the keys and the mouse until the player leaves it.
#include <algorithm>

#include "gui/FileSelector.h"

namespace krox {

namespace {
constexpr int kEmptyFill = 0;  // fill pattern 0 fills with colour 0
constexpr int kRowHeight = 12;
// The wait after a click on a row within which a second press makes a double click,
// and the step of a held scroll button.
constexpr unsigned kRepeatMs = 99;
constexpr std::string_view kUpArrow = "\x1E", kDownArrow = "\x1F";  // characters 30, 31

// The actions that end the work in a list: the directory list is left by the other
// areas and its own cancel codes, the file list also by a confirmation or a click
// outside it.
bool LeavesList(uint8_t key, bool isDirList) {
  using namespace action;
  switch (key) {
    case kCancel:
    case kNameField: return true;
    case kCancelInDirList:
    case kFileList: return isDirList;
    case kConfirm:
    case kLeftFileList:
    case kDirList: return !isDirList;
    default: return false;
  }
}
}  // namespace

const std::string& FileSelector::List::Entry(int i) const {
  static const std::string kEmpty;
  return i >= 1 && i < static_cast<int>(entries.size()) ? entries[i] : kEmpty;
}

void FileSelector::DrawList(const List& list, int first) {
  p_.setcolor(kBlack);
  for (int row = 1; row <= kRows; ++row) {
    p_.outtextxy(X(list.at.textX), Y(87 + kRowHeight * row), list.Entry(first + row - 1));
  }
}

void FileSelector::HighlightRow(const List& list, int row, int index) {
  p_.setfillstyle(kEmptyFill, kWhite);
  p_.bar(X(list.at.highlightLeft), Y(84 + kRowHeight * row), X(list.at.rowRight + list.w),
         Y(96 + kRowHeight * row));
  p_.setcolor(kWhite);
  p_.outtextxy(X(list.at.textX), Y(87 + kRowHeight * row), list.Entry(index));
}

void FileSelector::PlainRow(const List& list, int row, int index) {
  White(list.at.highlightLeft, 84 + kRowHeight * row, list.at.rowRight + list.w,
        96 + kRowHeight * row);
  p_.setcolor(kBlack);
  p_.outtextxy(X(list.at.textX), Y(87 + kRowHeight * row), list.Entry(index));
}

void FileSelector::ClearListArea(const List& list) {
  White(list.at.boxLeft + 1, 95, list.at.rowRight + list.w, 181);
}

void FileSelector::ResetList(List& list) {
  list.w = kNoBar;
  White(list.at.boxLeft + 1, 95, list.at.boxRight - 1, 181);
  if (list.count > kRows) {
    DrawScrollBar(list);
    list.w = 0;
  }
}

void FileSelector::DrawScrollBar(const List& list) {
  const int x = list.at.barX;
  p_.setcolor(kBlack);
  p_.line(X(x), Y(94), X(x), Y(182));
  p_.DrawButton(X(x + 1), Y(95), X(x + 18), Y(109), kUpArrow, false);
  p_.DrawButton(X(x + 1), Y(167), X(x + 18), Y(181), kDownArrow, false);
}

uint8_t FileSelector::WorkList(List& list, bool isDirList) {
  using namespace action;
  Cursor cursor, shown;  // where the highlight goes, and where it stands on screen
  bool entered = false;  // a directory was entered: the next pass draws the new list
  bool okClicked = false;

  p_.MouseHide();
  ClearListArea(list);
  DrawList(list, 1);
  HighlightRow(list, 1, 1);
  key_ = kNone;
  p_.MouseShow();

  for (;;) {
    key_ = PollAction();
    if (LeftButton()) {
      const Step step = Press(list, isDirList, {key_, cursor}, okClicked);
      key_ = step.action;
      cursor = step.cursor;
    }
    cursor = Move(list, cursor, key_);
    if (key_ == kHome || key_ == kEnd) shown.row = cursor.row;  // the whole list is redrawn
    if (cursor.index != shown.index || entered) {
      p_.MouseHide();
      if (cursor.row == shown.row) {  // the list scrolled
        ClearListArea(list);
        DrawList(list, cursor.Top());
      } else {
        PlainRow(list, shown.row, shown.index);
      }
      HighlightRow(list, cursor.row, cursor.index);
      // A double click on a row not yet highlighted only moves the highlight there.
      key_ = kNone;
      shown = cursor;
      entered = false;
      p_.MouseShow();
    }
    if (isDirList && key_ == kConfirm) {
      EnterHighlighted(cursor.index);
      entered = true;
      cursor = {};
      shown.row = 1;  // the new list is drawn whole
      // Only when the directory cannot be read at all and no drive is left to show.
      if (list.count == 0) key_ = kCancel;
    }
    if (LeavesList(key_, isDirList)) break;
  }
  return isDirList ? LeaveDirList(list, cursor, key_, okClicked)
                   : LeaveFileList(list, cursor, key_);
}

// A press of the left button while a list is worked: first on a row, then on whatever
// the pointer is over once the button is up again.
FileSelector::Step FileSelector::Press(const List& list, bool isDirList, Step step,
                                       bool& okClicked) {
  using namespace action;
  const ListLayout& at = list.at;
  if (In(at.boxLeft + 1, 95, at.rowRight, 181))
    step.cursor = PressRow(list, step.cursor, step.action);
  const Hit hit = HitTest(list);
  if (hit.leaves) step.action = isDirList ? kCancel : kLeftFileList;
  switch (hit.area) {
    case Area::CloseBox:
    case Area::CancelButton: step.action = isDirList ? kCancelInDirList : kCancel; break;
    case Area::OkButton:
      // In the directory list "OK" only leaves the list.
      step.action = isDirList ? kCancel : kConfirm;
      okClicked = isDirList;
      break;
    case Area::ScrollUp:
    case Area::ScrollDown: {
      // While a scroll button is held the list moves one entry every 99 ms: the
      // redraw drops the click-outside code that the press set first.
      const Cursor moved = Move(list, step.cursor, hit.area == Area::ScrollUp ? kUp : kDown);
      if (moved == step.cursor) {
        step.action = kNone;
      } else {
        step.cursor = moved;
        p_.Delay(kRepeatMs);
      }
      break;
    }
    case Area::None: break;
  }
  return step;
}

// A press on a row selects its entry (a row below the last entry takes none); a
// second press soon after the release is a double click, which confirms.
FileSelector::Cursor FileSelector::PressRow(const List& list, Cursor cursor, uint8_t& action) {
  const int r = std::clamp((p_.MouseY() - Y(95)) / kRowHeight + 1, 1, kRows);
  const int index = cursor.Top() + r - 1;
  if (index > list.count) return cursor;
  WaitRelease();
  p_.Delay(kRepeatMs);
  if (LeftButton()) action = action::kConfirm;
  WaitRelease();
  return {r, index};
}

FileSelector::Hit FileSelector::HitTest(const List& list) {
  const ListLayout& at = list.at;
  // Each area asks the mouse driver, every one of them each time, in this order.
  const bool stays = In(at.boxLeft + 1, 99, at.stayRight, 178);
  const bool closeBox = dlg_.CloseBoxHit();
  const bool ok = In(kOkButton);
  const bool cancel = In(kCancelButton);
  const bool up = In(at.barX + 1, 95, at.barX + 18, 109);
  const bool down = In(at.barX + 1, 167, at.barX + 18, 181);
  const Area area = down       ? Area::ScrollDown
                    : up       ? Area::ScrollUp
                    : cancel   ? Area::CancelButton
                    : ok       ? Area::OkButton
                    : closeBox ? Area::CloseBox
                               : Area::None;
  return {area, !stays};
}

FileSelector::Cursor FileSelector::Move(const List& list, Cursor c, uint8_t key) {
  using namespace action;
  switch (key) {
    case kDown:
      if (c.index < list.count) {
        ++c.index;
        if (c.row < kRows) ++c.row;
      }
      break;
    case kUp:
      if (c.index > 1) {
        --c.index;
        if (c.row > 1) --c.row;
      }
      break;
    case kHome: c = {1, 1}; break;
    case kEnd: c = {std::min<int>(kRows, list.count), list.count}; break;
    default: break;
  }
  return c;
}

// A confirmed file list takes the highlighted name into the name field; left for
// another area, it is drawn from its start again.
uint8_t FileSelector::LeaveFileList(List& list, Cursor cursor, uint8_t action) {
  using namespace action;
  if (action == kConfirm) {
    p_.FileName = list.Entry(cursor.index);
    p_.MouseHide();
    ClearListArea(list);
    ClearNameField();
    DrawList(list, cursor.Top());
    p_.WriteField(X(102), Y(40), p_.FileName, kBlack, kWhite);
    p_.MouseShow();
  } else if (action == kLeftFileList || action == kDirList || action == kNameField) {
    p_.MouseHide();
    ResetList(list);
    DrawList(list, 1);
    p_.MouseShow();
  }
  return action;
}

// Leaving the directory list goes on with the dialog; only its cancel codes end it.
uint8_t FileSelector::LeaveDirList(List& list, Cursor cursor, uint8_t action, bool okClicked) {
  using namespace action;
  if (action == kCancel) {
    action = kNone;
  } else if (action == kCancelInDirList) {
    action = kCancel;
  }
  p_.MouseHide();
  ResetList(list);
  DrawList(list, cursor.Top());
  p_.MouseShow();
  // The press on "OK" that left the list does not confirm as well: the next one does.
  if (okClicked) WaitRelease();
  return action;
}

void FileSelector::EnterHighlighted(int index) {
  p_.EnterEntry(std::string(dirs_.Entry(index)));
  p_.MouseHide();
  ClearListArea(dirs_);
  ClearNameField();
  ReadLists();
  ResetList(files_);
  ResetList(dirs_);
  ClearListArea(files_);
  ClearNameField();
  DrawList(files_, 1);
  DrawList(dirs_, 1);
  p_.WriteField(X(102), Y(40), p_.FileName, kBlack, kWhite);
  WritePath();
  key_ = action::kNone;
  p_.MouseShow();
}

}  // namespace krox
