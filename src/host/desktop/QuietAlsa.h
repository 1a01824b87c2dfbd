// SPDX-License-Identifier: GPL-2.0-or-later
// ALSA's library writes its own lines to standard error when it finds no sound card
// (eight of them for a machine without one); krox says it in one line instead.
#pragma once

namespace krox::desktop {

// Sends ALSA's error lines nowhere, if the library is there (SDL loads it itself).
void QuietAlsaErrors();

}  // namespace krox::desktop
