// SPDX-License-Identifier: GPL-2.0-or-later
// The lock-step engine: a game thread that blocks in the machine's pacing hook
// whenever it reaches the time the caller asked for.
#include "host/headless/LockStep.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "host/headless/Png.h"
#include "host/page/PageImage.h"
#include "platform/ProgramExit.h"

namespace krox {

namespace {
// The game checks in at least once per machine second, so the watchdog sees life.
constexpr uint64_t kCheckInUs = 1'000'000;
}  // namespace

LockStep::LockStep(const HeadlessOptions& options, std::function<int(Machine&)> program)
    : captureAudio_(options.captureAudio),
      fastWaits_(options.fastWaits),
      watchdog_(options.watchdogMs) {
  MachineConfig config;
  config.adapter = options.adapter;
  config.mouse = options.mouse;
  config.soundCard = options.soundCard;
  config.numLockOn = options.numLockOn;
  config.clockStartSeconds = options.clockStartSeconds;
  config.skipIntro = options.skipIntro;
  config.levelFile = options.levelFile;
  config.startLevel = options.startLevel;
  config.oneGame = options.oneGame;
  config.language = options.language;
  config.soundHeard = options.captureAudio;
  machine_ = std::make_unique<Machine>(config);
  machine_->dos.Mount('C', options.dir);
  for (const auto& [letter, dir] : options.drives) {
    if (dir.empty()) {
      machine_->dos.MountNoDisk(letter);
    } else {
      machine_->dos.Mount(letter, dir);
    }
  }
  machine_->dos.SetCurrentDrive('C');
  machine_->dos.SetProgressHook([this] { progress_.fetch_add(1); });
  if (options.prepare) options.prepare(*machine_);
  machine_->SetPacer(this, 0);
  thread_ = std::thread([this, program = std::move(program)] { GameThread(program); });
  std::unique_lock lock(mutex_);
  WaitHeld(lock);
}

LockStep::~LockStep() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  if (state() == State::Stalled) {
    // The game thread spins without advancing the clock and cannot be stopped; give
    // it one more watchdog period to end by itself.
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, watchdog_, [&] { return finished_; })) {
      std::fprintf(stderr, "krox-headless: the program is stuck; giving up\n");
      std::_Exit(70);
    }
  }
  if (thread_.joinable()) thread_.join();
}

void LockStep::GameThread(const std::function<int(Machine&)>& program) {
  std::optional<int> code;
  std::string failure;
  try {
    code = program(*machine_);
  } catch (const MachineStopped&) {
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (const std::exception& e) {
    failure = std::string("the program crashed: ") + e.what();
  } catch (...) {
    failure = "the program crashed";
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    exitCode_ = code;
    if (state_ == State::Stalled) {
      // stays stuck: it was reported so
    } else if (!failure.empty()) {
      failure_ = failure;
      state_ = State::Crashed;
    } else if (code) {
      state_ = State::Exited;
    }
  }
  cv_.notify_all();
}

uint64_t LockStep::Sync(uint64_t nowUs) {
  std::unique_lock lock(mutex_);
  ++progress_;
  // The machine drains its inbox right after this returns, at this very time.
  while (!scheduled_.empty() && scheduled_.front().first <= nowUs) {
    machine_->Post(scheduled_.front().second);
    scheduled_.pop_front();
  }
  if (nowUs >= targetUs_ || Interrupted()) {
    held_ = true;
    heldAtUs_ = nowUs;
    cv_.notify_all();
    cv_.wait(lock, [&] { return stop_ || (targetUs_ > nowUs && !Interrupted()); });
    held_ = false;
    if (stop_) throw MachineStopped{};
  }
  // Once: the program's quit processing that follows must be able to run on.
  if (hostQuit_ && !hostQuitDelivered_) {
    hostQuitDelivered_ = true;
    throw HostQuit{};
  }
  uint64_t next = std::min(targetUs_, nowUs + kCheckInUs);
  if (!scheduled_.empty()) next = std::min(next, scheduled_.front().first);
  return next;
}

void LockStep::RequestHostQuit() {
  std::lock_guard lock(mutex_);
  hostQuit_ = true;
  scheduled_.clear();
}

void LockStep::SetInterrupt(const std::atomic<bool>* flag) {
  std::lock_guard lock(mutex_);
  interrupt_ = flag;
}

bool LockStep::WaitHeld(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    const uint64_t seen = progress_.load();
    if (cv_.wait_for(lock, watchdog_, [&] {
          return finished_ || (held_ && (heldAtUs_ >= targetUs_ || Interrupted()));
        }))
      return true;
    if (progress_.load() == seen) {
      state_ = State::Stalled;
      failure_ = "the program made no progress for ";
      failure_ += std::to_string(watchdog_.count());
      failure_ += " ms of real time (a loop that never advances the clock)";
      return false;
    }
  }
}

LockStep::State LockStep::RunFor(uint64_t ms) {
  uint64_t at = 0;
  {
    std::lock_guard lock(mutex_);
    at = heldAtUs_;
  }
  return RunUntil(at + ms * 1000);
}

LockStep::State LockStep::RunUntil(uint64_t us) {
  std::unique_lock lock(mutex_);
  if (state_ != State::Running) return state_;
  if (us <= heldAtUs_) return state_;
  targetUs_ = us;
  cv_.notify_all();
  WaitHeld(lock);
  // The sound is rendered up to where the game thread stands still: held in Sync, or
  // ended. A stalled game thread still runs (its clock with it): nothing is rendered.
  std::optional<uint64_t> heard;
  if (finished_) {
    heard = machine_->NowUs();
  } else if (held_) {
    heard = heldAtUs_;
  }
  lock.unlock();
  if (heard) CaptureAudio(*heard);
  return state();
}

LockStep::State LockStep::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::optional<int> LockStep::exitCode() const {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

void LockStep::Schedule(uint64_t atUs, const InputEvent& event) {
  std::lock_guard lock(mutex_);
  if (atUs <= heldAtUs_) {
    machine_->Post(event);
    return;
  }
  // Callers schedule in time order; a later call for an earlier time goes before.
  auto at = scheduled_.end();
  while (at != scheduled_.begin() && std::prev(at)->first > atUs) --at;
  scheduled_.insert(at, {atUs, event});
}

void LockStep::Key(KeyStroke key) { machine_->Post({InputEvent::Kind::Key, key}); }
void LockStep::Keypad(int digit) { machine_->Post({InputEvent::Kind::Keypad, {}, digit}); }
void LockStep::CtrlBreak() { machine_->Post({InputEvent::Kind::CtrlBreak}); }
void LockStep::MouseMove(int x, int y) { machine_->Post({InputEvent::Kind::MouseMove, {}, x, y}); }
void LockStep::MouseButtons(uint8_t mask) {
  machine_->Post({InputEvent::Kind::MouseButtons, {}, mask});
}

uint8_t LockStep::Pixel(int x, int y) const {
  const Video& v = machine_->video;
  return v.textMode ? 0 : v.Pixel(v.visualPage, x, y);
}

std::vector<uint32_t> LockStep::Screen() const {
  // The visual page without the pointer, as the program drew it.
  auto frame = std::make_unique<page::PageFrame>();
  page::Capture(machine_->video, *frame);
  page::PageImage image(page::PageImage::Format::kRgb);
  std::vector<page::Span> changed;
  image.Update(*frame, changed);
  return {image.pixels(), image.pixels() + Video::kWidth * Video::kHeight};
}

bool LockStep::Screenshot(const std::string& path) {
  // The page's colour numbers and the 16 colours they show now: the same pixels as
  // Screen(), a quarter of the bytes to pack.
  const Video& video = machine_->video;
  std::vector<uint8_t> nibbles(Video::kNibbleBytes);
  video.VisualNibbles(nibbles.data());
  std::array<uint32_t, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = video.textMode ? 0 : video.Rgb(i);
  std::string error;
  if (WriteIndexedPng(path, nibbles, palette, Video::kWidth, Video::kHeight, &error)) return true;
  failure_ = error;
  return false;
}

void LockStep::CaptureAudio(uint64_t now) {
  Audio& audio = machine_->audio;
  if (!captureAudio_) {
    audio.SkipTo(now);  // keeps the queue of played changes short
    return;
  }
  const uint64_t frames = Audio::SampleAt(now);
  const size_t at = audio_.size();
  if (frames <= at) return;
  audio_.resize(frames);
  audio.Render(audio_.data() + at, frames - at);
}

}  // namespace krox
