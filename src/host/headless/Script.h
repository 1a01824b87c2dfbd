// The headless runner's script language and options: parsing the command line,
// reading a script and playing it against the lock-step engine.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/LockStep.h"
#include "platform/CodePage437.h"
#include "platform/ScanCodes.h"

namespace krox {

// One key of the script's key names: a BIOS key word, a keypad key (digit), or
// Ctrl-Break.
struct NamedKey {
  enum class Kind { Stroke, Keypad, CtrlBreak };
  Kind kind = Kind::Stroke;
  KeyStroke stroke{};
  int digit = 0;
};

// Looks up a key name: a single character (UTF-8) stands for itself; Enter Esc
// Backspace Tab Space Up Down Left Right Home End PgUp PgDn Ins Del F1-F12 KP0-KP9
// Alt-A..Alt-Z Ctrl-A..Ctrl-Z Ctrl-Break.
std::optional<NamedKey> KeyByName(std::string_view name);

struct RunnerOptions {
  HeadlessOptions machine;
  std::string scriptPath;  // empty: standard input
  std::string audioPath;   // --audio FILE.wav
};

// Parses the command line; on error returns nullopt and sets `error`.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args,
                                                std::string* error, bool* help);
extern const char* const kRunnerUsage;
// The message for a --dir or --drive folder that does not exist (a drive there
// would run and save nothing), or nullopt when every folder is there.
std::optional<std::string> MissingFolder(const RunnerOptions& options);

// One command of a script: its line number and its words (`type`: the command and
// the text as it stands).
struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;
};
// Reads and checks a whole script. Blank lines (white space only) and comments (#)
// are left out; on the first line that is no command, nullopt and `error` names the
// line.
std::optional<std::vector<ScriptLine>> ParseScript(std::istream& script, std::string* error);
// One line of a script: its command, or nullopt for a blank or comment line (`error`
// empty) and for a line that is no command (`error` names it).
std::optional<ScriptLine> ParseScriptLine(const std::string& line, int number, std::string* error);

// Asks a running script to end as the desktop's window close does (the program's
// quit, the top ten saved); safe to call from a signal handler.
void RequestScriptQuit();

// Plays a script, read line by line; prints what the script asks for to `out` and
// the program's end. Returns the runner's exit code: the program's, 0 when the
// script ended first, 64 for a bad script line, 74 for a shot that cannot be
// written, 70 when the program got stuck or crashed. After
// RequestScriptQuit the program quits at once and its exit code is returned. `endUs`,
// if given, gets the machine time where the program stood at the end.
int RunScript(const RunnerOptions& options, std::istream& script, std::ostream& out,
              std::ostream& err, uint64_t* endUs = nullptr);

// Machine time that one `key` press and release takes: a quick player's pace, and
// longer than the slowest thing a key sets off in a game (a double jump's speaker
// sweep), so that keys in a script never pile up beyond the BIOS buffer's 15.
inline constexpr unsigned kKeyStrokeMs = 100;
// Machine time between two characters of `type`.
inline constexpr unsigned kTypingMs = 100;
// How long `click` holds the button.
inline constexpr unsigned kClickMs = 50;

}  // namespace krox
