// SPDX-License-Identifier: GPL-2.0-or-later
// The port's English texts. Lines of the keys page hold at most 36 characters.
#include "host/page/PortTexts.h"

namespace krox::page {

// Supplies the English column of the port's wording as one constant PortTexts object, filled once
// at program start and only read afterwards. Other code does not name it directly but gets it
// through PortTextsOf, which repeats this extern declaration in the file that holds the German
// table. The declaration has to stand before the definition: a namespace-scope const is otherwise
// private to its file, and the link would fail.
extern const PortTexts kPortTextsEnglish;
// The initializers must follow the order of the fields in PortTexts. A field left out still
// compiles and stays empty. Placeholders must keep their number, order and type in both languages;
// "%%" prints one percent sign, so volumeIs with 70 gives "Volume 70 %".
const PortTexts kPortTextsEnglish{
    .title = "Krox",
    .resume = "Continue",
    .screenshot = "Screenshot",
    .fullscreen = "Fullscreen",
    .scaling = "Scaling",
    .volume = "Volume",
    .mute = "Mute",
    .language = "Language",
    .startScreen = "Start screen",
    .keys = "Keys and gestures",
    .quit = "Quit",
    .on = "on",
    .off = "off",
    .sharp = "sharp",
    .nearest = "nearest",
    .languageName = "English",
    .nextStart = "from the next start",
    .keysTitle = "Keys and gestures",
    .desktopKeys = {"F12          this menu", "PrintScreen, Shift+F12  screenshot",
                    "Pause        pause, any key goes on", "Ctrl+Alt+Up/Down  volume",
                    "Ctrl+Alt+M   mute", "F11, Alt+Enter  fullscreen"},
    .touchKeys = {"Swipe        jump one cell", "Long swipe   jump two cells",
                  "Two fingers  jump two cells", "Tap          click", "Menu button  this menu"},
    .padKeys = {"Pad: Back+Start  this menu"},
    .keysBack = "Any key or tap: back",
    .replays = "Replays",
    .replaysTitle = "Kept replays",
    .replaysNone = "No replay kept yet",
    .replaysHelp = "Enter: watch  Del: delete  Esc: back",
    .replayRow = "%s  level %d  %d points",
    .replayTopTen = "  top ten",
    .replayWatching = "The replay plays in a window of its own",
    .replayFailed = "The replay cannot be shown: %s",
    .paused = "Paused - any key goes on",
    .pausedPage = "Paused",
    .goingOn = "Going on",
    .volumeIs = "Volume %d %%",
    .muted = "Sound off",
    .shotSaved = "Screenshot: %s",
    .shotFailed = "Screenshot not saved: %s",
    .settingsFailed = "Settings not saved: %s",
    .replaySpeed = "Replay speed %sx",
    .resumed = "Resumed: the game left at %s goes on",
};

}  // namespace krox::page
