// SPDX-License-Identifier: GPL-2.0-or-later
// Directory searches of the emulated DOS (FindFirst, FindNext) with wildcards and
// attribute masks.
#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "platform/DosHost.h"

namespace krox {
namespace {

// Entries with these bits are found only when the mask asks for them; plain files,
// read-only or not, are always found.
constexpr uint8_t kSpecialBits =
    attr::kHidden | attr::kSystem | attr::kVolumeLabel | attr::kDirectory;

SearchRec MakeRec(std::string name, uint8_t attributes, uint64_t size, std::time_t modified) {
  SearchRec rec;
  rec.name = std::move(name);
  rec.attr = attributes;
  rec.size = static_cast<uint32_t>(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
  rec.time = dosfs::PackTime(modified);
  return rec;
}

}  // namespace

uint16_t Dos::FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& rec) {
  rec.search.reset();
  Resolved resolved;
  if (const uint16_t result = Resolve(pattern, PathKind::Pattern, resolved)) return result;
  if (resolved.last.empty()) return io::kPathNotFound;
  const auto fcb = dosfs::PatternToFcb(resolved.last);
  if (!fcb) return io::kPathNotFound;

  auto search = std::make_shared<dosfs::Search>();
  const bool wantsDirectories = (attributes & attr::kDirectory) != 0;
  if (!resolved.dosDir.empty() && wantsDirectories) {
    // A subdirectory begins with its entries for itself and its parent.
    struct stat status {};
    const std::time_t modified = fstat(resolved.folder.get(), &status) == 0 ? status.st_mtime : 0;
    for (const char* name : {"..", "."}) {
      if (dosfs::MatchesFcb(name, *fcb)) {
        search->dots.push_back(MakeRec(name, attr::kDirectory, 0, modified));
      }
    }
  }
  search->hostDir = std::move(resolved.hostDir);
  search->folder = std::move(resolved.folder);
  search->drive = resolved.drive;
  search->attributes = attributes;
  search->names = std::move(resolved.names);
  rec.search = std::move(search);
  return FindNext(rec);
}

uint16_t Dos::FindNext(SearchRec& rec) {
  if (!rec.search) return io::kNoMoreFiles;
  dosfs::Search& s = *rec.search;
  auto deliver = [&rec](SearchRec found) {
    rec.name = std::move(found.name);
    rec.attr = found.attr;
    rec.size = found.size;
    rec.time = found.time;
    return io::kOk;
  };
  if (!s.dots.empty()) {
    SearchRec dot = std::move(s.dots.back());
    s.dots.pop_back();
    return deliver(std::move(dot));
  }
  // The drive must still be the one searched (a drive mounted again meanwhile ends it).
  const Drive* drive = s.drive >= 0 && drives_[s.drive] ? &*drives_[s.drive] : nullptr;
  if (!drive) {
    rec.search.reset();
    return io::kNoMoreFiles;
  }
  const dosfs::DriveRoot root{drive->rootFd.get(), drive->hostRoot};
  while (s.next < s.names.size()) {
    const dosfs::HostName& name = s.names[s.next++];
    if (s.next % 4096 == 0 && progress_) progress_();
    if (name.dosName == s.lastSeen) continue;
    const auto entry = dosfs::Describe(root, s.hostDir, s.folder.get(), name);
    if (!entry) continue;
    s.lastSeen = entry->dosName;
    const uint8_t bits =
        entry->isDirectory
            ? attr::kDirectory
            : static_cast<uint8_t>(attr::kArchive | (entry->readOnly ? attr::kReadOnly : 0));
    if ((bits & kSpecialBits & ~s.attributes) != 0) continue;
    return deliver(MakeRec(entry->dosName, bits, entry->size, entry->modified));
  }
  rec.search.reset();
  return io::kNoMoreFiles;
}

}  // namespace krox
