// SPDX-License-Identifier: GPL-2.0-or-later
// The page's AudioContext and its worklet, fed from the machine's audio renderer.
#include "host/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>

#include "host/sdl/AudioOut.h"

namespace krox::web {

namespace {

WebAudio* running = nullptr;

// Creates the context and loads the worklet; the worklet's requests call
// krox_audio_fill. Module.kroxAudio.send passes each block on (a test may listen).
// clang-format off
EM_JS(int, krox_audio_start, (int blockFrames, int rate), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context || !window.AudioWorkletNode) return 0;
  var context;
  try {
    context = new Context({sampleRate: rate, latencyHint: 'interactive'});
  } catch (e) {
    return 0;
  }
  if (!context.audioWorklet) return 0;
  var audio = Module.kroxAudio = {
    context: context,
    node: null,
    allowed: context.state === 'running',  // the browser lets the page play sound
    quiet: false,
    underruns: 0,  // render quanta that the worklet's queue could not fill (audio-worklet.js)
    send: function(block) { audio.node.port.postMessage(block, [block.buffer]); }
  };
  context.audioWorklet.addModule('audio-worklet.js').then(function() {
    var node = new AudioWorkletNode(context, 'krox-audio', {
      numberOfInputs: 0, outputChannelCount: [1], processorOptions: {block: blockFrames}
    });
    node.port.onmessage = function(e) {
      if (typeof e.data === 'object') {
        audio.underruns = e.data.underruns;
        return;
      }
      if (Module.kroxExitCode !== undefined) return;
      var frames = Math.min(e.data | 0, blockFrames);
      var at = Module._krox_audio_fill(frames) >> 2;
      if (at) audio.send(HEAPF32.slice(at, at + frames));
    };
    node.connect(context.destination);
    audio.node = node;
  }).catch(function(e) { if (Module.kroxWarn) Module.kroxWarn('no sound: ' + e); });
  // Browsers start the sound only after the player's first key or tap.
  var resume = function() {
    audio.allowed = true;
    if (context.state === 'suspended' && !audio.quiet) context.resume();
  };
  ['keydown', 'mousedown', 'pointerdown', 'touchend'].forEach(function(type) {
    window.addEventListener(type, resume, true);
  });
  return 1;
});
// clang-format on

// Suspends the page's audio (quiet) or resumes it; a context that the browser keeps
// suspended until the player's first key or tap stays so.
// clang-format off
EM_JS(void, krox_audio_quiet, (int quiet), {
  var audio = Module.kroxAudio;
  if (!audio) return;
  audio.quiet = quiet !== 0;
  if (audio.quiet && audio.context.state === 'running') audio.context.suspend();
  if (!audio.quiet && audio.allowed && audio.context.state === 'suspended') audio.context.resume();
});
// clang-format on

// clang-format off
EM_JS(void, krox_audio_stop, (), {
  if (Module.kroxAudio) Module.kroxAudio.context.close();
});
// clang-format on

}  // namespace

bool WebAudio::Start() {
  if (!krox_audio_start(kBlockFrames, Audio::kSampleRate)) return false;
  running = this;
  return true;
}

WebAudio::~WebAudio() {
  if (running != this) return;
  running = nullptr;
  krox_audio_stop();
}

const float* WebAudio::Fill(int frames) {
  const size_t n = static_cast<size_t>(std::clamp(frames, 0, kBlockFrames));
  if (!sdl::FillBehind(audio_, machineNowUs_(), {kBlockFrames, kSlackUs, kLandUs}, samples_.data(),
                       n))
    ++waits_;
  bool silent = true;
  for (size_t i = 0; i < n; ++i) {
    block_[i] = static_cast<float>(samples_[i]) * gain_ / 32768.0f;
    silent = silent && samples_[i] == 0;
  }
  quietBlocks_ = silent ? quietBlocks_ + 1 : 0;
  if (quietBlocks_ >= kQuietBlocks && !suspended_ && audio_.NothingWaiting()) {
    suspended_ = true;
    krox_audio_quiet(1);
  }
  return block_.data();
}

void WebAudio::Poll() {
  if (!suspended_ || audio_.NothingWaiting()) return;
  suspended_ = false;
  quietBlocks_ = 0;
  krox_audio_quiet(0);
}

}  // namespace krox::web

// The worklet asks for the next block: its samples, or null while nothing runs.
extern "C" EMSCRIPTEN_KEEPALIVE const float* krox_audio_fill(int frames) {
  return krox::web::running ? krox::web::running->Fill(frames) : nullptr;
}

// For the tests: the blocks of silence sent so far because machine time had not got
// that far.
extern "C" EMSCRIPTEN_KEEPALIVE int krox_audio_waits() {
  return krox::web::running ? krox::web::running->Waits() : 0;
}
