// SPDX-License-Identifier: GPL-2.0-or-later
// The quit command: the confirmation dialog, then the top ten saved (with Retry and
// Abort when the file cannot be created) and the way out through ShutDown.
#include "commands/Dialogs.h"

namespace krox {

void Program::QuitCommand() {
  using namespace dialog;
  MouseHide();
  uint8_t key = kNoKey;
  InitDialog(*this, 200, 120, 440, 230, Texts.quitTitle);
  window.Open();
  setcolor(kBlack);
  settextstyle(kBitmapFont, kHorizontal, kBitmapSize);
  for (int line = 0; line < 3; ++line) outtextxy(220, 152 + 13 * line, Texts.quitQuestion[line]);
  DrawButton(220, 200, 305, 214, Texts.quitButton, true);
  DrawButton(335, 200, 420, 214, Texts.cancelButton, false);
  MouseShow();

  for (;;) {
    if (LeftClickIn(*this, 220, 200, 305, 214) || key == kEnter ||
        UpperCase(key) == Texts.quitKey.code)
      break;
    // Alt-X cancels here, so Alt-X pressed twice leaves the program running.
    if (LeftClickIn(*this, 335, 200, 420, 214) || LeftClickIn(*this, 205, 125, 225, 139) ||
        key == kAltX || key == kEsc || UpperCase(key) == Texts.cancelKey.code) {
      PressButton(335, 200, 420, 214);
      MouseHide();
      window.Close();
      MouseShow();
      return;
    }
    if (KeyPressed()) key = ReadKey();
  }
  PressButton(221, 201, 304, 213);
  MouseHide();  // hidden from here to the end, but for an error dialog
  window.Close();

  // The top ten is written on every confirmed quit, changed or not. Every failure
  // (the creation, a write on a full disk, the close) offers Retry and Abort, and the
  // old file stays as it was; after Abort the person at the host learns what is lost.
  for (uint16_t result; (result = SaveTopTen()) != io::kOk;) {
    WaitButtonsReleased(*this);
    if (IoErrorDialog(static_cast<int16_t>(result), kScoreFileShownName) == IoChoice::Abort) {
      const std::string lost = UnsavedResults();
      HostErrorLine("krox: " + ScoreSaveFailure(result) + "; " +
                    (lost.empty() ? "it held no new results" : "lost with it: " + lost));
      break;
    }
  }
  ShutDown();
}

}  // namespace krox
