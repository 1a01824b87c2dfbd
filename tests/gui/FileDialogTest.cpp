// SPDX-License-Identifier: GPL-2.0-or-later
// The file selector dialog in the real program on the lock-step engine: a small
// program brings the main screen up, opens the dialog as the score file command does
// and keeps what it returns. Layout to the pixel, then the player's ways through it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "TestGame.h"
#include "game/Program.h"

namespace krox::test {
namespace {

namespace fs = std::filesystem;

constexpr int kX1 = 100, kY1 = 100;  // the dialog's corner, as the commands place it

void Touch(const fs::path& file, const std::string& content = "") {
  std::ofstream(file, std::ios::binary) << content;
}

std::string Numbered(const char* prefix, int i, const char* suffix) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%02d%s", prefix, i, suffix);
  return name;
}

// What the dialog's program left for the test; written on the game thread, read while
// the engine holds it.
struct DialogState {
  Program* program = nullptr;
  bool open = false;
  bool returned = false;
  std::string result;
  // The visual page and the mouse pointer counter just before the dialog opened.
  std::vector<uint8_t> screenBefore;
  int pointerBefore = 0;
};

std::vector<uint8_t> VisualPage(const Machine& m) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) pixels.push_back(m.video.Pixel(m.video.visualPage, x, y));
  }
  return pixels;
}

class FileDialogTest : public ::testing::Test {
 protected:
  // Drive C is a folder inside the scratch folder, so that something lies outside it.
  FileDialogTest() : c(scratch.path() / "c") { fs::create_directories(c); }

  // Opens the dialog with `pattern`; `location` replaces the current directory's drive
  // and directory parts (as "C:\" and "GAMES\").
  void Open(std::string pattern = "*.TOP",
            std::optional<std::pair<std::string, std::string>> location = {}) {
    options.dir = c.string();
    options.watchdogMs = 5000;
    engine = std::make_unique<LockStep>(options, [this, pattern, location](Machine& m) {
      Program p(m);
      p.MouseDetect();
      p.StartUp();
      // As the commands call it: the drive part is the current directory's first three
      // characters, the directory part the rest followed by "\".
      const std::string cwd = p.dos().CurrentDirectory();
      std::string drive = cwd.substr(0, 3), dir = cwd.substr(3) + "\\";
      if (location) std::tie(drive, dir) = *location;
      p.window.InitDialog(kX1, kY1, 0, 0, Cp437("Scoredatei wählen"), 15, 15, 7, 3, 7);
      std::string name = pattern;
      state.program = &p;
      state.screenBefore = VisualPage(m);
      state.pointerBefore = m.mouse.counter();
      state.open = true;
      p.FileDialog(drive, dir, name, p.window);
      state.result = name;
      state.returned = true;
      for (;;) p.Delay(1000);
      return 0;
    });
    engine->MouseMove(630, 345);  // out of the way
    for (int i = 0; i < 100 && !state.open; ++i) Run(100);
    ASSERT_TRUE(state.open) << engine->failure();
    Run(200);
  }
  void Run(uint64_t ms) {
    ASSERT_EQ(engine->RunFor(ms), LockStep::State::Running) << engine->failure();
  }
  void Key(const std::string& name) {
    const auto key = KeyByName(name);
    ASSERT_TRUE(key && key->kind == NamedKey::Kind::Stroke) << name;
    engine->Key(key->stroke);
    Run(kKeyStrokeMs);
  }
  void Type(std::string_view text) {
    for (char ch : text) {
      engine->Key(CharKey(static_cast<uint8_t>(ch)));
      Run(kTypingMs);
    }
  }
  // A click at a point relative to the dialog's corner, held for `holdMs`.
  void Click(int x, int y, uint64_t holdMs = kClickMs) {
    engine->MouseMove(kX1 + x, kY1 + y);
    engine->MouseButtons(1);
    Run(holdMs);
    engine->MouseButtons(0);
    Run(200);
  }
  // Two presses 40 ms apart, as a quick hand makes them.
  void DoubleClick(int x, int y) {
    engine->MouseMove(kX1 + x, kY1 + y);
    engine->MouseButtons(1);
    Run(40);
    engine->MouseButtons(0);
    Run(40);
    engine->MouseButtons(1);
    Run(100);
    engine->MouseButtons(0);
    Run(200);
  }
  // Runs a step of a case's script: a key name, "type:TEXT", "name:TEXT" (typed into
  // the name field in place of its text, then Enter), "click:X,Y" or "double:X,Y".
  void Step(const std::string& step) {
    const auto colon = step.find(':');
    if (colon == std::string::npos || step.size() == 1) return Key(step);
    const std::string verb = step.substr(0, colon), arg = step.substr(colon + 1);
    if (verb == "type") return Type(arg);
    if (verb == "name") return TypeName(arg);
    const int x = std::stoi(arg), y = std::stoi(arg.substr(arg.find(',') + 1));
    if (verb == "double") return DoubleClick(x, y);
    ASSERT_EQ(verb, "click") << step;
    Click(x, y);
  }
  uint8_t Pixel(int x, int y) { return engine->Pixel(kX1 + x, kY1 + y); }
  Program& program() { return *state.program; }
  std::vector<std::string> Files() {
    return {program().FileList.begin() + 1, program().FileList.begin() + 1 + program().FileCount};
  }

  struct Text {
    int x, y;
    std::string text;
  };
  // Whether the rectangle (relative) shows the texts in `ink` on `back`, and nothing
  // else: compared with the same drawn on a scratch screen.
  ::testing::AssertionResult Shows(int x1, int y1, int x2, int y2, const std::vector<Text>& texts,
                                   int ink, int back) {
    Video video;
    Graphics g(video);
    g.initgraph(Graphics::kVga, 1);
    g.setfillstyle(1, back);
    g.bar(x1, y1, x2, y2);
    g.settextstyle(0, 0, 1);
    g.setcolor(ink);
    std::string text;
    for (const Text& t : texts) {
      g.outtextxy(t.x, t.y, t.text);
      text += t.text;
    }
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (Pixel(x, y) != video.Pixel(0, x, y)) {
          return ::testing::AssertionFailure() << "'" << text << "' not shown: pixel (" << x << ","
                                               << y << ") is " << int(Pixel(x, y));
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Row r (1-7) of a list, plain or highlighted, in a list without a scroll bar (W 18)
  // or with one (W 0). Neighbouring highlight boxes share a line: a plain row is
  // looked at inside it.
  ::testing::AssertionResult Row(int left, int right, int r, const std::string& text,
                                 bool highlighted, int w) {
    const int edge = highlighted ? 0 : 1;
    return Shows(left, 84 + 12 * r + edge, right + w, 96 + 12 * r - edge,
                 {{left + 2, 87 + 12 * r, text}}, highlighted ? 15 : 0, highlighted ? 0 : 15);
  }
  ::testing::AssertionResult FileRow(int r, const std::string& text, bool highlighted, int w) {
    return Row(16, 113, r, text, highlighted, w);
  }
  ::testing::AssertionResult DirRow(int r, const std::string& text, bool highlighted, int w) {
    return Row(137, 234, r, text, highlighted, w);
  }
  // The path right of "Verzeichnis: ": at x = 118 as the dialog starts, one pixel
  // further left whenever the location has changed.
  ::testing::AssertionResult PathShows(const std::string& path, int x = 117) {
    return Shows(115, 58, 349, 72, {{x, 60, path}}, 0, 15);
  }
  // Types a new text into the name field in place of the old one.
  void TypeName(std::string_view text) {
    Key("Alt-N");
    for (int i = 0; i < 23; ++i) Key("Backspace");
    Type(text);
    Key("Enter");
  }

  TempDir scratch;
  fs::path c;
  HeadlessOptions options = TestOptions();
  DialogState state;
  std::unique_ptr<LockStep> engine;
};

// ---- layout ----

TEST_F(FileDialogTest, FrameBoxesAndButtonsStandAtTheirPlaces) {
  for (int i = 1; i <= 9; ++i) Touch(c / Numbered("F", i, ".TOP"));  // a file scroll bar
  fs::create_directory(c / "SUB");                                   // no directory bar
  Open();
  const auto black = [&](int x, int y) { return Pixel(x, y) == 0; };
  const auto white = [&](int x, int y) { return Pixel(x, y) == 15; };
  // The window: outline corners, the dither border (colours 7 and 3), the close box.
  EXPECT_TRUE(black(0, 0) && black(360, 0) && black(0, 190) && black(360, 190));
  EXPECT_EQ(Pixel(1, 1), 7);  // x + y even on the screen
  EXPECT_EQ(Pixel(2, 1), 3);
  EXPECT_EQ(Pixel(6, 6), 15);  // the close box in the frame colour
  // Name box, and its inside left white.
  EXPECT_TRUE(black(99, 35) && black(300, 35) && black(99, 51) && black(300, 51));
  EXPECT_TRUE(white(100, 36) && white(299, 50) && white(98, 35) && white(301, 51));
  // The list boxes, side by side with one white column between them.
  EXPECT_TRUE(black(14, 94) && black(133, 94) && black(14, 182) && black(133, 182));
  EXPECT_TRUE(black(135, 94) && black(254, 94) && black(135, 182) && black(254, 182));
  EXPECT_TRUE(white(134, 94) && white(13, 94) && white(255, 182));
  // "OK" with its double frame and softened corners, "Abbrechen" with a single one.
  EXPECT_TRUE(white(259, 94) && black(260, 94) && black(260, 95) && black(261, 95));
  EXPECT_TRUE(white(349, 108) && black(348, 108) && black(348, 107));
  EXPECT_TRUE(white(259, 115) && black(260, 115) && white(261, 116) && white(349, 129));
  EXPECT_TRUE(black(348, 129) && Pixel(347, 128) == 7);  // the raised shadow
  // The file scroll bar: its line and two buttons; the directory list has none.
  for (int y = 94; y <= 182; ++y) ASSERT_TRUE(black(114, y)) << y;
  EXPECT_TRUE(white(115, 95) && black(116, 95) && black(115, 109 - 1));
  EXPECT_TRUE(white(115, 167) && black(116, 167) && white(132, 181));
  for (int y = 95; y <= 181; ++y) ASSERT_TRUE(white(235, y)) << y;
  // The texts.
  EXPECT_TRUE(Shows(14, 36, 98, 51, {{14, 40, "Dateiname:"}, {14, 42, "     _"}}, 0, 15));
  EXPECT_TRUE(Shows(102, 38, 298, 49, {{102, 40, "*.TOP"}}, 0, 15));
  EXPECT_TRUE(Shows(14, 58, 349, 72, {{14, 60, "Verzeichnis: C:\\"}}, 0, 15));
  EXPECT_TRUE(Shows(14, 78, 254, 92,
                    {{14, 80, "Dateien:       Verzeichnisse:"}, {14, 82, "_              _"}}, 0,
                    15));
  EXPECT_TRUE(FileRow(1, "F01.TOP", false, 0));
  EXPECT_TRUE(FileRow(7, "F07.TOP", false, 0));
  EXPECT_TRUE(DirRow(1, "SUB", false, 18));
  EXPECT_TRUE(DirRow(2, "[C]", false, 18));
}

TEST_F(FileDialogTest, AListGetsAndLosesItsScrollBarWithTheNumberOfEntries) {
  for (int i = 1; i <= 8; ++i) Touch(c / Numbered("F", i, ".TOP"));
  Touch(c / "ONE.XRL");
  Open();
  EXPECT_EQ(Pixel(114, 100), 0);
  TypeName("*.XRL");
  EXPECT_EQ(Files(), std::vector<std::string>{"ONE.XRL"});
  for (int y = 95; y <= 181; ++y) ASSERT_EQ(Pixel(114, y), 15) << y;
  for (int y = 95; y <= 181; ++y) ASSERT_EQ(Pixel(132, y), 15) << y;
  EXPECT_TRUE(FileRow(1, "ONE.XRL", false, 18));
  EXPECT_TRUE(Shows(102, 38, 298, 49, {{102, 40, "*.XRL"}}, 0, 15));  // the typed text stays
  Key("1");                                                           // the name field as well
  Type("\b\b\bTOP\r");
  EXPECT_EQ(Pixel(114, 100), 0);
}

// ---- the ways through the dialog: cases that differ only in their script ----

struct WayCase {
  const char* name;
  const char* pattern;              // the caller's initial name
  std::vector<std::string> script;  // steps, see Step()
  bool returns;                     // the dialog has ended
  const char* result;               // what it returned
};

class FileDialogWays : public FileDialogTest, public ::testing::WithParamInterface<WayCase> {};

// Rows and buttons, relative to the dialog's corner.
constexpr const char* kOkButton = "click:300,100";
constexpr const char* kCancelButton = "click:300,120";

TEST_P(FileDialogWays, EndAsThePlayerChose) {
  // Three files and a subdirectory in C's root; two level files on drive A.
  for (const char* name : {"ALPHA.TOP", "BETA.TOP", "GAMMA.TOP"}) Touch(c / name);
  Touch(c / "KROX.XRL");
  fs::create_directories(c / "SUB");
  Touch(c / "SUB" / "DEEP.TOP");
  TempDir a;
  Touch(a.path() / "ONE.XRL");
  Touch(a.path() / "TWO.XRL");
  options.drives = {{'A', a.str()}};
  Open(GetParam().pattern);
  for (const std::string& step : GetParam().script) Step(step);
  EXPECT_EQ(state.returned, GetParam().returns);
  if (GetParam().returns) {
    EXPECT_EQ(state.result, GetParam().result);
  } else {
    // Still open and still reading keys: Esc ends it.
    Key("Esc");
    Key("Esc");
    EXPECT_TRUE(state.returned);
    EXPECT_EQ(state.result, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Script, FileDialogWays,
    ::testing::Values(
        WayCase{"EnterRefusesAPattern", "*.TOP", {"Enter"}, false, ""},
        WayCase{"OkRefusesAPattern", "*.TOP", {kOkButton}, false, ""},
        WayCase{"EscCancels", "*.TOP", {"Esc"}, true, ""},
        WayCase{"CloseBoxCancels", "*.TOP", {"click:15,15"}, true, ""},
        WayCase{"AbbrechenCancels", "*.TOP", {kCancelButton}, true, ""},
        WayCase{"EnterInTheFileListChoosesTheFirst",
                "*.TOP",
                {"Alt-D", "Enter"},
                true,
                "C:\\ALPHA.TOP"},
        WayCase{"DownAndEnterChooseTheSecond",
                "*.TOP",
                {"Space", "Down", "Enter"},
                true,
                "C:\\BETA.TOP"},
        WayCase{"EndChoosesTheLast", "*.TOP", {"Space", "End", "Enter"}, true, "C:\\GAMMA.TOP"},
        WayCase{"UpStopsAtTheFirst",
                "*.TOP",
                {"Space", "Down", "Up", "Up", "Enter"},
                true,
                "C:\\ALPHA.TOP"},
        WayCase{"EscInTheFileListCancels", "*.TOP", {"Space", "Down", "Esc"}, true, ""},
        WayCase{"ADoubleClickOnTheHighlightedRowChooses",
                "*.TOP",
                {"Space", "double:50,101"},
                true,
                "C:\\ALPHA.TOP"},
        WayCase{"ADoubleClickOnAnotherRowOnlyMovesTheHighlight",
                "*.TOP",
                {"Space", "double:50,113", "Enter"},
                true,
                "C:\\BETA.TOP"},
        WayCase{"AClickOnARowSelectsItFromTheMainLoop",
                "*.TOP",
                {"click:50,125", "Enter"},
                true,
                "C:\\GAMMA.TOP"},
        WayCase{"AClickOnAnEmptyRowChangesNothing",
                "*.TOP",
                {"Space", "click:50,149", "Enter"},
                true,
                "C:\\ALPHA.TOP"},
        WayCase{"ATypedExistingNameReturnsAsTyped", "*.TOP", {"name:gamma.top"}, true, "GAMMA.TOP"},
        WayCase{"ATypedMissingNameKeepsThePattern", "*.TOP", {"name:NONE.TOP", "Enter"}, false, ""},
        WayCase{"ATypedDirectoryIsNoFile", "*.TOP", {"name:SUB", "Enter"}, false, ""},
        WayCase{"ATypedDrivePatternListsItsRoot",
                "*.TOP",
                {"name:A:*.XRL", "Space", "Down", "Enter"},
                true,
                "A:\\TWO.XRL"},
        WayCase{"EnteringASubdirectory",
                "*.TOP",
                {"/", "Enter", "Esc", "Space", "Enter"},
                true,
                "C:\\SUB\\DEEP.TOP"},
        WayCase{"EnteringADrive",
                "*.XRL",
                {"Alt-V", "Down", "Enter", "Esc", "Space", "Enter"},
                true,
                "A:\\ONE.XRL"},
        WayCase{"EscInTheDirectoryListOnlyLeavesIt",
                "*.TOP",
                {"/", "Esc", "Space", "Enter"},
                true,
                "C:\\ALPHA.TOP"},
        WayCase{"AbbrechenInTheDirectoryListCancels", "*.TOP", {"/", kCancelButton}, true, ""},
        WayCase{"OkInTheDirectoryListLeavesItAndASecondClickConfirms",
                "KROX.XRL",
                {"/", kOkButton, kOkButton},
                true,
                "C:\\KROX.XRL"},
        WayCase{"OkInTheDirectoryListOnlyLeavesIt", "KROX.XRL", {"/", kOkButton}, false, ""},
        WayCase{"CancellingAfterMovingReturnsNothing", "*.TOP", {"name:A:*.XRL", "Esc"}, true, ""},
        WayCase{"AltVFromTheFileListGoesToTheDirectories",
                "*.TOP",
                {"Space", "Alt-V", "Enter", "Esc", "Space", "Enter"},
                true,
                "C:\\SUB\\DEEP.TOP"}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileDialogTest, ClosingPutsBackTheScreenAndThePointer) {
  for (int i = 1; i <= 9; ++i) fs::create_directories(c / "GAMES" / Numbered("D", i, ""));
  for (int i = 1; i <= 12; ++i) Touch(c / Numbered("F", i, ".TOP"));
  Open();
  for (const std::string step : {"Space", "End", "click:123,174", "/", "Enter", "Down", "Esc"}) {
    Step(step);
  }
  TypeName("*.*");
  Key("Esc");
  ASSERT_TRUE(state.returned);
  EXPECT_EQ(state.result, "");
  EXPECT_TRUE(VisualPage(engine->machine()) == state.screenBefore);
  EXPECT_EQ(engine->machine().mouse.counter(), state.pointerBefore);
}

// ---- lists longer than their seven rows ----

TEST_F(FileDialogTest, EndAndSevenUpsShowEntries13To19) {
  for (int i = 1; i <= 20; ++i) Touch(c / Numbered("F", i, ".TOP"));
  Open();
  Key("Space");
  Key("End");
  EXPECT_TRUE(FileRow(7, "F20.TOP", true, 0));
  EXPECT_TRUE(FileRow(1, "F14.TOP", false, 0));
  for (int i = 0; i < 7; ++i) Key("Up");
  EXPECT_TRUE(FileRow(1, "F13.TOP", true, 0));
  for (int r = 2; r <= 7; ++r) {
    EXPECT_TRUE(FileRow(r, Numbered("F", 12 + r, ".TOP"), false, 0)) << r;
  }
  Key("Enter");
  EXPECT_EQ(state.result, "C:\\F13.TOP");
}

TEST_F(FileDialogTest, AHeldScrollButtonMovesOneEntryEvery99Ms) {
  for (int i = 1; i <= 20; ++i) Touch(c / Numbered("F", i, ".TOP"));
  Open();
  Click(123, 174, 1000);  // the down button, held for a second
  // Ten steps of 99 ms (the first press also enters the list).
  EXPECT_TRUE(FileRow(7, "F11.TOP", true, 0) || FileRow(7, "F12.TOP", true, 0));
  Click(123, 102, 300);  // the up button: three steps back
  Key("Enter");
  EXPECT_TRUE(state.result == "C:\\F08.TOP" || state.result == "C:\\F09.TOP") << state.result;
}

TEST_F(FileDialogTest, EnteringASubdirectoryStartsBothListsAndThePathAfresh) {
  for (int i = 1; i <= 9; ++i) fs::create_directories(c / "GAMES" / Numbered("D", i, ""));
  Touch(c / "GAMES" / "G.TOP");
  for (int i = 1; i <= 9; ++i) Touch(c / Numbered("F", i, ".TOP"));
  Open();
  Key("Alt-V");
  EXPECT_TRUE(DirRow(1, "GAMES", true, 18));
  Key("Enter");
  EXPECT_EQ(program().Dir, "GAMES\\");
  EXPECT_TRUE(PathShows("C:\\GAMES\\"));
  EXPECT_TRUE(DirRow(1, "[..]", true, 0));  // now with a scroll bar
  EXPECT_TRUE(DirRow(2, "D01", false, 0));
  EXPECT_EQ(Pixel(235, 100), 0);
  EXPECT_TRUE(FileRow(1, "G.TOP", false, 18));
  for (int y = 95; y <= 181; ++y) ASSERT_EQ(Pixel(114, y), 15) << y;  // its bar is gone
  Key("Down");
  Key("Down");
  Key("Enter");  // D02
  EXPECT_TRUE(PathShows("C:\\GAMES\\D02\\"));
  Key("Enter");  // [..]
  EXPECT_TRUE(PathShows("C:\\GAMES\\"));
  Key("Enter");  // [..]
  EXPECT_TRUE(PathShows("C:\\"));
  EXPECT_TRUE(DirRow(1, "GAMES", true, 18));
}

TEST_F(FileDialogTest, ALongPathShowsItsEndInsideTheWindow) {
  const std::string dir = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\";
  fs::create_directories(c / "AAAAAAAA" / "BBBBBBBB" / "CCCCCCCC" / "DDDDDDDD" / "EEEEEEEE");
  Touch(c / "AAAAAAAA" / "BBBBBBBB" / "CCCCCCCC" / "DDDDDDDD" / "DEEP.TOP");
  Open("*.TOP", std::pair<std::string, std::string>{"C:\\", dir});
  // Taken whole: the files of the directory itself.
  EXPECT_EQ(Files(), std::vector<std::string>{"DEEP.TOP"});
  const std::string full = "C:\\" + dir;  // 39 characters
  // The path's end behind the mark for a cut-off start (appended: gcc 12 takes
  // `"\xAE" + string` for an overlapping copy at -O3).
  auto cutOff = [](const std::string& end) { return std::string("\xAE").append(end); };
  const std::string shown = cutOff(full.substr(full.size() - 28));
  EXPECT_TRUE(PathShows(shown, 118));
  Key("/");
  Key("Down");
  Key("Enter");  // EEEEEEEE
  EXPECT_TRUE(PathShows(cutOff((full + "EEEEEEEE\\").substr(full.size() + 9 - 28))));
  // The frame right of the path field is untouched: client colour, then the dither.
  for (int y = 56; y <= 72; ++y) {
    for (int x = 350; x <= 355; ++x) ASSERT_EQ(Pixel(x, y), 15) << x << "," << y;
  }
  Key("Up");
  Key("Enter");  // [..] back to a short path: nothing of the long one stays
  EXPECT_TRUE(PathShows(cutOff(full.substr(full.size() - 28))));
  Key("Esc");
  TypeName("C:\\*.TOP");
  EXPECT_TRUE(PathShows("C:\\"));
}

// ---- drives, and typed texts that must stay inside the mounted drives ----

TEST_F(FileDialogTest, ADriveWithoutADiskIsNotEntered) {
  options.drives = {{'L', ""}};
  Open();
  Key("/");
  Key("Down");  // [C], [L]
  Key("Enter");
  EXPECT_EQ(program().Drive, "C:\\");
  EXPECT_TRUE(PathShows("C:\\"));
}

TEST_F(FileDialogTest, TheDriveProbeLeavesAnExistingTestDatAlone) {
  TempDir d;
  Touch(d.path() / "TEST.DAT", "precious");
  Touch(d.path() / "LEVELS.TOP");
  options.drives = {{'D', d.str()}};
  Open();
  Key("/");
  Key("Down");  // [D]
  Key("Enter");
  EXPECT_EQ(program().Drive, "D:\\");
  EXPECT_EQ(Files(), std::vector<std::string>{"LEVELS.TOP"});
  std::ifstream in(d.path() / "TEST.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 2);
}

TEST_F(FileDialogTest, TypedTextsNeverReachOutsideTheDrives) {
  Touch(scratch.path() / "OUTSIDE.TOP");
  fs::create_directory(scratch.path() / "OUTDIR");
  Touch(c / "INSIDE.TOP");
  Open();
  for (const char* typed : {"..\\..\\*.TOP", "C:\\..\\..\\*.TOP", "\\..\\*.*", "Z:*.TOP",
                            "C:\\\x8E*.TOP", "C:NOPE\\*.TOP", "??:*.*", ":\\*.*"}) {
    TypeName(typed);
    ASSERT_FALSE(state.returned) << typed;
    for (const std::string& f : Files()) EXPECT_EQ(f, "INSIDE.TOP") << typed;
    for (int i = 1; i <= program().DirCount; ++i) {
      EXPECT_NE(program().DirList[i], "OUTDIR") << typed;
    }
  }
  TypeName("C:\\*.TOP");
  EXPECT_EQ(Files(), std::vector<std::string>{"INSIDE.TOP"});
}

TEST_F(FileDialogTest, AnEmptyFileListIsNotEntered) {
  fs::create_directory(c / "SUB");
  Open("*.NON");
  Key("Space");
  Key("Alt-D");
  Click(50, 101);
  // Still in the main loop: the directory list is reached at once.
  Key("/");
  EXPECT_TRUE(DirRow(1, "SUB", true, 18));
  Key("Esc");
  Key("Esc");
  EXPECT_TRUE(state.returned);
  EXPECT_EQ(state.result, "");
}

}  // namespace
}  // namespace krox::test
