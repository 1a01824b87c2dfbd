// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen: through the real program with fixture pictures (the slides at
// fixed machine times, a key cutting the show short, the files it needs), and on a
// program of its own for what it leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "PictureFixtures.h"
#include "game/Program.h"
#include "gui/GuiTestSupport.h"
#include "platform/Speed.h"

namespace krox::test {
namespace {

HeadlessOptions WithStartScreen() {
  HeadlessOptions o = TestOptions();
  o.skipIntro = false;
  return o;
}

int CountOtherThan(Game& game, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += game.Pixel(x, y) != colour;
  return n;
}

// How far below its place a portrait page stands while it rises: the row of the
// frame's top (colour 1 from x 55 to 255, then the five inner lines in colours 2-6)
// minus 60; -1 if none shows.
int RisingOffset(Game& game) {
  for (int d = 0; d + 65 < 350; ++d) {
    bool frame = true;
    for (int x = 55; x <= 255 && frame; x += 10) frame = game.Pixel(x, 60 + d) == 1;
    for (int i = 1; i <= 5 && frame; ++i) frame = game.Pixel(150, 60 + d + i) == i + 1;
    if (frame) return d;
  }
  return -1;
}

// What a portrait page must show, `d` lines below its place: the film strip in dark
// grey, the six frame rectangles in colours 1-6, the picture, the name in light red.
void ExpectPortraitPage(Game& game, int portrait, int d) {
  SCOPED_TRACE("portrait " + std::to_string(portrait) + " at offset " + std::to_string(d));
  for (int y = d + 1; y < 350; y += 7) {
    EXPECT_EQ(game.Pixel(50, y), 8) << y;
    EXPECT_EQ(game.Pixel(589, y), 8) << y;
  }
  for (int bottom = 15; bottom <= 365; bottom += 50) {
    for (const int row : {bottom - 35 + d, bottom + d}) {
      if (row <= d || row >= 350) continue;
      EXPECT_EQ(game.Pixel(20, row), 8) << row;
      EXPECT_EQ(game.Pixel(619, row), 8) << row;
    }
    if (bottom + d + 5 < 350) {
      EXPECT_EQ(game.Pixel(20, bottom + d + 5), 0);  // between two holes
    }
  }
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(game.Pixel(150, 60 + i + d), i + 1) << i;
    EXPECT_EQ(game.Pixel(55 + i, 130 + d), i + 1) << i;
    EXPECT_EQ(game.Pixel(255 - i, 130 + d), i + 1) << i;
  }
  EXPECT_EQ(game.Pixel(61, 70 + d), kPortraitColour[portrait]);
  EXPECT_EQ(game.Pixel(150, 130 + d), kPortraitColour[portrait]);
  EXPECT_EQ(game.Pixel(248, 190 + d), 0);  // the picture is 192 px wide, from x 56
  EXPECT_GT(CountColour(game, 55, d, 400, d + 59, 12), 100);  // the name
}

struct StartScreen : ::testing::Test {
  Game game{WithStartScreen()};
  void SetUp() override { WriteStartScreenFiles(game.dir()); }
};

TEST_F(StartScreen, TheTitleRisesAndThePortraitsFollowLikeAFilm) {
  // Halfway through the title slide: its first lines stand at the bottom, above them
  // the screen is black.
  game.Run(500);
  int top = 0;
  while (top < 350 && game.Pixel(320, top) == 0) ++top;
  EXPECT_GT(top, 120);
  EXPECT_LT(top, 240);
  for (int y = top; y < 350; y += 3) {
    ASSERT_EQ(game.Pixel(0, y), TitleColour(y - top)) << y;
    ASSERT_EQ(game.Pixel(639, y), TitleColour(y - top)) << y;
  }
  EXPECT_EQ(CountOtherThan(game, 0, 0, 639, top - 1, 0), 0);

  // Each slide step moves a line; so the title is in after `top - 1` more steps, and
  // each portrait 350 steps later. Ten steps before that, its page stands about ten
  // lines below its place.
  const double stepMs = (speed::kSlideStepUs + speed::kPollUs) / 1000.0;
  const double titleIn = 500 + (top - 1) * stepMs;
  uint64_t now = 500;
  for (int p = 1; p <= 4; ++p) {
    const auto at = static_cast<uint64_t>(titleIn + (350 * p - 10) * stepMs);
    game.Run(at - now);
    now = at;
    const int d = RisingOffset(game);
    EXPECT_GE(d, 7) << p;
    EXPECT_LE(d, 13) << p;
    ExpectPortraitPage(game, p, d);
  }

  // Then the main screen.
  game.Run(6000 - now);
  EXPECT_EQ(game.Pixel(400, 300), 2);
  EXPECT_EQ(game.Pixel(1, 1), 15);
}

TEST_F(StartScreen, AKeyDuringTheTitleEndsTheShowAndActsInTheMenuLoop) {
  game.Run(500);
  game.Key("g");
  // At once the main screen, and "g" has started a game there.
  EXPECT_EQ(game.Pixel(1, 1), 15);
  game.Run(200);
  EXPECT_TRUE(StoneAt(game, 2, 1));
}

TEST_F(StartScreen, AKeyDuringPortraitThreeLeavesPortraitFourUnread) {
  game.dir().Write("LOM.XRI", {1, 2, 3});
  game.Run(3400);
  game.Key("Space");
  EXPECT_TRUE(game.Run(500));
  EXPECT_EQ(game.Pixel(400, 300), 2);
}

TEST_F(StartScreen, ReadOnlyFilesArePresent) {
  for (const auto& entry : std::filesystem::directory_iterator(game.dir().path()))
    ::chmod(entry.path().c_str(), 0444);
  EXPECT_TRUE(game.Run(6000));
  EXPECT_EQ(game.Pixel(400, 300), 2);
}

// A file missing stops the program before anything is shown; one that cannot be read
// stops it when its turn comes, back in text mode. A missing file ends with exit
// code 2 (file not found), a bad one with 0.
TEST(StartScreenFiles, MissingOrBadFilesEndTheProgramWithTheirMessage) {
  const std::string missing = " not found. Program terminated";
  const std::string readError = "Fehler beim lesen der Datei";
  auto truncated = [](std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
  };
  const auto title =
      PictureFile(80, 350, kStandardPalette, [](int, int y) { return TitleColour(y); });
  const auto portrait = PictureFile(kPortraitWidthBytes, kPortraitHeight, kStandardPalette,
                                    [](int, int) { return 10; });
  auto wrongSignature = title;
  wrongSignature[0] = 0x4A;
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> change;
    std::string line;
    bool shownNothing;
  };
  const std::vector<Case> cases = {
      {"DEX.XRP missing", [](const TempDir& d) { std::filesystem::remove(d.path() / "DEX.XRP"); },
       "File DEX.XRP" + missing, true},
      {"VELKARO.XRP missing",
       [](const TempDir& d) { std::filesystem::remove(d.path() / "VELKARO.XRP"); },
       "File VELKARO.XRP" + missing, true},
      {"KAP.XRI a folder",
       [](const TempDir& d) {
         std::filesystem::remove(d.path() / "KAP.XRI");
         std::filesystem::create_directory(d.path() / "KAP.XRI");
       },
       "File \"KAP.XRI\"" + missing, true},
      {"KAP.XRP truncated", [&](const TempDir& d) { d.Write("KAP.XRP", truncated(portrait)); },
       readError, false},
      {"KAP.XRI short", [](const TempDir& d) { d.Write("KAP.XRI", std::vector<uint8_t>(217, 1)); },
       readError, false},
      {"LOM.XRI empty", [](const TempDir& d) { d.Write("LOM.XRI", {}); }, readError, false},
      {"title signature", [&](const TempDir& d) { d.Write("VELKARO.XRP", wrongSignature); },
       readError, false},
      {"portrait too wide for the page",
       [&](const TempDir& d) {
         d.Write("FIS.XRP", PictureFile(80, 10, kStandardPalette, [](int, int) { return 3; }));
       },
       readError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(WithStartScreen());
    WriteStartScreenFiles(game.dir());
    c.change(game.dir());
    EXPECT_FALSE(game.Run(6000));
    EXPECT_EQ(game.engine().exitCode(), c.shownNothing ? 2 : 0);
    ASSERT_FALSE(game.machine().consoleLines().empty());
    EXPECT_EQ(game.machine().consoleLines().back(), c.line);
    EXPECT_EQ(game.machine().video.textMode, !c.shownNothing);
    if (c.shownNothing) {
      EXPECT_EQ(CountOtherThan(game, 0, 0, 639, 349, 0), 0);
    }
  }
}

// The nine files the build makes: the whole show, each portrait in its frame, and
// the main screen after it.
TEST(ShippedStartScreen, TheBuiltPicturesAndPortraitsShowWhole) {
  Game game(WithStartScreen());
  const std::filesystem::path built = std::filesystem::path(KROX_BINARY_DIR) / "data";
  for (const char* name : {"VELKARO.XRP", "KAP.XRP", "DEX.XRP", "FIS.XRP", "LOM.XRP", "KAP.XRI",
                           "DEX.XRI", "FIS.XRI", "LOM.XRI"}) {
    ASSERT_TRUE(std::filesystem::exists(built / name)) << name;
    std::filesystem::copy_file(built / name, game.dir().path() / name);
  }
  // Partway up the screen (the first portrait halfway in), the title all gone.
  game.Run(1600);
  const int d = RisingOffset(game);
  EXPECT_GT(d, 60);
  EXPECT_LT(d, 280);
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(game.Pixel(150, 60 + i + d), i + 1) << i;
  EXPECT_GT(CountColour(game, 55, d, 400, d + 59, 12), 100);  // "Captain Kap"
  EXPECT_TRUE(game.Run(6000 - 1600));
  EXPECT_EQ(game.Pixel(400, 300), 2);
}

// The start screen on a program of its own, to see what it leaves behind.
class StartScreenAlone : public ::testing::Test {
 protected:
  void Start(int driver) {
    machine.dos.Mount('C', dir.str());
    machine.dos.SetCurrentDrive('C');
    WriteStartScreenFiles(dir);
    for (int font : {1, 2, 3, 5}) program.registerbgifont(font);
    program.GraphDriver = static_cast<int16_t>(driver);
    program.initgraph(driver, 1);
    machine.SetPacer(&timeline, timeline.First());
  }
  int Pixel(int page, int x, int y) const { return machine.video.Pixel(page, x, y); }
  int CountNonBlack(int page, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Pixel(page, x, y) != 0;
    return n;
  }
  // Page 1 holds the waiting message in white, and nothing else.
  void ExpectWaitingMessage() const {
    int white = 0;
    for (int y = 10; y <= 17; ++y)
      for (int x = 10; x < 640; ++x) white += Pixel(1, x, y) == 15;
    EXPECT_GT(white, 300);
    EXPECT_EQ(CountNonBlack(1, 0, 0, 639, 349), white);
  }

  TempDir dir;
  Machine machine;
  Program program{machine};
  Timeline timeline;
};

TEST_F(StartScreenAlone, WithoutAKeyPageZeroKeepsTheLastPortrait) {
  Start(Graphics::kVga);
  program.StartScreen();
  EXPECT_TRUE(program.IntroRunning);
  EXPECT_EQ(machine.video.visualPage, 0);
  // Portrait 4 in place; line 0 shows its line 1; its own two bottom lines.
  EXPECT_EQ(Pixel(0, 150, 60), 1);
  EXPECT_EQ(Pixel(0, 150, 130), kPortraitColour[4]);
  EXPECT_EQ(Pixel(0, 0, 0), Pixel(0, 0, 1));
  EXPECT_EQ(Pixel(0, 20, 0), 0);
  EXPECT_EQ(Pixel(0, 300, 348), 8);
  EXPECT_EQ(Pixel(0, 300, 349), 0);
  ExpectWaitingMessage();
  // Page 1 active, normal write mode, white, the 8 x 8 font.
  EXPECT_EQ(machine.graphics.getactivepage(), 1);
  machine.video.OutPort(0x3CE, 5);
  EXPECT_EQ(machine.video.InPort(0x3CF), 0);
  EXPECT_EQ(machine.graphics.getcolor(), 15);
  EXPECT_EQ(machine.graphics.textStyle().font, 0);
  // About five seconds of slides.
  EXPECT_GT(machine.NowUs(), 4'000'000u);
  EXPECT_LT(machine.NowUs(), 6'000'000u);
}

TEST_F(StartScreenAlone, AKeyDuringTheTitleClearsPageZeroAndStaysWaiting) {
  timeline.At(300'000, [this] { machine.keyboard.Push(CharKey('x')); });
  Start(Graphics::kVga);
  program.StartScreen();
  EXPECT_FALSE(program.IntroRunning);
  EXPECT_LT(machine.NowUs(), 320'000u);
  EXPECT_EQ(CountNonBlack(0, 0, 0, 639, 349), 0);
  ExpectWaitingMessage();
  ASSERT_FALSE(machine.keyboard.Empty());
  EXPECT_EQ(machine.keyboard.Pop().ascii, 'x');
}

TEST_F(StartScreenAlone, OnVgaTheFirstFiveColourRegistersBecomeGreys) {
  struct Case {
    int driver;
    uint32_t colour1, colour5;
  };
  for (const Case& c :
       {Case{Graphics::kVga, 0x282828, 0xCACACA}, Case{Graphics::kEga, 0x0000AA, 0xAA00AA}}) {
    Machine m;
    Program p{m};
    m.dos.Mount('C', dir.str());
    m.dos.SetCurrentDrive('C');
    WriteStartScreenFiles(dir);
    p.GraphDriver = static_cast<int16_t>(c.driver);
    p.initgraph(c.driver, 1);
    m.keyboard.Push(CharKey(' '));  // a short show
    p.StartScreen();
    EXPECT_EQ(m.video.Rgb(1), c.colour1) << c.driver;
    EXPECT_EQ(m.video.Rgb(5), c.colour5) << c.driver;
  }
}

}  // namespace
}  // namespace krox::test
