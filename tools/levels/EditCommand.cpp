// SPDX-License-Identifier: GPL-2.0-or-later
// `krox-levels edit`: where the browser's level editor of this installation is, and how
// to open it. A browser runs the editor's solver (a worker) only from a web server, so
// the command names the folder and a local server for it rather than a file:// page.
#include <filesystem>
#include <system_error>

#include "Commands.h"

namespace krox::levels {

namespace fs = std::filesystem;

namespace {

// The web site built with the game, relative to this program: the package's
// share/games/krox/web beside games/, or the web build beside a build folder.
std::vector<fs::path> EditorCandidates(const fs::path& programDir) {
  return {programDir / "../share/games/krox/web/editor.html",
          programDir / "../build-web/site/editor.html", programDir / "build-web/site/editor.html"};
}

}  // namespace

int EditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "usage: krox-levels edit\n";
    return 2;
  }
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  const std::vector<fs::path> candidates =
      EditorCandidates(ec ? fs::current_path(ec) : program.parent_path());
  for (const fs::path& candidate : candidates) {
    if (!fs::is_regular_file(candidate, ec)) continue;
    const fs::path site = fs::weakly_canonical(candidate, ec).parent_path();
    out << "The level editor is " << (site / "editor.html").string() << "\n"
        << "A browser runs it from a web server; serve its folder on this machine only:\n"
        << "  python3 -m http.server --bind 127.0.0.1 --directory '" << site.string() << "' 8000\n"
        << "and open http://127.0.0.1:8000/editor.html (its \"Play\" buttons play the edited set\n"
        << "in the game; krox --levels FILE plays a saved .XRL on the desktop).\n";
    return 0;
  }
  err << "error: the level editor (editor.html) is not installed with this krox-levels; looked "
         "in\n";
  for (const fs::path& candidate : candidates)
    err << "  " << candidate.lexically_normal().string() << "\n";
  err << "Build it with tools/web.sh --build-only (build-web/site/editor.html), or install a\n"
         "package made with -DKROX_WEB_SITE=build-web/site.\n";
  return 1;
}

}  // namespace krox::levels
