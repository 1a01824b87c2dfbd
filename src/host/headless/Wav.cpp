// SPDX-License-Identifier: GPL-2.0-or-later
// The WAV writer: a 44-byte RIFF header, then the samples, all little-endian.
#include "host/headless/Wav.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/headless/OutputFile.h"
#include "platform/Audio.h"

namespace krox {

namespace {
void Put16(std::vector<char>& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void Put32(std::vector<char>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

bool WriteWav(const std::string& path, std::span<const int16_t> samples) {
  constexpr uint32_t kChannels = 1, kBits = 16, kRate = Audio::kSampleRate;
  constexpr uint32_t kBlockAlign = kChannels * kBits / 8;
  // A RIFF size field is 32 bits: longer captures (over 12 hours) are cut there.
  const size_t count = std::min<size_t>(samples.size(), (0xFFFFFFFFu - 36) / kBlockAlign);
  const auto dataBytes = static_cast<uint32_t>(count * kBlockAlign);
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);  // format chunk size
  Put16(out, 1);   // PCM
  Put16(out, kChannels);
  Put32(out, kRate);
  Put32(out, kRate * kBlockAlign);
  Put16(out, kBlockAlign);
  Put16(out, kBits);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (size_t i = 0; i < count; ++i) Put16(out, static_cast<uint16_t>(samples[i]));
  OutputFile file(path);
  if (!file.get()) return false;
  std::fwrite(out.data(), 1, out.size(), file.get());
  return file.Finish(nullptr);
}

}  // namespace krox
