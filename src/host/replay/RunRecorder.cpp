// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder: a sink for the machine's events and a watch on its DOS files.
#include "host/replay/RunRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace krox::replay {

// Builds a run record by listening to a machine. The constructor copies the configuration, lists
// drive C: and hooks the recorder in as event sink and file watch; from then on the callbacks fill
// the record. Opened compares a file's digest with the one in seen_, which Written and Erased keep
// up to date, so that what the run wrote itself is not recorded again when it reads it back.
// Finish folds written_ into the final state, and needs the machine still alive.
std::optional<std::vector<uint8_t>> ReadWhole(int fd, uint64_t limit) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // Tested before the buffer is allocated, so the limit also bounds the memory used.
  if (static_cast<uint64_t>(status.st_size) > limit) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // The file has shrunk since its size was taken; the resize below drops the unread rest.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::vector<ListedEntry> ListDriveC(Dos& dos, size_t limit) {
  std::vector<ListedEntry> listing;
  std::vector<std::string> folders = {"C:"};
  // The list grows while it is walked, level by level: "C:" yields "C:\LEVELS", whose files come
  // in a later pass. A folder thus always precedes its contents, which RunReplay::Prepare needs to
  // create them in order.
  for (size_t next = 0; next < folders.size() && listing.size() < limit; ++next) {
    // A copy, because the push_back below may move the strings.
    const std::string folder = folders[next];
    SearchRec rec;
    for (uint16_t result = dos.FindFirst(folder + "\\*.*", attr::kAnyFile, rec);
         result == io::kOk && listing.size() < limit; result = dos.FindNext(rec)) {
      // Following "." or ".." would list the same folders over and over until the limit.
      if (rec.name == "." || rec.name == ".." || (rec.attr & attr::kVolumeLabel)) continue;
      ListedEntry entry;
      entry.path = folder + "\\" + rec.name;
      entry.directory = rec.attr & attr::kDirectory;
      entry.readOnly = rec.attr & attr::kReadOnly;
      entry.size = entry.directory ? 0 : rec.size;
      if (entry.directory) folders.push_back(entry.path);
      listing.push_back(std::move(entry));
    }
  }
  return listing;
}

RunRecorder::RunRecorder(Machine& machine, std::string shippedDir,
                         const std::vector<ListedEntry>* listing)
    : machine_(machine), shippedDir_(std::move(shippedDir)) {
  record_.config = machine.config;
  record_.listing = listing ? *listing : ListDriveC(machine.dos);
  record_.events.reserve(4096);
  machine_.runSink = this;
  machine_.dos.watch = this;
}

// The machine may be gone first (a runner's engine goes before its recorder).
RunRecorder::~RunRecorder() = default;

const RunRecord& RunRecorder::record() {
  // Taken at each call, so the machine must still exist here.
  record_.endPhase = machine_.gameNotes.phase;
  return record_;
}

void RunRecorder::Finish(std::optional<int> exitCode) {
  FinalState state = MachineState(machine_);
  state.exitCode = exitCode;
  uint64_t files = kDigestStart;
  // The map goes by path, so the digest does not depend on the order in which files were written.
  for (const auto& [path, digest] : written_) {
    // The extra byte is the string's closing null, which marks where the path ends and its digest
    // begins.
    files = Digest(path.data(), path.size() + 1, files);
    files = Digest(&digest, sizeof digest, files);
  }
  state.files = files;
  record_.endPhase = machine_.gameNotes.phase;
  record_.final = state;
}

bool RunRecorder::BeforeRead(uint32_t index, const std::string& dosPath, int folderFd,
                             const std::string& hostName) {
  return before && before->BeforeRead(index, dosPath, folderFd, hostName);
}

std::optional<uint64_t> RunRecorder::ShippedDigest(const std::string& dosPath) {
  if (shippedDir_.empty() || dosPath.rfind("C:\\", 0) != 0 ||
      dosPath.find('\\', 3) != std::string::npos)
    return std::nullopt;  // shipped files lie in the play folder itself
  const std::string name = dosPath.substr(3);
  const auto known = shipped_.find(name);
  // Misses are kept too, so a name the shipped folder lacks is looked for only once.
  if (known != shipped_.end()) return known->second;
  std::optional<uint64_t> digest;
  // The shipped folder's names are the DOS names, as the build writes them.
  const int fd = open((shippedDir_ + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // Four times what a record keeps by content: files from 16 to 64 MiB can still be compared by
    // digest.
    if (const auto bytes = ReadWhole(fd, kMaxRecordedFile * 4)) digest = DigestOf(*bytes);
    close(fd);
  }
  shipped_[name] = digest;
  return digest;
}

void RunRecorder::Opened(uint32_t index, const std::string& dosPath, int fd) {
  if (before) before->Opened(index, dosPath, fd);
  auto bytes = ReadWhole(fd, kMaxRecordedFile * 4);
  RecordedRead read;
  read.index = index;
  read.path = dosPath;
  if (!bytes) {
    // Beyond what a record keeps: by digest, which only an identical file matches.
    read.shipped = true;
    read.digest = 0;
  } else {
    read.digest = DigestOf(*bytes);
    const auto seen = seen_.find(dosPath);
    if (seen != seen_.end() && seen->second == read.digest) return;  // as the run knows it
    const auto shipped = ShippedDigest(dosPath);
    // Content above the limit is left out as well, since DecodeBody reads no more than that for
    // one file.
    read.shipped = (shipped && *shipped == read.digest) || bytes->size() > kMaxRecordedFile;
    if (!read.shipped) read.content = std::move(*bytes);
  }
  seen_[dosPath] = read.digest;
  record_.reads.push_back(std::move(read));
}

void RunRecorder::Written(const std::string& dosPath, int dirFd, const std::string& name) {
  if (before) before->Written(dosPath, dirFd, name);
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  uint64_t digest = 0;
  if (fd >= 0) {
    if (const auto bytes = ReadWhole(fd, kMaxRecordedFile * 4)) digest = DigestOf(*bytes);
    close(fd);
  }
  // A digest of 0 stands for a file that could not be read back.
  seen_[dosPath] = digest;
  written_[dosPath] = digest;
}

void RunRecorder::Erased(const std::string& dosPath) {
  if (before) before->Erased(dosPath);
  // Forgotten, so that whatever turns up under this path later is recorded as new.
  seen_.erase(dosPath);
  // Kept with digest 0 instead of removed, so that the erasing itself counts in the files digest.
  written_[dosPath] = 0;
}

}  // namespace krox::replay
