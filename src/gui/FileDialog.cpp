// SPDX-License-Identifier: GPL-2.0-or-later
// The file selector dialog: its start, the main loop that passes the player between
// the name field, the file list and the directory list, and FileExists.
#include <algorithm>
#include <tuple>

#include "gui/FileSelector.h"

namespace krox {

namespace {
constexpr int kBitmapFont = 0, kHorizontal = 0, kSolidFill = 1;
constexpr int kWidth = 360, kHeight = 190;
constexpr int kNameMaxLen = 21;

// The path right of the 13-character path label has room for 29 characters, up to the buttons'
// right edge. Entering subdirectories can make it longer: then it shows its last 28
// characters after a "«" (character 174) that marks the cut, and never reaches the frame.
constexpr size_t kPathRoom = 29;
constexpr char kCutMark = '\xAE';
std::string ShownPath(const std::string& path) {
  if (path.size() <= kPathRoom) return path;
  return kCutMark + path.substr(path.size() - (kPathRoom - 1));
}
}  // namespace

FileSelector::FileSelector(Program& program, Window& dlg)
    : p_(program),
      dlg_(dlg),
      files_{kFileListLayout, program.FileList, program.FileCount},
      dirs_{kDirListLayout, program.DirList, program.DirCount} {}

void FileSelector::Fill(int colour, int x1, int y1, int x2, int y2) {
  p_.setfillstyle(kSolidFill, colour);
  p_.bar(X(x1), Y(y1), X(x2), Y(y2));
}

void FileSelector::ClearNameField() { White(100, 36, 299, 50); }

// The path field is cleared over its whole room (not only over the room of the
// longest path a dialog starts with), so no end of a longer path stays behind.
void FileSelector::WritePath() {
  White(115, 56, 349, 72);
  p_.WriteField(X(117), Y(60), ShownPath(p_.Drive + p_.Dir), kBlack, kWhite);
}

void FileSelector::DrawLayout() {
  const GameTexts& texts = p_.Texts;
  p_.outtextxy(X(14), Y(40), texts.selectorNameLabel + p_.FileName);
  p_.outtextxy(X(14), Y(42), texts.selectorNameUnderline);
  p_.outtextxy(X(14), Y(60), texts.selectorPathLabel + ShownPath(p_.Drive + p_.Dir));
  p_.rectangle(X(99), Y(35), X(300), Y(51));
  p_.outtextxy(X(14), Y(80), texts.selectorListLabels);
  p_.outtextxy(X(14), Y(82), texts.selectorListUnderlines);
  p_.rectangle(X(14), Y(94), X(133), Y(182));
  p_.rectangle(X(135), Y(94), X(254), Y(182));
  for (const auto& [box, label, isDefault] :
       {std::tuple{kOkButton, texts.okButton, true},
        std::tuple{kCancelButton, texts.cancelButtonWide, false}}) {
    p_.DrawButton(X(box.x1), Y(box.y1), X(box.x2), Y(box.y2), label, isDefault);
  }
}

uint8_t FileSelector::PollAction() {
  using namespace action;
  const uint8_t key = p_.PollKey();
  const GameTexts& texts = p_.Texts;
  if (key == texts.selectorNameKey.code) return kNameField;
  if (key == texts.selectorFileListKey.code) return kFileList;
  if (key == texts.selectorDirListKey.code) return kDirList;
  // Another language's area keys are plain keys here.
  if (key == kNameField || key == kFileList || key == kDirList) return kNone;
  return key;
}

uint8_t FileSelector::Run() {
  using namespace action;
  p_.settextstyle(kBitmapFont, kHorizontal, 1);
  p_.setcolor(kBlack);
  p_.MouseHide();
  DrawLayout();
  p_.ReadFiles(p_.Drive + p_.Dir + p_.FileName);
  DrawList(files_, 1);
  p_.ReadDirs(p_.Drive + p_.Dir);
  DrawList(dirs_, 1);
  for (List* list : {&files_, &dirs_}) {
    list->w = kNoBar;
    if (list->count > kRows) {
      DrawScrollBar(*list);
      list->w = 0;
    }
  }
  key_ = kNone;
  p_.MouseShow();

  do {
    // An area chosen while leaving a list is kept for this pass.
    if (key_ != kNameField && key_ != kFileList) key_ = PollAction();
    if (LeftButton()) {
      if (In(14, 94, 133, 182)) key_ = kFileList;
      if (In(135, 94, 254, 182)) key_ = kDirList;
      if (dlg_.CloseBoxHit()) key_ = kCancel;
      if (In(kOkButton)) key_ = kConfirm;
      if (In(kCancelButton)) key_ = kCancel;
    }
    if (key_ == kNameField || (LeftButton() && In(99, 35, 300, 50))) NameField();
    if (key_ == kFileList) key_ = p_.FileCount > 0 ? WorkList(files_, false) : kNone;
    if (key_ == kDirList && p_.DirCount > 0) key_ = WorkList(dirs_, true);
    // A pattern cannot be confirmed.
    if (key_ == kConfirm && Program::HasWildcard(p_.FileName)) key_ = kNone;
  } while (key_ != kConfirm && key_ != kCancel);
  return key_;
}

void FileSelector::NameField() {
  p_.MouseHide();
  ClearNameField();
  p_.MouseShow();
  const std::string typed =
      p_.EditFileName(X(102), Y(40), kNameMaxLen, kBlack, dlg_.ClientColour, p_.FileName);
  if (!Program::HasWildcard(typed) && p_.FileExists(typed)) {
    // The typed name is returned exactly as typed.
    p_.FileName = typed;
    p_.Drive.clear();
    p_.Dir.clear();
    key_ = action::kConfirm;
    return;
  }
  // A plain name that does not exist changes nothing; the field keeps showing it.
  if (Program::HasWildcard(typed)) p_.ApplyPattern(typed);
  ReadLists();
  p_.MouseHide();
  // With W = 19 the clearing reaches the box's inner edge and takes away a scroll bar
  // that the new list no longer needs.
  for (List* list : {&files_, &dirs_}) {
    list->w = kNoBar + 1;
    if (list->count > kRows) {
      DrawScrollBar(*list);
      list->w = 0;
    }
  }
  ClearListArea(files_);
  ClearListArea(dirs_);
  for (List* list : {&files_, &dirs_}) {
    if (list->w == kNoBar + 1) list->w = kNoBar;
  }
  DrawList(files_, 1);
  DrawList(dirs_, 1);
  WritePath();
  p_.MouseShow();
  key_ = action::kNone;
}

void FileSelector::ReadLists() {
  p_.ReadFiles(p_.Drive + p_.Dir + p_.FileName);
  p_.ReadDirs(p_.Drive + p_.Dir);
}

void Program::FileDialog(std::string drive, std::string dir, std::string& fileName, Window& dlg) {
  FindDrives();
  Drive = std::move(drive);
  Dir = std::move(dir);
  FileName = fileName;
  // Dir is taken whole, however long: cut short it would name another directory, or
  // none. A long path is shown by its end (WritePath).
  // The directory part of a drive's root comes as "\" from the callers; the drive
  // part already ends in the root's backslash, and a doubled one names nothing.
  if (!Drive.empty()) Dir.erase(0, std::min(Dir.size(), Dir.find_first_not_of('\\')));
  dlg.X2 = static_cast<int16_t>(dlg.X1 + kWidth);
  dlg.Y2 = static_cast<int16_t>(dlg.Y1 + kHeight);
  dlg.Window::Open();
  const uint8_t outcome = FileSelector(*this, dlg).Run();
  if (outcome == action::kCancel) {
    Drive.clear();
    Dir.clear();
    FileName.clear();
  } else {
    // A typed existing name has no drive and directory: it stays as typed.
    FileName = Drive + Dir + FileName;
  }
  dlg.Window::Close();
  fileName = FileName;
}

bool Program::FileExists(std::string_view name) {
  SearchRec rec;
  if (dos().FindFirst(name, attr::kAnyFile, rec) != io::kOk) return false;
  return (rec.attr & (attr::kDirectory | attr::kVolumeLabel)) == 0;
}

}  // namespace krox
