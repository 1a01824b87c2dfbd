// SPDX-License-Identifier: GPL-2.0-or-later
// A file the runner writes from scratch (a screenshot, an audio capture): every
// write, the flush and the close are checked, and a file that could not be written
// whole is removed instead of being left behind half done.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace krox {

class OutputFile {
 public:
  // Replace: the file at `path` is created or truncated (a pipe without a reader
  // fails instead of waiting). NewName: made only where no file, link or anything
  // else takes the name (errno EEXIST then), so nothing planted is written through.
  enum class Create { Replace, NewName };
  explicit OutputFile(std::string path, Create how = Create::Replace);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the file unless Finish succeeded.
  ~OutputFile();

  // The open stream, or nullptr when the file could not be created.
  FILE* get() const { return file_; }
  // Flushes and closes; false when this or any write before failed, and the file is
  // removed then. `error` names the file and the host's reason.
  bool Finish(std::string* error);
  // The message for a file that could not be created (get() is nullptr).
  std::string OpenError() const;
  int openErrno() const { return openErrno_; }
  const std::string& path() const { return path_; }

 private:
  void RemovePartial();

  std::string path_;
  FILE* file_ = nullptr;
  int openErrno_ = 0;
  // The file we made: removed on failure only while the name still leads to it, and
  // only if it is a plain file (never a device such as /dev/full).
  bool plainFile_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool finished_ = false;
};

}  // namespace krox
