// SPDX-License-Identifier: GPL-2.0-or-later
// The program: all of its program-wide state in one object that the game thread
// owns, and its routines, one file per routine group in the subsystem folders
// (game/, gui/, commands/, pictures/, sound/). It reaches the machine only through
// the platform services it derives from.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Texts.h"
#include "gui/Window.h"
#include "platform/Services.h"
#include "sound/FmMusic.h"

namespace krox {

// Level record, 10 bytes, the same in memory and in the level file:
//   0..7  row masks of rows 1 to 8 (row 1 on top); bit 7 (80h) is column 1 ...
//         bit 0 (01h) column 8; a set bit is a stone
//   8     start column of the figure, 1-8
//   9     start row of the figure, 1-8
struct LevelRecord {
  std::array<uint8_t, 8> rows{};
  uint8_t startColumn = 1;
  uint8_t startRow = 1;
};
static_assert(sizeof(LevelRecord) == 10);

// The stones' colours: cyan outline (also the border of their fills) and light cyan
// fill. A light cyan pixel at a cell's test point means a stone stands there; the
// star field never paints over either colour when it removes old stars.
inline constexpr int kStoneOutlineColour = 3, kStoneFillColour = 11;

// Column masks of columns 1 to 8.
inline constexpr std::array<uint8_t, 9> kColumnMask = {0,    0x80, 0x40, 0x20, 0x10,
                                                       0x08, 0x04, 0x02, 0x01};

// Top-ten entry, 23 bytes, the same in memory and in the file:
//   0      name length n (0-20)
//   1..20  name, code page 437; bytes after n are zero when written
//   21..22 score, unsigned 16-bit, low byte first
struct TopTenEntry {
  std::string name;  // at most 20 characters
  uint16_t score = 0;
};
inline constexpr int kTopTenRecordSize = 23;
inline constexpr size_t kScoreFileBytes = 10 * kTopTenRecordSize;  // a score file: ten records

// The merge of two copies of one score file, as a save merges a file that another
// instance changed: the results that `mine` holds beyond `base` (the file as `mine`'s
// writer last found it; empty: the default table) go into `stored` by the ranking of
// Program::InsertEntry, in the order `mine` ranks them; a record of `base` renamed in
// `mine` (the same score) is renamed in `stored`. All three hold ten records.
std::vector<uint8_t> MergeScoreFiles(const std::vector<uint8_t>& base,
                                     const std::vector<uint8_t>& mine,
                                     const std::vector<uint8_t>& stored);

struct StarPosition {
  int16_t x = 200, y = 200;
};

// Sound modes.
inline constexpr uint8_t kSoundFm = 0, kSoundSpeaker = 1, kSoundNone = 2;

class Program : public Services {
 public:
  explicit Program(Machine& machine);

  // The main program: brings up the services, StartUp, then the menu loop and
  // the game for ever. Ends only by ProgramExit (ShutDown, Halt).
  [[noreturn]] void Run();

  // ---- start-up, shutdown (game/StartUp.cpp) ----
  void StartUp();
  [[noreturn]] void ShutDown(int exitCode = 0);

  // ---- level set and board (game/LevelSet.cpp, game/Board.cpp) ----
  void InstallDefaultLevelSet();
  // Reads a level set from an open level file into LevelSet; false (and LevelSet
  // untouched) when the file ends early or announces more than 99 levels.
  bool ReadLevelSet(DosFile& file);
  // Column and row are bytes: a figure off the board (16-bit) passes its low byte.
  void DrawStone(uint8_t column, uint8_t row, bool visible);
  void BuildFigureSprite();
  uint8_t DrawLevel(uint8_t level);
  // CellOrigin of cell (column, row): x = 25c - 13r + 88, y = 12r + 138.
  static int CellX(int column, int row) {
    return static_cast<int16_t>(25 * column - 13 * row + 88);
  }
  static int CellY(int row) { return static_cast<int16_t>(12 * row + 138); }

  // ---- game play (game/PlayGame.cpp) ----
  void PlayGame();
  void DrawFigure(uint8_t column, uint8_t row, int distance);
  void ClickSound();
  void SweepSound();
  void GameOverSound();
  void TickTimer();
  void WaitKeyTwinkling(bool twinkle);
  void ShowMessage(std::string_view text, bool fadeOut);

  // ---- star field (game/StarField.cpp) ----
  void InitStars();
  void TwinkleStar();
  // The same as `passes` calls of TwinkleStar (the headless fast path of a wait).
  void TwinkleStars(uint64_t passes);
  // At the end of a pass of a waiting loop begun at `pass` that twinkled (or not)
  // and saw nothing: runs at once the passes that would see nothing either, each
  // costing what this one did, up to the next sync point (and to `untilUs`); nothing
  // where input may come any time. `pass` then starts the next pass.
  void SkipQuietPasses(WaitingPass& pass, bool twinkle, uint64_t untilUs = UINT64_MAX);

  // ---- menu loop (game/MenuLoop.cpp) ----
  void MenuLoop();

  // ---- top ten (game/TopTen.cpp) ----
  void SetDefaultTopTen();
  void ReadTopTen();  // start-up: from ScoreFileName, or the default table
  // Reads the first ten records of the score file `name` into `table`; false when
  // the file cannot be opened or ends before ten whole records (`table` may then
  // hold some of them).
  bool ReadTopTenFile(std::string_view name, std::array<TopTenEntry, 10>& table);
  int InsertScore(uint16_t score);  // rank 1-10, or 0 when it does not enter
  // The ranking rule of InsertScore on any table: `entry` goes above the first entry
  // with a lower score (below equal ones); its rank 1-10, or 0.
  static int InsertEntry(std::array<TopTenEntry, 10>& table, const TopTenEntry& entry);
  void DrawTopTen();
  // Creates ScoreFileName and writes the ten entries; the I/O result of the creation,
  // a write or the close. The old file stays as it was on every failure.
  uint16_t SaveTopTen();
  // The results of this run not yet saved, "Tom 15, Ann 12" (empty when none).
  std::string UnsavedResults() const;
  uint16_t WriteTopTenRecords(DosFile& file);
  std::vector<uint8_t> TopTenBytes() const;  // TopTen as its score file holds it
  // Both saves first take the score file's folder lock and re-read the file: where
  // another program changed it since this one read it, this run's new results go
  // into its current table by InsertEntry and that table is written (and becomes
  // TopTen). A file that cannot be read back gives its I/O result and is left alone.
  uint16_t MergeWithScoreFile();
  // The score file's bytes as they are now (the first 231 at most), or nullopt when
  // there is no such file; `result` gets the I/O result of a failed open or read.
  std::optional<std::vector<uint8_t>> ReadScoreFileBytes(std::string_view name, uint16_t& result);
  // TopTen now came from the score file (or replaced it): nothing of it is new.
  void TopTenFromFile(std::optional<std::vector<uint8_t>> bytes);
  // Whether TopTen holds results of this run that no score file holds yet.
  bool HasUnsavedResults() const;
  // "Scoredatei öffnen" and "Scoredatei neu": the table about to be replaced is saved
  // first when it holds new results, with Retry and Abort on failure.
  void SaveTopTenBeforeSwitch();

  // ---- settings (commands/Config.cpp) ----
  void LoadConfig();
  void SetDefaultSettings();
  // "Konfiguration sichern": writes KROX.CFG, with Retry and Abort on failure.
  void SaveConfig();

  // ---- error dialogs (commands/IoErrors.cpp, commands/ReadError.cpp) ----
  enum class IoChoice { Retry, Abort };
  // Shows a failed file operation's code and text; the player retries or aborts.
  // Leaves the mouse pointer hidden.
  IoChoice IoErrorDialog(int16_t code, std::string_view name);
  // "Fehler beim Lesen der Datei" until the player acknowledges it.
  void ReadErrorDialog();

  // ---- mouse (gui/Mouse.cpp) ----
  void MouseDetect();
  void MouseReset();
  void MouseShow();
  void MouseHide();
  uint8_t MouseButtons();
  int16_t MouseX();
  int16_t MouseY();
  bool MouseIn(int x1, int y1, int x2, int y2);

  // ---- windows, buttons, menus, text fields (gui/) ----
  void DrawDither(int x1, int y1, int x2, int y2, int colourA, int colourB);
  void DrawRule(int x1, int x2, int y, int colour);
  void DrawButton(int x1, int y1, int x2, int y2, std::string_view label, bool isDefault);
  void PressButton(int x1, int y1, int x2, int y2);
  uint8_t PollKey();
  uint8_t MenuBarClick(Window& bar);
  uint8_t RunMenu(Window& bar, uint8_t& menuNo);
  void WriteField(int x, int y, std::string_view text, int textColour, int backColour);
  std::string EditFileName(int x, int y, int maxLen, int textColour, int backColour,
                           std::string_view initial);
  // `typedSoFar`, when given, holds the text as it stands after every key, so that a
  // host quit in the middle of the entry still finds what the player typed.
  std::string EditText(int x, int y, int maxLen, int textColour, int backColour,
                       std::string_view initial, std::string* typedSoFar = nullptr);

  // ---- file selector (gui/FileDialog.cpp, gui/FileDialogLists.cpp) ----
  // Lets the player choose a file; fileName holds the initial pattern ("*.TOP") and
  // on return the chosen file's full path, the typed name of an existing file as
  // typed, or the empty text when cancelled. Dlg's corner and colours are the caller's.
  void FileDialog(std::string drive, std::string dir, std::string& fileName, Window& dlg);
  // Whether a directory search finds `name` and it is neither a directory nor a label.
  bool FileExists(std::string_view name);

  // ---- directory lists and path changes (gui/DirectoryLists.cpp) ----
  void FindDrives();
  void ReadFiles(std::string_view pattern);
  void ReadDirs(std::string_view path);  // path ends in "\" (or is empty)
  static bool HasWildcard(std::string_view text);
  // A typed text with a wildcard: its drive, directory and pattern become the location.
  void ApplyPattern(std::string_view text);
  // A subdirectory, "[..]" or a drive entry ("[A]") of DirList: moves the location.
  void EnterEntry(std::string_view entry);
  // Whether a file can be created in the root of drive `letter`; never touches a file
  // that is already there.
  bool ProbeDrive(char letter);

  // ---- commands (commands/) ----
  // Where the file selector of the file commands starts: the drive part ("C:\") and
  // the directory part ("GAMES\KROX\", "\" in a root) of the current directory.
  void SelectorStart(std::string& drive, std::string& dir);
  void OpenScoreFile();
  void NewScoreFile();
  void OpenLevelFile();
  void SoundDialog();
  void StartLevelDialog();
  void PlayerNameDialog();
  // The sound dialog's mark: the circle of `mode` (0-2) filled, the others empty.
  void RadioMark(uint8_t mode);
  // Asks whether to quit; when the player confirms, saves the top ten and ends the
  // program. Returns only when the player cancels.
  void QuitCommand();
  // The host closes the program (its window closed, SIGINT, SIGTERM): what a
  // confirmed quit does, without asking: the top ten saved, then ShutDown. A save
  // that fails is told in one line on the host's error output and ends the program
  // with its I/O result code as the exit code (commands/HostQuit.cpp).
  [[noreturn]] void HostQuitCommand();
  // The same save without quitting (Machine::hostSave): its I/O result, a failure
  // told on the host's error line.
  uint16_t HostSaveCommand();
  // "the top ten was not saved to F: Disk write error (I/O error 101: No space left
  // on device)", for the person at the host.
  std::string ScoreSaveFailure(uint16_t result);

  // ---- pictures, start screen, help and info (pictures/) ----
  // Reads a picture file into display page `page` (0 or 1) with its top-left corner
  // at (x div 8 * 8, y), then applies its palette. False when the file is missing,
  // is no picture, ends early, or does not fit the page (nothing written then).
  bool LoadPicture(uint16_t x, uint16_t y, std::string_view fileName, uint8_t page);
  // Returns only when a plain file of that name exists; else a console line, exit 0.
  void RequireFile(std::string_view fileName);
  [[noreturn]] void StopOnReadError();
  void StartScreen();
  // On a VGA after the start screen: colours 1, 4 and 5 away from its grey registers.
  void ColoursBesideTheGreys();
  void RulesWindow();
  void InfoWindow();

  // ---- program-wide state ----
  // Every text the player meets, in the language the host chose at start; never
  // changed while the program runs.
  const GameTexts& Texts;
  // Driver number of the adapter, 3 (EGA) or 9 (VGA) after start-up.
  int16_t GraphDriver = 0;
  // The BIOS keyboard flags as they were at start-up; ShutDown writes them back.
  uint8_t SavedKeyboardFlags = 0;
  // Points of the running or the last game; 0 at start and after Escape.
  uint16_t Score = 0;
  // Settings: from KROX.CFG or the defaults (string[20] each). ScoreFileName may
  // hold a longer path, chosen in "Scoredatei öffnen", and LevelFileName one from
  // KROX.CFG: kept whole for loading and saving; KROX.CFG stores their first 20
  // characters in its record and the whole path behind it.
  std::string ScoreFileName, LevelFileName, PlayerName;
  // 0 FM, 1 PC speaker, 2 silent.
  uint8_t SoundMode = kSoundSpeaker;
  // The level the next game starts on; the game advances it as levels are cleared.
  uint8_t StartLevel = 1;
  // Menu titles (slot 0) and items (1-10) of menus 1-5, and their item counts.
  MenuTable Menus{};
  std::array<uint8_t, 5> MenuItemCounts{};
  // The ten best results, best first.
  std::array<TopTenEntry, 10> TopTen{};
  // Where each entry of TopTen came from: 0 the score file (or the default table),
  // n the n-th result this run entered (InsertScore counts them in ResultsEntered).
  // The saves use it to merge this run's results into a file that changed meanwhile.
  std::array<uint32_t, 10> TopTenOrigin{};
  uint32_t ResultsEntered = 0;
  // The score file as TopTen was last read from it or written to it (its first 231
  // bytes), nullopt when there was no such file: a save that finds it otherwise
  // knows that another program wrote it.
  std::optional<std::vector<uint8_t>> ScoreFileSeen;
  // Start-up has read the top ten: before, a host quit has nothing to save.
  bool TopTenRead = false;
  // The level set: LevelCount levels, records 1-99 (index 0 unused).
  uint8_t LevelCount = 0;
  std::array<LevelRecord, 100> LevelSet{};
  // The figure, 17 x 9 pixels, built once by start-up; always put with XOR.
  std::vector<uint8_t> FigureSprite;
  // The 100 stars (index 0 unused); all (200, 200) after start-up.
  std::array<StarPosition, 101> StarField{};
  // The one window object: the menu bar, and set up again for every window.
  Window window;
  // The right ends of the menu titles' click ranges on the bar (index 0 unused).
  std::array<uint16_t, 6> MenuHitX{};
  // The file selector's location, set by FileDialog from its arguments and moved by
  // ApplyPattern and EnterEntry: Drive "C:\" (or empty: the current drive), Dir the
  // directories below its root, each followed by "\" (empty: the root), FileName a
  // name or a pattern ("*.TOP"). The listed directory is Drive + Dir.
  std::string Drive, Dir, FileName;
  // Filled once per dialog by FindDrives: entry i (1-26) is the letter 64 + i when
  // drive i exists, a blank otherwise (index 0 unused).
  std::array<char, 27> DriveLetters{};
  // The file selector's lists, filled by ReadFiles and ReadDirs in search order:
  // the matching files (entries 1-FileCount), and "[..]", the subdirectories and the
  // drive entries "[A]" (entries 1-DirCount). Entries beyond the counts are empty;
  // index 0 is unused.
  static constexpr int kMaxFiles = 200, kMaxDirs = 30;
  std::array<std::string, kMaxFiles + 1> FileList{};
  uint8_t FileCount = 0;
  std::array<std::string, kMaxDirs + 1> DirList{};
  uint8_t DirCount = 0;
  // Whether the mouse driver answered the reset at start-up.
  bool MousePresent = false;
  // The FM-music functions on the Sound Blaster's FM ports.
  FmMusic fm;

  // Game-play state that outlives one game: the clock second of the last timer
  // step (never reset), and the figure and level counters of the running game.
  uint16_t LastSecond = 0;
  int16_t FigureColumn = 1, FigureRow = 1;
  uint8_t StoneCount = 0, JumpCount = 0, TimeLeft = 0;
  bool Fell = false;

  // The start screen runs on while no key has been found waiting during a slide.
  bool IntroRunning = true;
};

// Runs the program on the calling thread (the game thread) until it ends; returns
// its exit code. Every host (headless, desktop, web) calls this.
int RunKrox(Machine& machine);

}  // namespace krox
