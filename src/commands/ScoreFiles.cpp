// SPDX-License-Identifier: GPL-2.0-or-later
// The score file commands: open another score file, start a new one (asking before
// a name of an existing file is taken). The table they replace is saved first
// when it holds new results.
#include "commands/Dialogs.h"

namespace krox {

namespace {
const std::string kScorePattern = "*.TOP";
constexpr int kNameLength = 20;
constexpr size_t kMaxCurrentDir = 80;

}  // namespace

void Program::SelectorStart(std::string& drive, std::string& dir) {
  std::string current = dos().CurrentDirectory();
  if (current.size() > kMaxCurrentDir) current.resize(kMaxCurrentDir);
  drive = current.substr(0, std::min<size_t>(3, current.size()));
  dir = (current.size() > 3 ? current.substr(3) : std::string()) + "\\";  // a root: "\"
}

void Program::OpenScoreFile() {
  std::string drive, dir;
  SelectorStart(drive, dir);
  // The file selector sizes the window itself.
  dialog::InitDialog(*this, 100, 100, 460, 290, Texts.chooseScoreFileTitle);
  std::string name = kScorePattern;
  FileDialog(drive, dir, name, window);
  if (!name.empty()) {
    // A trial read first: a file that cannot give ten whole records changes nothing.
    std::array<TopTenEntry, 10> table{};
    if (!ReadTopTenFile(name, table)) {
      ReadErrorDialog();
    } else {
      SaveTopTenBeforeSwitch();
      // Read again after the save: the chosen file may be the one just written.
      uint16_t result = io::kOk;
      auto bytes = ReadScoreFileBytes(name, result);
      if (bytes && bytes->size() >= kScoreFileBytes && ReadTopTenFile(name, table)) {
        ScoreFileName = name;  // the whole path, so that quitting writes the chosen file
        TopTen = table;
        TopTenFromFile(std::move(bytes));
      } else {
        ReadErrorDialog();
      }
    }
  }
  DrawTopTen();  // on every way out, also after a cancel or an error
}

void Program::NewScoreFile() {
  using namespace dialog;
  InitDialog(*this, 100, 100, 460, 156, Texts.newScoreFileTitle);
  window.Open();
  setcolor(kBlack);  // in the small font that Window::Open leaves set
  outtextxy(120, 130, Texts.newFileNamePrompt);
  std::string name = EditFileName(265, 130, kNameLength, kBlack, kWhite, "");
  if (name.size() > kNameLength) name.resize(kNameLength);
  window.Close();
  if (name.empty()) return;  // Esc: nothing changes, nothing is redrawn

  if (FileExists(name)) {
    InitDialog(*this, 100, 100, 460, 200, Texts.fileExistsTitle);
    window.Open();
    setcolor(kBlack);
    outtextxy(120, 140, Texts.fileExistsBefore + name + Texts.fileExistsAfter);
    DrawButton(120, 170, 270, 186, Texts.overwriteButton, false);
    DrawButton(290, 170, 440, 186, Texts.cancelButtonWide, true);
    WaitButtonsReleased(*this);
    bool overwrite = false;
    for (;;) {
      const uint8_t key = PollKey();
      if (key == Texts.overwriteKeys[0].code || key == Texts.overwriteKeys[1].code ||
          LeftClickIn(*this, 120, 170, 270, 186)) {
        overwrite = true;
        break;
      }
      // Enter cancels: the cancel button is the default one.
      if (key == kEnter || key == kEsc || UpperCase(key) == Texts.cancelKey.code ||
          LeftClickIn(*this, 290, 170, 440, 186) || (MouseButtons() == 1 && window.CloseBoxHit())) {
        break;
      }
    }
    if (overwrite) {
      PressButton(120, 170, 270, 186);
    } else {
      PressButton(291, 171, 439, 185);
    }
    window.Close();
    if (!overwrite) return;
  }
  SaveTopTenBeforeSwitch();
  ScoreFileName = name;
  SetDefaultTopTen();
  // The new table replaces whatever the file holds now, unless another program
  // writes it meanwhile.
  uint16_t result = io::kOk;
  TopTenFromFile(ReadScoreFileBytes(name, result));
  DrawTopTen();
}

void Program::SaveTopTenBeforeSwitch() {
  using namespace dialog;
  if (!HasUnsavedResults()) return;  // nothing would be lost
  for (uint16_t result; (result = SaveTopTen()) != io::kOk;) {
    WaitButtonsReleased(*this);
    const IoChoice choice = IoErrorDialog(static_cast<int16_t>(result), kScoreFileShownName);
    MouseShow();
    if (choice == IoChoice::Abort) return;
  }
}

}  // namespace krox
