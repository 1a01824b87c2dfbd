// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzz targets' shared host: a scratch folder removed at exit, the fonts
// registered and graphics mode on, as start-up leaves them.
#include "FuzzHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace krox::fuzz {

namespace {
// A new folder with the drive folder C in it: under TMPDIR if set, else in memory
// (/dev/shm) where there is one, since a file rewritten on every run costs a disk
// flush on some file systems, else under /tmp.
std::string MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string parent = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string templ = parent + "/krox-fuzz-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) Broken("cannot make a scratch folder");
  std::filesystem::create_directory(templ + "/C");
  return templ + "/C";
}

}  // namespace

FuzzHost::FuzzHost() : folder_(MakeFolder()) {
  machine_.consoleSink = [](std::string_view) {};
  machine_.hostErrorSink = [](std::string_view) {};
  machine_.dos.Mount('C', folder_);
  machine_.dos.SetCurrentDrive('C');
  for (const int font : {1, 2, 3, 5}) program_.registerbgifont(font);
  program_.initgraph(Graphics::kVga, 1);
  program_.settextjustify(0, 2);
  program_.BuildFigureSprite();
}

FuzzHost::~FuzzHost() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(folder_).parent_path(), ignored);
}

FuzzHost& FuzzHost::Get() {
  static FuzzHost host;
  return host;
}

void FuzzHost::PutFile(std::string_view name, const uint8_t* data, size_t size) {
  const std::string path = folder_ + "/" + std::string(name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Broken("cannot write the input file");
  for (size_t put = 0; put < size;) {
    const ssize_t n = write(fd, data + put, size - put);
    if (n <= 0) Broken("cannot write the input file");
    put += static_cast<size_t>(n);
  }
  close(fd);
}

void Broken(std::string_view what) {
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace krox::fuzz
