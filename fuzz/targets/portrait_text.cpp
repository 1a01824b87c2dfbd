// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the portrait tool's text sources. Texts that parse must survive the
// record: scrambled, stored and read back they are the same.
#include <string>
#include <string_view>

#include "../FuzzHost.h"
#include "PortraitText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  PortraitInfo info;
  std::string error;
  if (!portrait::ParsePortraitText(std::string_view(reinterpret_cast<const char*>(data), size),
                                   info, error)) {
    return 0;
  }
  const auto record = EncodePortraitInfo(info);
  const PortraitInfo back = DecodePortraitInfo(record);
  if (back.Texts().size() != info.Texts().size()) fuzz::Broken("texts lost");
  for (size_t i = 0; i < info.Texts().size(); ++i) {
    if (*back.Texts()[i] != *info.Texts()[i]) fuzz::Broken("a text changed in the record");
  }
  return 0;
}
