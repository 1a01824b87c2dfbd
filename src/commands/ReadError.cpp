// SPDX-License-Identifier: GPL-2.0-or-later
// The dialog for a chosen file that cannot be read.
#include "commands/Dialogs.h"

namespace krox {

void Program::ReadErrorDialog() {
  using namespace dialog;
  InitDialog(*this, 170, 100, 470, 150, Texts.errorTitle);
  window.Open();
  setcolor(kBlack);  // in the small font that Window::Open leaves set
  outtextxy(190, 121, Texts.readErrorMessage);
  DrawButton(225, 132, 315, 146, Texts.okButton, true);
  // Only Enter, the OK button and the close box end it; Esc and other keys are ignored.
  while (PollKey() != kEnter && !LeftClickIn(*this, 225, 132, 315, 146) &&
         !(MouseButtons() == 1 && window.CloseBoxHit())) {
  }
  PressButton(226, 133, 314, 145);
  window.Close();
}

}  // namespace krox
