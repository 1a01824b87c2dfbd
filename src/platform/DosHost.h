// SPDX-License-Identifier: GPL-2.0-or-later
// Internals of the emulated DOS shared by its source files: 8.3 names and wildcard
// patterns, the host directory listing as DOS sees it, host error mapping.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Dos.h"
#include "platform/HostFd.h"

namespace krox::dosfs {

// A name typed by the program, made an 8.3 DOS name: upper case, the base cut to 8
// and the extension to 3 characters; nullopt when DOS refuses it (empty base, two
// dots, wildcards, characters no DOS name may hold).
std::optional<std::string> NormalizeName(std::string_view typed);
// The DOS name a host entry shows as, or nullopt when the host name is no valid 8.3
// name as it stands (too long, two dots, a leading or trailing dot, refused characters).
std::optional<std::string> HostNameToDos(std::string_view hostName);
// A search pattern in the 11-character form of a directory entry (8 + 3, blank
// padded, "*" filling its part with "?"); nullopt when it holds refused characters.
std::optional<std::string> PatternToFcb(std::string_view pattern);
// Whether a DOS name ("KROX.TOP", ".", "..") matches such a pattern.
bool MatchesFcb(std::string_view dosName, std::string_view fcbPattern);
// A host time as DOS packs it: date in the high word, time in the low word, local
// time, held to the years 1980 to 2107 that DOS can express.
uint32_t PackTime(std::time_t time);

// Every host access goes name by name from a handle of the drive root, with no
// symbolic link followed by the host: a link is read and followed here, and only
// while it stays inside the drive. A link swapped between a check and the access
// that follows therefore cannot lead out: the access refuses the link instead.

// A place inside a drive as its host names below the root ({} is the root itself),
// with no symbolic link among them.
using DrivePath = std::vector<std::string>;

// A mounted drive's root: its handle and its host path, symbolic links resolved
// (an absolute link counts as inside when its text begins with that path).
struct DriveRoot {
  int fd;
  const std::string& path;
};

// The folder at `path`, opened name by name from the root with no link followed
// (an O_PATH handle); invalid, with errno set, when some name is missing, no folder
// or a link.
HostFd OpenFolder(const DriveRoot& root, const DrivePath& path);

// One entry of a host directory that the emulated DOS can see.
struct HostEntry {
  std::string dosName;   // "KROX.TOP"
  std::string hostName;  // "Krox.top", the name in its folder (perhaps a link)
  DrivePath target;      // where it leads: its own place, or a link's final target
  bool isDirectory = false;
  bool readOnly = false;  // the owner's write bit is off
  uint64_t size = 0;
  std::time_t modified = 0;
};
// A name of a host folder that is an 8.3 name, as DOS sees it and as the host has it.
struct HostName {
  std::string dosName;
  std::string hostName;
};
// Which DOS names a listing wants (empty: all of them). Only those are looked at
// further, so a folder of a million files costs one pass over its names.
using NameFilter = std::function<bool(std::string_view dosName)>;
// The 8.3 names of the host folder `folder` that `wanted` takes, sorted by DOS name,
// then host name; nothing is looked at but the names. `progress` (if any) is called
// now and then on a long folder. nullopt when the folder cannot be read.
std::optional<std::vector<HostName>> ListNames(int folder, const NameFilter& wanted,
                                               const std::function<void()>& progress);
// What the name `name` of `folder` (at `path` in the drive) is as DOS sees it; a
// symbolic link counts as its target when that lies inside the drive. nullopt when
// DOS does not see it (a link out of the drive, a pipe, a device, gone).
std::optional<HostEntry> Describe(const DriveRoot& root, const DrivePath& path, int folder,
                                  const HostName& name);
// The visible entries of the host folder `folder` (at `path` in the drive) that
// `wanted` takes, sorted by DOS name; of several host names for one DOS name the
// first visible one is taken. nullopt when the folder cannot be read.
std::optional<std::vector<HostEntry>> ListDirectory(const DriveRoot& root, const DrivePath& path,
                                                    int folder, const NameFilter& wanted = {},
                                                    const std::function<void()>& progress = {});

// The entry whose DOS name is `dosName` in `folder`, as ListDirectory would find it:
// the upper-case host name is looked at first (of a name's host spellings, which
// differ only in the case of letters, it sorts first), and only when that is not
// there (or not seen) the folder's names; nullopt as there.
std::optional<std::optional<HostEntry>> FindEntry(const DriveRoot& root, const DrivePath& path,
                                                  int folder, const std::string& dosName,
                                                  const std::function<void()>& progress);

// The DOS code for a failed host call's errno.
uint16_t MapHostError(int error);

}  // namespace krox::dosfs

namespace krox {

// A DOS path resolved inside its drive.
struct Dos::Resolved {
  int drive = -1;                         // 0-25 for A-Z
  dosfs::DrivePath hostDir;               // the host folder that holds `last`
  dosfs::HostFd folder;                   // ... opened (an O_PATH handle)
  std::vector<std::string> dosDir;        // DOS names of that directory below the root
  std::vector<dosfs::HostName> names;     // Pattern: the names there that match it
  std::string last;                       // File: the 8.3 name; Pattern: the pattern as typed
  std::optional<dosfs::HostEntry> entry;  // File: the host entry named `last`, if any
};

}  // namespace krox

namespace krox::dosfs {

// A directory search under way (FindFirst, FindNext): the matching names of one
// folder, each looked at (a stat, a link followed) only when it is next, so that a
// search costs memory for the names alone and time for what is read.
struct Search {
  DrivePath hostDir;
  HostFd folder;
  int drive = -1;
  uint8_t attributes = 0;
  std::vector<SearchRec> dots;  // "." and ".." of a subdirectory, the next one last
  std::vector<HostName> names;
  size_t next = 0;
  std::string lastSeen;  // the DOS name seen last: its other host names are passed over
};

}  // namespace krox::dosfs
