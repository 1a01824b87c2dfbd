// SPDX-License-Identifier: GPL-2.0-or-later
// The port menu's model: its keys, a mouse's clicks and a finger's taps with a finger's
// error on a phone, its texts fitting its frame in both languages, and the overlay
// laid over the page without touching the page's own pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/page/HostMessage.h"
#include "host/page/Overlay.h"
#include "host/page/PortMenu.h"
#include "platform/CodePage437.h"

namespace krox::page {
namespace {

using Row = PortMenu::Row;

// Sets nextLanguage along with language, so the state starts with no language change waiting;
// every other field keeps its default. The tests below rely on those defaults: sound and scaling
// on, replays off.
PortState Desktop(Language language = Language::English) {
  PortState s;
  s.language = s.nextLanguage = language;
  return s;
}

// Differs from Desktop only in the touch flag, so a test that runs both states compares the two
// layouts of the same menu.
PortState Phone(Language language = Language::English) {
  PortState s = Desktop(language);
  s.touch = true;
  return s;
}

// What activating each row answers.
PortAction ActionOf(Row row) {
  // There is no default case, so a compiler that checks enum switches can point out a new Row that
  // has no answer here. The return after the switch serves only a value outside the enum.
  switch (row) {
    case Row::Resume: return PortAction::Close;
    case Row::Replays: return PortAction::ListReplays;
    case Row::Screenshot: return PortAction::Screenshot;
    case Row::Fullscreen: return PortAction::ToggleFullscreen;
    case Row::Scaling: return PortAction::ToggleScaling;
    // Activating the volume row counts as one step up; stepping down needs Left, as the key test
    // below shows.
    case Row::Volume: return PortAction::VolumeUp;
    case Row::Mute: return PortAction::ToggleMute;
    case Row::Language: return PortAction::ToggleLanguage;
    case Row::StartScreen: return PortAction::ToggleStartScreen;
    case Row::Keys: return PortAction::None;  // the keys page opens
    case Row::Quit: return PortAction::Quit;
  }
  return PortAction::None;
}

TEST(PortMenu, KeysMoveAroundAndActivateEachRow) {
  PortMenu menu;
  menu.Open(Desktop());
  const size_t n = menu.rows().size();
  // Row has eleven values. Replays is listed only when the state's replays flag is set, which
  // Desktop leaves off, so ten remain.
  ASSERT_EQ(n, 10u);
  EXPECT_EQ(menu.Key(MenuKey::Up), PortAction::None);
  EXPECT_EQ(menu.rows()[menu.selected()], Row::Quit) << "Up from the first row wraps to Quit";
  EXPECT_EQ(menu.Key(MenuKey::Down), PortAction::None);
  // Down from the last row wraps too: selection goes from 9 back to 0.
  EXPECT_EQ(menu.selected(), 0u);
  for (size_t i = 0; i < n; ++i) {
    // Open puts the selection back on the first row and leaves a keys page opened by the round
    // before. Without it the i Down presses would not end on row i.
    menu.Open(Desktop());
    for (size_t k = 0; k < i; ++k) menu.Key(MenuKey::Down);
    EXPECT_EQ(menu.Key(MenuKey::Activate), ActionOf(menu.rows()[i])) << "row " << i;
  }
  menu.Open(Desktop());
  while (menu.rows()[menu.selected()] != Row::Volume) menu.Key(MenuKey::Down);
  // Volume is the one row where Left and Right give different answers; on Mute, Right gives the
  // same toggle as Activate.
  EXPECT_EQ(menu.Key(MenuKey::Left), PortAction::VolumeDown);
  EXPECT_EQ(menu.Key(MenuKey::Right), PortAction::VolumeUp);
  // Left and Right switch what a row switches, and leave the other rows alone.
  menu.Key(MenuKey::Down);
  EXPECT_EQ(menu.Key(MenuKey::Right), PortAction::ToggleMute);
  menu.Key(MenuKey::Down);
  menu.Key(MenuKey::Down);
  menu.Key(MenuKey::Down);
  EXPECT_EQ(menu.rows()[menu.selected()], Row::Keys);
  EXPECT_EQ(menu.Key(MenuKey::Left), PortAction::None);
  EXPECT_FALSE(menu.keysPage());
  menu.Key(MenuKey::Down);
  EXPECT_EQ(menu.Key(MenuKey::Right), PortAction::None) << "no quit by a sideways key";
  EXPECT_EQ(menu.Key(MenuKey::Close), PortAction::Close);
}

TEST(PortMenu, TheKeysPageOpensAndAnyKeyOrTapLeavesIt) {
  PortMenu menu;
  menu.Open(Desktop());
  while (menu.rows()[menu.selected()] != Row::Keys) menu.Key(MenuKey::Down);
  menu.Key(MenuKey::Activate);
  EXPECT_TRUE(menu.keysPage());
  EXPECT_EQ(menu.Key(MenuKey::Activate), PortAction::None);
  EXPECT_FALSE(menu.keysPage());
  // Leaving the keys page keeps the Keys row selected, so a single Activate opens it again.
  menu.Key(MenuKey::Activate);
  // A tap in the page's corner is used up by leaving the keys page. It must not also count as a
  // click on the menu, which therefore stays open.
  EXPECT_EQ(menu.Click(0, 0), PortAction::None);
  EXPECT_FALSE(menu.keysPage());
  EXPECT_TRUE(menu.open());
}

TEST(PortMenu, RowsWithoutSoundOrScalingAreLeftOut) {
  PortMenu menu;
  PortState s = Desktop();
  s.hasSound = false;
  s.canScale = false;
  menu.Open(s);
  for (Row r : menu.rows()) EXPECT_TRUE(r != Row::Volume && r != Row::Mute && r != Row::Scaling);
  // Ten desktop rows less Volume, Mute and Scaling. hasSound removes two of them, canScale one.
  EXPECT_EQ(menu.rows().size(), 7u);
}

TEST(PortMenu, AMouseClickTakesTheRowUnderItAndOutsideCloses) {
  PortMenu menu;
  menu.Open(Desktop());
  for (size_t i = 0; i < menu.rows().size(); ++i) {
    menu.Open(Desktop());
    const Span r = menu.RowBox(i);
    // Spans leave out x1 and y1, so y1 - 1 is the row's last line: this catches rows whose hit
    // area ends too early. Near the right end the volume row is expected to answer VolumeUp.
    EXPECT_EQ(menu.Click(r.x1 - 20, r.y1 - 1), ActionOf(menu.rows()[i])) << "row " << i;
  }
  menu.Open(Desktop());
  const Span box = menu.Box();
  EXPECT_EQ(menu.Click(box.x0 + 20, box.y0 + 8), PortAction::None) << "the title bar";
  EXPECT_EQ(menu.Click(box.x0 - 1, box.y0 + 40), PortAction::Close) << "beside the menu";
  // Point only moves the selection and returns no action to check; activating still takes a click
  // or a key.
  menu.Point(menu.RowBox(3).x0 + 5, menu.RowBox(3).y0 + 2);
  EXPECT_EQ(menu.selected(), 3u) << "the pointer chooses the row under it";
}

// A phone of 390 CSS pixels across shows the page 390 x 292.5 CSS pixels large; a CSS
// pixel is 1/96 inch. A finger lands up to 3.5 mm (half a 7 mm finger) beside the
// middle it aims at, in any direction.
TEST(PortMenu, AFingerWithItsErrorHitsEveryTileOnAPhone) {
  // 3.5 mm are about 13.2 CSS pixels. The page is scaled differently along its two axes, so that
  // becomes about 21.7 page pixels across but only 15.8 down. A tile must therefore reach that far
  // from its middle on each side, which makes it roughly 32 lines high or more.
  constexpr double kCssPerMm = 96 / 25.4;
  constexpr double kPagePerCssX = 640 / 390.0, kPagePerCssY = 350 / 292.5;
  constexpr double kErrorMm = 3.5;
  for (Language language : {Language::German, Language::English}) {
    PortMenu menu;
    menu.Open(Phone(language));
    for (size_t i = 0; i < menu.rows().size(); ++i) {
      menu.Open(Phone(language));  // the keys page of the tile before is left
      const Span r = menu.RowBox(i);
      const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
      for (int direction = 0; direction < 8; ++direction) {
        // Steps of 45 degrees; y grows downwards on the page, so direction 2 is a finger landing
        // too low.
        const double angle = direction * M_PI / 4;
        const int x = static_cast<int>(
            std::lround(cx + std::cos(angle) * kErrorMm * kCssPerMm * kPagePerCssX));
        const int y = static_cast<int>(
            std::lround(cy + std::sin(angle) * kErrorMm * kCssPerMm * kPagePerCssY));
        // Each tap starts from a fresh menu, so neither a page opened nor a row selected by the
        // previous tap can affect the result.
        menu.Open(Phone(language));
        const PortAction a = menu.Click(x, y);
        EXPECT_EQ(menu.selected(), i) << "tile " << i << ", finger off towards " << direction * 45;
        // For the volume tile only the selection is checked, not which way the tap turns the
        // volume.
        if (menu.rows()[i] != Row::Volume) {
          EXPECT_EQ(a, ActionOf(menu.rows()[i]));
        }
      }
    }
  }
}

TEST(PortMenu, EveryTextFitsItsFrameInBothLanguages) {
  for (Language language : {Language::German, Language::English}) {
    for (const PortState& s : {Desktop(language), Phone(language)}) {
      PortMenu menu;
      menu.Open(s);
      const Span box = menu.Box();
      EXPECT_LE(box.y1, Video::kHeight);
      Overlay o;
      menu.Draw(o);
      // The overlay is new, so its bounds hold just what this Draw painted. A text running past
      // the frame would widen them beyond the box.
      EXPECT_EQ(o.bounds().x0, box.x0);
      EXPECT_EQ(o.bounds().x1, box.x1) << "nothing drawn beyond the frame";
      EXPECT_EQ(o.bounds().y1, box.y1);
      // The keys page too.
      while (menu.rows()[menu.selected()] != Row::Keys) menu.Key(MenuKey::Down);
      menu.Key(MenuKey::Activate);
      Overlay keys;
      menu.Draw(keys);
      EXPECT_GE(keys.bounds().x0, 0);
      EXPECT_LE(keys.bounds().x1, Video::kWidth);
      // Box is asked again because the keys page is now open; the box saved above belongs to the
      // list of rows.
      EXPECT_EQ(keys.bounds().x1, menu.Box().x1);
    }
    // Every text is in code page 437 (the 8 x 8 font has nothing else).
    const PortTexts& t = PortTextsOf(language);
    for (const std::string* text : {&t.resume, &t.screenshot, &t.volume, &t.nextStart, &t.paused,
                                    &t.goingOn, &t.keysBack, &t.shotSaved}) {
      EXPECT_TRUE(Utf8ToCp437(*text).has_value()) << *text;
    }
    for (const auto* lines : {&t.desktopKeys, &t.touchKeys, &t.padKeys})
      for (const std::string& line : *lines) {
        EXPECT_TRUE(Utf8ToCp437(line).has_value()) << line;
        // Measured after conversion, where one byte is one 8-pixel glyph, so 36 of them take 288
        // pixels. In UTF-8 an umlaut would count twice.
        EXPECT_LE(Utf8ToCp437(line)->size(), 36u) << line;
      }
  }
}

TEST(PortMenu, TheReplaysPageListsWatchesDeletesAndFitsItsFrame) {
  for (Language language : {Language::German, Language::English}) {
    PortMenu menu;
    PortState s = Desktop(language);
    s.replays = true;
    menu.Open(s);
    ASSERT_EQ(menu.rows()[1], Row::Replays);
    menu.Key(MenuKey::Down);
    // The menu opens its page at once and asks the host for the list, which arrives later through
    // SetReplays. Until then the page is empty and Activate must answer None.
    EXPECT_EQ(menu.Key(MenuKey::Activate), PortAction::ListReplays);
    EXPECT_TRUE(menu.replaysPage());
    EXPECT_EQ(menu.Key(MenuKey::Activate), PortAction::None) << "nothing kept, nothing to watch";
    menu.SetReplays(
        {"2027-01-04 09:11  level 3  125 points  top ten", "2027-01-03 10:00  level 1  5 points"});
    EXPECT_EQ(menu.Key(MenuKey::Down), PortAction::None);
    EXPECT_EQ(menu.replayChosen(), 1u);
    EXPECT_EQ(menu.Key(MenuKey::Delete), PortAction::DeleteReplay);
    EXPECT_EQ(menu.Key(MenuKey::Activate), PortAction::WatchReplay);
    Overlay o;
    menu.Draw(o);
    EXPECT_EQ(o.bounds().x1, menu.Box().x1) << "nothing drawn beyond the frame";
    // While this page is open, RowBox gives the lines of the replay list, so index 0 is the first
    // replay and not Resume.
    const Span first = menu.RowBox(0);
    EXPECT_EQ(menu.Click(first.x0 + 10, first.y0 + 3), PortAction::WatchReplay);
    EXPECT_EQ(menu.replayChosen(), 0u);
    EXPECT_EQ(menu.Key(MenuKey::Close), PortAction::None);
    EXPECT_FALSE(menu.replaysPage()) << "Esc goes back to the menu";
    EXPECT_TRUE(menu.open());
  }
}

TEST(OverlaidPage, ThePageItselfWhileNothingShowsAndItsPixelsBackAfter) {
  std::vector<uint32_t> page(static_cast<size_t>(Video::kWidth) * Video::kHeight, 0xFF112233);
  OverlaidPage overlaid(PageImage::Format::kArgb);
  Overlay overlay;
  std::vector<Span> changed;
  // With an empty overlay Compose hands back the caller's pointer; otherwise it returns a buffer
  // of its own. Callers must use the returned pointer each time.
  EXPECT_EQ(overlaid.Compose(page.data(), overlay, changed), page.data()) << "no copy";
  EXPECT_TRUE(changed.empty());

  overlay.Fill(10, 20, 30, 40, 0xFFFFFF);
  const uint32_t* shown = overlaid.Compose(page.data(), overlay, changed);
  ASSERT_NE(shown, page.data());
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(shown[25 * Video::kWidth + 15], 0xFFFFFFFFu);
  EXPECT_EQ(shown[25 * Video::kWidth + 35], 0xFF112233u);
  EXPECT_EQ(page[25 * Video::kWidth + 15], 0xFF112233u) << "the page's own pixels stay";

  // The page changes under the overlay: the overlay stays on top.
  changed.assign(1, Span{0, 0, Video::kWidth, Video::kHeight});
  page.assign(page.size(), 0xFF445566);
  shown = overlaid.Compose(page.data(), overlay, changed);
  EXPECT_EQ(shown[25 * Video::kWidth + 15], 0xFFFFFFFFu);
  EXPECT_EQ(shown[0], 0xFF445566u);

  overlay.Clear();
  // Emptied so that the one span found below can only come from Compose, which has to report the
  // area the overlay covered last time.
  changed.clear();
  EXPECT_EQ(overlaid.Compose(page.data(), overlay, changed), page.data());
  ASSERT_EQ(changed.size(), 1u) << "what the overlay covered is shown again";
  EXPECT_EQ(changed[0].x0, 10);
  EXPECT_EQ(changed[0].y1, 40);
}

TEST(OverlaidPage, ACanvasGetsItsOwnByteOrder) {
  std::vector<uint32_t> page(static_cast<size_t>(Video::kWidth) * Video::kHeight, 0);
  OverlaidPage overlaid(PageImage::Format::kRgba);
  Overlay overlay;
  overlay.Fill(0, 0, 1, 1, 0x0000AA);  // blue
  std::vector<Span> changed;
  // Stored low byte first, this value is 00 00 AA FF: red, green, blue, alpha. In the kArgb format
  // the same blue would be 0xFF0000AA.
  EXPECT_EQ(overlaid.Compose(page.data(), overlay, changed)[0], 0xFFAA0000u);
}

TEST(HostMessage, GoesAfterTwoSecondsAndKeepsTheEndOfALongText) {
  HostMessage m;
  // At 8 pixels a character these 88 characters would need 704 pixels, more than the 640 of the
  // page, so Draw has to shorten the text.
  m.Show("Screenshot: /a/very/long/folder/name/that/goes/on/and/on/and/on/krox-20270104-101010.png",
         1000);
  EXPECT_FALSE(m.Expire(2999));
  Overlay o;
  m.Draw(o, 2);
  EXPECT_GE(o.bounds().x0, 0);
  EXPECT_LE(o.bounds().x1, Video::kWidth);
  // Shown at 1000, the message lasts up to but not including 3000. Expire returns true on the call
  // that removes it.
  EXPECT_TRUE(m.Expire(3000));
  EXPECT_FALSE(m.shown());
}

}  // namespace
}  // namespace krox::page
