// SPDX-License-Identifier: GPL-2.0-or-later
// The scratch folder of a replay, the recorded files put in place, and the
// comparison of where a replay ended with where its run ended.
#include "host/replay/RunReplay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/replay/RunRecorder.h"

namespace krox::replay {
namespace {

// "C:\LEVELS\A.LEV" as a host path below `root`.
std::string HostPathIn(const std::string& root, const std::string& dosPath) {
  // Starts behind the drive's two characters, so the first backslash becomes the slash after
  // `root`: "C:\LEVELS\A.LEV" below "/tmp/x" is "/tmp/x/LEVELS/A.LEV".
  std::string path = root;
  for (size_t i = 2; i < dosPath.size(); ++i) path += dosPath[i] == '\\' ? '/' : dosPath[i];
  return path;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  for (size_t put = 0; put < bytes.size();) {
    // A write may take only part of the bytes; the loop goes on from where it stopped.
    const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<RunReplay> RunReplay::Prepare(const RunRecord& record, const std::string& scratchDir,
                                            const std::string& shippedDir, std::string* error) {
  RunReplay replay(record);
  // Relies on folders standing before what they hold, as ListDriveC lists them; otherwise the open
  // below finds no folder.
  for (const ListedEntry& entry : record.listing) {
    const std::string path = HostPathIn(scratchDir, entry.path);
    if (entry.directory) {
      if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "cannot make " + path + ": " + std::strerror(errno);
        return std::nullopt;
      }
      continue;
    }
    // Files are put in place when the program reads them; until then they only
    // have to be there, with their size, for the program's look at the folder.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Gives the file its size without writing content; it reads as zeros.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(entry.size)) != 0) {
      *error = "cannot make " + path + ": " + std::strerror(errno);
      // Closed only after the message is built, since close may change errno.
      if (fd >= 0) close(fd);
      return std::nullopt;
    }
    if (entry.readOnly) fchmod(fd, 0444);
    close(fd);
  }
  for (const RecordedRead& read : record.reads) {
    // Points into the caller's record, which must outlive the replay and keep its reads where they
    // are.
    replay.reads_[read.index] = &read;
    if (!read.shipped || replay.shipped_.count(read.path)) continue;
    const std::string name = read.path.substr(read.path.rfind('\\') + 1);
    const std::string shipped = shippedDir + "/" + name;
    const int fd = open(shipped.c_str(), O_RDONLY | O_CLOEXEC);
    std::optional<std::vector<uint8_t>> bytes;
    if (fd >= 0) {
      bytes = ReadWhole(fd, kMaxRecordedFile * 4);
      close(fd);
    }
    // Checked before playback begins, so that other game data is named here and does not show up
    // later as a run that differs.
    if (!bytes || DigestOf(*bytes) != read.digest) {
      *error = "the run was played with another " + name + " than this build's (" + shipped +
               (bytes ? " differs" : " is missing") + ")";
      return std::nullopt;
    }
    replay.shipped_[read.path] = std::move(*bytes);
  }
  return replay;
}

void RunReplay::Start(Machine& machine, std::function<void()> onEnd) {
  machine.StartPlayback(record_->events, std::move(onEnd));
}

bool RunReplay::BeforeRead(uint32_t index, const std::string& dosPath, int folderFd,
                           const std::string& hostName) {
  const auto found = reads_.find(index);
  // The record holds only opens that found something new. For the others, and for an open of
  // another path than recorded, the file in the folder stays as it is.
  if (found == reads_.end() || found->second->path != dosPath) return false;
  const RecordedRead& read = *found->second;
  // The lookup cannot miss: Prepare has loaded each shipped file or given up.
  const std::vector<uint8_t>& content = read.shipped ? shipped_.at(read.path) : read.content;
  struct stat old {};
  // Read before the old file goes, so that a read-only file is read-only again afterwards.
  const mode_t mode = fstatat(folderFd, hostName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0
                          ? (old.st_mode & 0777)
                          : 0644;
  // Replaced, not written over: a descriptor still open on the old file keeps its content, and a
  // read-only file could not be opened for writing.
  unlinkat(folderFd, hostName.c_str(), 0);
  // Must create the name anew, so if the old entry could not be removed this fails and nothing is
  // overwritten.
  const int fd = openat(folderFd, hostName.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  WriteAll(fd, content);
  // Set last and on the descriptor, where the umask has no say.
  fchmod(fd, mode);
  close(fd);
  return true;
}

std::optional<std::string> RunReplay::Compare(const Machine& machine,
                                              const FinalState& reached) const {
  const auto& events = record_->events;
  // The tests go from the earliest difference to the latest: an event that did not fit, then
  // events left over, then the final state. The first one found is reported, as what follows it is
  // mostly its consequence.
  if (machine.playbackDiverged) {
    // Counted from 0 here and from 1 in the message: index 4 is "event 5".
    const size_t i = *machine.playbackDiverged;
    return "the run first differs at event " + std::to_string(i + 1) + " (" + Describe(events[i]) +
           ") at " + Seconds(events[i].us) + " of machine time";
  }
  if (machine.PlayingBack()) {
    return "the run ended at " + Seconds(reached.endUs) + ", before its recorded events from " +
           Seconds(machine.NowUs()) + " on";
  }
  // A record that was cut off has no end to compare; having used up its events is enough.
  if (!record_->final) return std::nullopt;
  const FinalState& want = *record_->final;
  // Compares all fields of FinalState, so a new field also needs an add() below, or the message
  // would name nothing.
  if (want == reached) return std::nullopt;
  std::string parts;
  auto add = [&](bool differs, const char* what) {
    if (differs) parts += std::string(parts.empty() ? "" : ", ") + what;
  };
  add(want.endUs != reached.endUs, "its end time");
  add(want.exitCode != reached.exitCode, "its exit code");
  add(want.display != reached.display, "the display memory");
  add(want.palette != reached.palette, "the palette");
  add(want.files != reached.files, "the files written");
  add(want.topTen != reached.topTen, "the top ten");
  return "the run first differs at its end (" + Seconds(want.endUs) + "): " + parts;
}

ScratchFolder::ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the X's in the string itself, and path_
  // stays empty when it fails, which tells the destructor that there is nothing to remove.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/krox-replay-XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // The error code form reports a failed removal there instead of throwing out of a destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace krox::replay
