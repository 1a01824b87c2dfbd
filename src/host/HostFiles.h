// SPDX-License-Identifier: GPL-2.0-or-later
// Files the hosts keep outside the emulated DOS (krox.ini, user-dirs.dirs, replays):
// read only when they are plain files, never waiting on a pipe or a device, and
// written whole through a temporary of their own, renamed into place.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace krox::hostfiles {

// Says what kept a file from being read: none (it was read), missing (no such file),
// notPlain (a folder, a pipe, a device: left alone, never opened for reading),
// failed (the host's reason in `reason`).
struct ReadProblem {
  enum class Kind { None, Missing, NotPlain, Failed } kind = Kind::None;
  std::string reason;
  // "is not a plain file (a folder, a pipe or a device)", "cannot be read: Permission denied".
  std::string Text() const;
};

// The bytes of the plain file `path`, at most `maxBytes` + 1 of them (so that the
// caller sees a file too large); nothing and `problem` set otherwise.
std::optional<std::string> ReadPlainFile(const std::string& path, size_t maxBytes,
                                         ReadProblem& problem);

// Puts `bytes` at `path` crash-safely and without following a planted name: a
// temporary made by mkstemp beside it (unique to this call, never a link), flushed
// to the disk, given `mode`, renamed over `path`. A folder, a pipe or a device at
// `path` is left alone. False and `error` (the host's reason) when it cannot.
bool ReplaceFileWhole(const std::string& path, std::string_view bytes, mode_t mode,
                      std::string& error);

}  // namespace krox::hostfiles
