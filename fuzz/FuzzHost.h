// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share: the real program on a machine in graphics mode, its
// drive C: on a scratch folder of this process, and the input put there as a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Program.h"

namespace krox::fuzz {

class FuzzHost {
 public:
  // The one host of this process, made at the first call.
  static FuzzHost& Get();
  ~FuzzHost();  // removes the scratch folder

  Machine& machine() { return machine_; }
  Program& program() { return program_; }
  // The scratch folder mounted as C: (and current).
  const std::string& folder() const { return folder_; }
  // Writes `size` bytes as the host file `name` of the scratch folder.
  void PutFile(std::string_view name, const uint8_t* data, size_t size);

 private:
  FuzzHost();
  std::string folder_;
  Machine machine_;
  Program program_{machine_};
};

// Stops the process so that the fuzzer reports the input: a property broke.
[[noreturn]] void Broken(std::string_view what);

}  // namespace krox::fuzz
