// SPDX-License-Identifier: GPL-2.0-or-later
// The sound card's output in a browser page through an AudioWorklet: the worklet
// (audio-worklet.js) plays blocks of 48 kHz mono samples on the browser's audio
// thread and asks for the next block while one still plays; the block is rendered
// here, on the page's thread, when the game yields, the same distance behind
// machine time as on the desktop.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Audio.h"

namespace krox::web {

class WebAudio {
 public:
  // Frames of one block (42.7 ms): the game mostly sleeps, and it runs for 20 ms at
  // most between two yields, so the worklet's request is answered while it still
  // plays the block before.
  static constexpr int kBlockFrames = 2048;
  // How far beyond one block the sound may trail machine time before the renderer
  // jumps ahead instead of playing late, and where such a jump lands: in the middle,
  // since the worklet's requests come up to 10 ms early or late (its render quanta,
  // the page's thread) and one that comes before a block's worth of machine time is
  // there gets silence.
  static constexpr uint64_t kSlackUs = 40000;
  static constexpr uint64_t kLandUs = kSlackUs / 2;

  WebAudio(Audio& audio, std::function<uint64_t()> machineNowUs)
      : audio_(audio), machineNowUs_(std::move(machineNowUs)) {}
  ~WebAudio();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Sets up the page's audio; false when the browser has no AudioWorklet (the game
  // runs silent). The worklet loads later; the sound starts at the first key or tap.
  bool Start();
  // Blocks of silence, with no sound change waiting, after which the page's audio is
  // suspended (a running AudioContext costs the browser as much as the rest of the
  // idle page); the next change resumes it, a few milliseconds late.
  static constexpr int kQuietBlocks = 12;

  // The loudness, 0-100 percent (the port menu's volume; 0 is mute).
  void SetVolume(int percent) { gain_ = static_cast<float>(percent) / 100.0f; }

  // The next `frames` samples (at most kBlockFrames) as floats for the worklet.
  const float* Fill(int frames);
  // At each yield: resumes the suspended audio when a sound change comes.
  void Poll();
  // Blocks of silence sent because machine time had not got as far as the block:
  // gaps in the sound where the pacing let the renderer run dry.
  int Waits() const { return waits_; }

 private:
  Audio& audio_;
  std::function<uint64_t()> machineNowUs_;
  std::vector<int16_t> samples_ = std::vector<int16_t>(kBlockFrames);
  std::vector<float> block_ = std::vector<float>(kBlockFrames);
  float gain_ = 1.0f;
  int quietBlocks_ = 0;
  int waits_ = 0;
  bool suspended_ = false;
};

}  // namespace krox::web
