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
  const ListLayout& at = list.at;
  int row = 1, prevRow = 1, index = 1, prevIndex = 1;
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
      if (In(at.boxLeft + 1, 95, at.rowRight, 181)) {
        const int r = std::clamp((p_.MouseY() - Y(95)) / kRowHeight + 1, 1, kRows);
        // A row below the last entry takes no click.
        if (index - prevRow + r <= list.count) {
          row = r;
          index = index - prevRow + r;
          WaitRelease();
          p_.Delay(kRepeatMs);
          if (LeftButton()) key_ = kConfirm;  // pressed again: a double click
          WaitRelease();
        }
      }
      if (!In(at.boxLeft + 1, 99, at.stayRight, 178)) key_ = isDirList ? kCancel : kLeftFileList;
      if (dlg_.CloseBoxHit()) key_ = isDirList ? kCancelInDirList : kCancel;
      if (In(259, 94, 349, 108)) {
        // In the directory list "OK" only leaves the list.
        key_ = isDirList ? kCancel : kConfirm;
        okClicked = isDirList;
      }
      if (In(259, 115, 349, 129)) key_ = isDirList ? kCancelInDirList : kCancel;
      // While a scroll button is held the list moves one entry every 99 ms: the
      // redraw below drops the click-outside code that the press set first.
      if (In(at.barX + 1, 95, at.barX + 18, 109)) {
        if (index > 1) {
          --index;
          if (row > 1) --row;
          p_.Delay(kRepeatMs);
        } else {
          key_ = kNone;
        }
      }
      if (In(at.barX + 1, 167, at.barX + 18, 181)) {
        if (index < list.count) {
          ++index;
          if (row < kRows) ++row;
          p_.Delay(kRepeatMs);
        } else {
          key_ = kNone;
        }
      }
    }
    switch (key_) {
      case kDown:
        if (index < list.count) {
          ++index;
          if (row < kRows) ++row;
        }
        break;
      case kUp:
        if (index > 1) {
          --index;
          if (row > 1) --row;
        }
        break;
      case kHome: index = row = prevRow = 1; break;
      case kEnd:
        index = list.count;
        row = prevRow = std::min<int>(kRows, list.count);
        break;
      default: break;
    }
    if (index != prevIndex || entered) {
      p_.MouseHide();
      if (row == prevRow) {  // the list scrolled
        ClearListArea(list);
        DrawList(list, index - row + 1);
      } else {
        PlainRow(list, prevRow, prevIndex);
      }
      HighlightRow(list, row, index);
      // A double click on a row not yet highlighted only moves the highlight there.
      key_ = kNone;
      prevRow = row;
      prevIndex = index;
      entered = false;
      p_.MouseShow();
    }
    if (isDirList && key_ == kConfirm) {
      EnterHighlighted(index);
      entered = true;
      index = row = prevRow = 1;
      // Only when the directory cannot be read at all and no drive is left to show.
      if (list.count == 0) key_ = kCancel;
    }
    if (LeavesList(key_, isDirList)) break;
  }

  if (!isDirList) {
    if (key_ == kConfirm) {
      p_.FileName = list.Entry(index);
      p_.MouseHide();
      ClearListArea(list);
      ClearNameField();
      DrawList(list, index - row + 1);
      p_.WriteField(X(102), Y(40), p_.FileName, kBlack, kWhite);
      p_.MouseShow();
    } else if (key_ == kLeftFileList || key_ == kDirList || key_ == kNameField) {
      p_.MouseHide();
      ResetList(list);
      DrawList(list, 1);
      p_.MouseShow();
    }
    return key_;
  }
  // Leaving the directory list goes on with the dialog; only its cancel codes end it.
  if (key_ == kCancel) {
    key_ = kNone;
  } else if (key_ == kCancelInDirList) {
    key_ = kCancel;
  }
  p_.MouseHide();
  ResetList(list);
  DrawList(list, index - row + 1);
  p_.MouseShow();
  // The press on "OK" that left the list does not confirm as well: the next one does.
  if (okClicked) WaitRelease();
  return key_;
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
