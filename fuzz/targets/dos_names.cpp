// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: DOS names and paths as the player types them into the file selector,
// on a drive with folders and links in and out: opening, creating (dropped before
// it is closed), searching, changing directory. No name may reach outside the drive.

#include <filesystem>
#include <string>
#include <string_view>

#include "../FuzzHost.h"

namespace {

// The drive: C:\KROX.TOP, C:\GAMES\KROX\A.TOP, C:\IN.TOP (a link inside), C:\OUT.TOP
// and C:\OUTDIR (links out), C:\LOOP (a link to itself); OUTSIDE.TOP next to the drive.
void BuildTree(const std::string& root) {
  namespace fs = std::filesystem;
  static bool built = false;
  if (built) return;
  built = true;
  fs::create_directories(root + "/GAMES/KROX");
  krox::fuzz::FuzzHost& host = krox::fuzz::FuzzHost::Get();
  const uint8_t bytes[23] = {3, 'A', 'B', 'C'};
  host.PutFile("KROX.TOP", bytes, sizeof bytes);
  host.PutFile("GAMES/KROX/A.TOP", bytes, sizeof bytes);
  host.PutFile("../OUTSIDE.TOP", bytes, sizeof bytes);
  std::error_code linked;  // one left from an earlier run is as good
  fs::create_symlink("KROX.TOP", root + "/IN.TOP", linked);
  fs::create_symlink("../OUTSIDE.TOP", root + "/OUT.TOP", linked);
  fs::create_directory_symlink("..", root + "/OUTDIR", linked);
  fs::create_symlink("LOOP", root + "/LOOP", linked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  BuildTree(host.folder());
  Dos& dos = host.machine().dos;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // One name a line, at most a few per input.
  size_t at = 0;
  for (int n = 0; n < 8 && at <= input.size(); ++n) {
    const size_t end = std::min(input.find('\n', at), input.size());
    const std::string name(input.substr(at, end - at));
    at = end + 1;
    DosFile file;
    dos.Reset(file, name, 23);
    if (const auto path = dos.HostPath(name)) {
      if (path->rfind(host.folder() + "/", 0) != 0) fuzz::Broken("a host path outside the drive");
    }
    dos.Rewrite(file, name, 1);  // dropped unclosed: nothing stays
    SearchRec rec;
    for (uint16_t r = dos.FindFirst(name, attr::kAnyFile, rec); r == io::kOk;
         r = dos.FindNext(rec)) {
    }
    dos.ChDir(name);
  }
  dos.ChDir("C:\\");
  return 0;
}
