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
  rec.pending.clear();
  Resolved resolved;
  if (const uint16_t result = Resolve(pattern, PathKind::Pattern, resolved)) return result;
  if (resolved.last.empty()) return io::kPathNotFound;
  const auto fcb = dosfs::PatternToFcb(resolved.last);
  if (!fcb) return io::kPathNotFound;

  std::vector<SearchRec> found;
  const bool wantsDirectories = (attributes & attr::kDirectory) != 0;
  if (!resolved.dosDir.empty() && wantsDirectories) {
    // A subdirectory begins with its entries for itself and its parent.
    struct stat status {};
    const std::time_t modified = fstat(resolved.folder.get(), &status) == 0 ? status.st_mtime : 0;
    for (const char* name : {".", ".."}) {
      if (dosfs::MatchesFcb(name, *fcb)) {
        found.push_back(MakeRec(name, attr::kDirectory, 0, modified));
      }
    }
  }
  for (const dosfs::HostEntry& entry : resolved.listing) {
    const uint8_t bits =
        entry.isDirectory
            ? attr::kDirectory
            : static_cast<uint8_t>(attr::kArchive | (entry.readOnly ? attr::kReadOnly : 0));
    if ((bits & kSpecialBits & ~attributes) != 0) continue;
    if (!dosfs::MatchesFcb(entry.dosName, *fcb)) continue;
    found.push_back(MakeRec(entry.dosName, bits, entry.size, entry.modified));
  }
  if (found.empty()) return io::kNoMoreFiles;
  std::reverse(found.begin(), found.end());  // the next entry to deliver stands last
  rec.pending = std::move(found);
  return FindNext(rec);
}

uint16_t Dos::FindNext(SearchRec& rec) {
  if (rec.pending.empty()) return io::kNoMoreFiles;
  SearchRec next = std::move(rec.pending.back());
  rec.pending.pop_back();
  rec.name = std::move(next.name);
  rec.attr = next.attr;
  rec.size = next.size;
  rec.time = next.time;
  return io::kOk;
}

}  // namespace krox
