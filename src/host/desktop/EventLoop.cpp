// SPDX-License-Identifier: GPL-2.0-or-later
// Host events to machine input, and frames to the window.
#include "host/desktop/EventLoop.h"

#include "host/desktop/QuitSignals.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/Texts.h"
#include "host/page/PortTexts.h"

namespace krox::desktop {

namespace {

// After a quit request the game thread must end within this time.
constexpr Uint32 kQuitTimeoutMs = 10000;
// Serves twice in Run: as the time limit of a wait and as the least time between two writes of the
// stats file.
constexpr int kStatsIntervalMs = 250;

}  // namespace

// Members are set up in the header's order, so the PortStateNow call for controls_ finds the
// references, settings_ and replaysFolder_ in place; declared above them, controls_ would be built
// from unset members.
EventLoop::EventLoop(Machine& machine, DesktopPacer& pacer, Presenter& presenter,
                     HostKeys& hostKeys, HostWait& wait, sdl::AudioOut* audio,
                     const DesktopOptions& options, HostSettings& settings,
                     std::string settingsPath)
    : machine_(machine),
      pacer_(pacer),
      presenter_(presenter),
      hostKeys_(hostKeys),
      wait_(wait),
      audio_(audio),
      input_({[this](const InputEvent& e) { Post(e); },
              [this](int x, int y) { return presenter_.PagePosition(x, y); },
              [this] { presenter_.ToggleFullscreen(); }}),
      pads_(TextsOf(machine.config.language).fileMenuKey.code),
      settings_(settings),
      settingsPath_(std::move(settingsPath)),
      replaysFolder_(ReplaysFolder(options)),
      controls_({[this](int x, int y) { return presenter_.PagePosition(x, y); },
                 [this](page::PortAction a) { Act(a); },
                 [this](bool open) { hostKeys_.SetMenuOpen(open); },
                 [this] { presenter_.SetOverlay(controls_.overlay()); }},
                PortStateNow()),
      latency_(options.latencyLog),
      statsFile_(options.statsFile) {
  // SDL hands out the two numbers in a row, which gameEndedEvent relies on: if this returns 32768,
  // the game's end is 32769.
  userEvents_ = SDL_RegisterEvents(2);
  // Append mode keeps the lines of earlier runs. If the file cannot be opened, the pointer stays
  // null and Post logs nothing.
  if (!options.inputLog.empty()) inputLog_ = std::fopen(options.inputLog.c_str(), "a");
  hostKeys_.SetSay([this](const std::string& text) {
    controls_.Say(text, static_cast<double>(SDL_GetTicks64()));
  });
  SDL_StartTextInput();
}

// A last write, whatever the interval, so that the file ends with the final counts.
EventLoop::~EventLoop() {
  if (!statsFile_.empty()) WriteStats();
  if (inputLog_) std::fclose(inputLog_);
}

void EventLoop::Run() {
  const uint64_t refreshUs = presenter_.RefreshIntervalUs();
  // The game thread may publish a little early; the presenter keeps to one frame per
  // refresh (a vsync present blocks anyway; without vsync the wait below does it).
  pacer_.WantFrame(refreshUs * 9 / 10);
  uint64_t lastShowUs = 0;
  while (running_) {
    const uint64_t nowUs = SDL_GetTicks64() * 1000;
    // A frame that shows what a key did goes out at once, whatever the refresh.
    const bool early = nowUs < lastShowUs + refreshUs && !pacer_.AnswerWaiting();
    // Negative stands for no time limit: the checks below take it as longer than any number, and
    // each step may put a shorter limit in its place.
    int timeout = -1;
    if (!statsFile_.empty()) timeout = kStatsIntervalMs;
    // Without this a quiet window could sleep past the quit deadline, which is checked only after
    // the wait returns.
    if (quitRequested_) timeout = 100;
    // Rounded up to whole milliseconds: with 6667 us left, 7666 / 1000 gives 7 ms. Rounding down
    // would wake the loop before the refresh, only to wait again.
    if (early) timeout = static_cast<int>((lastShowUs + refreshUs - nowUs + 999) / 1000);
    if (controls_.dueMs() >= 0) {
      // A message over the picture goes when its time is up.
      const int due = static_cast<int>(std::max(controls_.dueMs() - nowUs / 1000.0, 0.0)) + 1;
      if (timeout < 0 || due < timeout) timeout = due;
    }
    // With no event descriptor to wait on, the wait is kept short so that QuitSignalled below is
    // asked regularly. Once a quit is requested there is nothing more to learn from it.
    if (!quitRequested_ && wait_.eventFd() < 0 && (timeout < 0 || timeout > kQuitSignalCheckMs))
      timeout = kQuitSignalCheckMs;
    wait_.Wait(timeout);
    // SDL_PeepEvents takes events off the queue but does not pump for new ones, so they must have
    // been gathered by the time Wait returns.
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
    controls_.EndBatch();
    if (QuitSignalled()) RequestQuit();
    {
      // The text is swapped out under the lock and shown after it is released, so a thread in
      // SayLater never waits for the drawing of a message.
      std::string said;
      {
        std::lock_guard lock(sayMutex_);
        said.swap(saySoon_);
      }
      if (!said.empty()) controls_.Say(said, static_cast<double>(SDL_GetTicks64()));
    }
    controls_.Tick(static_cast<double>(SDL_GetTicks64()));
    if (!watchers_.empty()) ReapWatchers();
    if (audio_) audio_->Tend();
    // The handlers above only set the flag, so a burst of expose and resize events costs one
    // redraw.
    if (redraw_) {
      presenter_.Redraw();
      redraw_ = false;
    }
    if (remapMouse_) {
      // The picture moved under a pointer that stood still: the page position changes.
      remapMouse_ = false;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      if (SDL_GetMouseFocus()) input_.MoveMouse(x, y);
    }
    // Without a frame at its refresh, the presenter waits for the next one to come.
    if ((SDL_GetTicks64() * 1000 >= lastShowUs + refreshUs || pacer_.AnswerWaiting()) &&
        pacer_.TakeFrameOrCall(frame_)) {
      // Taken before Show, so time that Show spends blocked counts towards the next refresh
      // interval. The test above asks for a frame only once one is due, because a failed
      // TakeFrameOrCall also asks to be called for the next.
      lastShowUs = SDL_GetTicks64() * 1000;
      presenter_.Show(*frame_);
      latency_.Presented(*frame_);
      pacer_.WantFrame(refreshUs * 9 / 10);
    }
    // Unsigned subtraction stays right when the 32-bit tick count wraps: 100 - 4294967196 gives
    // 200.
    if (!statsFile_.empty() && SDL_GetTicks() - statsTicks_ >= kStatsIntervalMs) WriteStats();
    // running_ is tested because the game's end may have been handled in this same pass. _Exit
    // runs no destructors or exit handlers, so a game thread that is stuck cannot hold up the end
    // of the process.
    if (quitRequested_ && running_ && SDL_GetTicks() - quitTicks_ > kQuitTimeoutMs) {
      std::fprintf(stderr, "krox: the game did not end after the window was closed\n");
      std::_Exit(1);
    }
  }
}

// Only the newest text is kept: a second call before the main thread looks replaces the first. The
// wake comes after the text is stored, since the loop may be in a wait without a time limit.
void EventLoop::SayLater(std::string utf8) {
  {
    std::lock_guard lock(sayMutex_);
    saySoon_ = std::move(utf8);
  }
  wait_.Wake();
}

bool EventLoop::ShowOnGameThread(Frame& frame) {
  bool xEventsRead = false;
  // On false nothing is logged as presented, and the frame is still the caller's to hand over.
  if (!presenter_.ShowOffMain(frame, xEventsRead)) return false;
  if (xEventsRead) wait_.Wake();  // the main thread's poll would not see those
  latency_.Presented(frame);
  return true;
}

// The two registered event types are known only at run time, so they are compared before the
// switch, whose labels must be constants. The game's end only clears running_; the rest of the
// current pass still runs.
void EventLoop::Handle(const SDL_Event& e) {
  if (e.type == frameEvent()) return;  // taken after the events
  if (e.type == gameEndedEvent()) {
    running_ = false;
    return;
  }
  switch (e.type) {
    case SDL_QUIT:  // the window's close button
      RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) redraw_ = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw_ = remapMouse_ = true;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) hostKeys_.Minimised(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        hostKeys_.Minimised(false);
      break;
    case SDL_KEYDOWN:
      // The port menu's keys first (F12, and every key while it is open), then the
      // window's own (PrintScreen, Pause, the volume); the key that ends a pause does
      // nothing else.
      if (!hostKeys_.paused() && controls_.Handle(e, static_cast<double>(SDL_GetTicks64()))) {
        // With text input on, SDL can send a text event for the same press, which reaches input_
        // through the default case. KeyTaken tells input_ that the press was used here.
        input_.KeyTaken();
        break;
      }
      // The keys of a replay shown in the window (its speed, pause, steps).
      if (firstKeys && firstKeys(e.key)) {
        input_.KeyTaken();
        break;
      }
      if (hostKeys_.Handle(e.key)) {
        input_.KeyTaken();
        break;
      }
      input_.Handle(e);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      // Translate runs before the menu is asked, so pads_ sees each controller event even when the
      // menu takes it; only the resulting machine input is then dropped. The buffer is reused,
      // hence the clear.
      padInput_.clear();
      pads_.Translate(e, padInput_);
      if (controls_.Handle(e, static_cast<double>(SDL_GetTicks64()))) break;
      for (const InputEvent& in : padInput_) Post(in);
      break;
    default:
      if (controls_.Handle(e, static_cast<double>(SDL_GetTicks64()))) break;
      input_.Handle(e);
      break;
  }
}

page::PortState EventLoop::PortStateNow() const {
  page::PortState s;
  s.language = machine_.config.language;
  // A language chosen in the menu changes settings_ and not the running machine, so the two can
  // differ; with none chosen, both are the machine's.
  s.nextLanguage = settings_.language.value_or(machine_.config.language);
  s.nextStartScreen = settings_.startScreen;
  s.fullscreen = presenter_.IsFullscreen();
  s.nearest = presenter_.scaleMode() == ScaleMode::Nearest;
  s.volume = hostKeys_.volume();
  s.muted = hostKeys_.muted();
  s.hasSound = audio_ != nullptr;
  s.replays = !replaysFolder_.empty() && !firstKeys;
  return s;
}

void EventLoop::Act(page::PortAction action) {
  using page::PortAction;
  switch (action) {
    case PortAction::Screenshot: hostKeys_.WriteShot(); break;
    case PortAction::ToggleFullscreen: presenter_.ToggleFullscreen(); break;
    case PortAction::ToggleScaling:
      presenter_.SetScaleMode(presenter_.scaleMode() == ScaleMode::Sharp ? ScaleMode::Nearest
                                                                         : ScaleMode::Sharp);
      break;
    case PortAction::VolumeDown: hostKeys_.ChangeVolume(-HostKeys::kVolumeStep); break;
    case PortAction::VolumeUp: hostKeys_.ChangeVolume(HostKeys::kVolumeStep); break;
    case PortAction::ToggleMute: hostKeys_.ToggleMute(); break;
    case PortAction::ToggleLanguage: {
      // An unset choice counts as the running language, so the first toggle always changes
      // something: unset on a German machine becomes English.
      const Language now = settings_.language.value_or(machine_.config.language);
      settings_.language = now == Language::English ? Language::German : Language::English;
      SaveSettings();
      break;
    }
    case PortAction::ToggleStartScreen:
      settings_.startScreen = !settings_.startScreen;
      SaveSettings();
      break;
    case PortAction::Quit: {
      // A replay shown takes no input of the player's: Quit leaves it, as its Esc does.
      if (firstKeys) {
        RequestQuit();
        break;
      }
      // The game's own quit question, as Alt-X asks it.
      InputEvent altX;
      altX.kind = InputEvent::Kind::Key;
      // Character code 0, as an Alt key has no character, then 45, the PC scan code of X.
      altX.key = {0, 45};
      Post(altX);
      break;
    }
    case PortAction::ListReplays: ListKeptReplays(); break;
    case PortAction::WatchReplay:
      // The menu's index refers to kept_, which may be empty: with no replays, 0 < 0 fails and
      // nothing starts.
      if (controls_.menu().replayChosen() < kept_.size())
        WatchReplay(kept_[controls_.menu().replayChosen()].path);
      break;
    case PortAction::DeleteReplay: {
      // With an error_code, remove does not throw. The list is then built anew, so that the menu's
      // rows and kept_ keep matching indexes.
      std::error_code ec;
      if (controls_.menu().replayChosen() < kept_.size())
        std::filesystem::remove(kept_[controls_.menu().replayChosen()].path, ec);
      ListKeptReplays();
      break;
    }
    case PortAction::None:
    case PortAction::Close: break;
  }
  // Reached after each action, so the menu shows the new volume, language or scaling at once.
  controls_.SetState(PortStateNow());
}

void EventLoop::ListKeptReplays() {
  kept_ = ListReplays(replaysFolder_);
  const page::PortTexts& t = page::PortTextsOf(machine_.config.language);
  std::vector<std::string> labels;
  for (const KeptReplay& r : kept_) {
    // The text must hold a %s for the date, or replace throws, and then number conversions for
    // level and score in that order. The date goes in first, and the result serves as the format
    // for the numbers.
    std::string row = t.replayRow;
    char numbers[48];
    const size_t at = row.find("%s");
    row.replace(at, 2, r.date.substr(0, 16));  // to the minute
    // Cuts the row to 47 characters if need be; the top-ten mark is added afterwards and is not
    // cut.
    std::snprintf(numbers, sizeof numbers, row.c_str(), r.level, r.score);
    labels.push_back(std::string(numbers) + (r.topTen ? t.replayTopTen : ""));
  }
  controls_.SetReplays(labels);
}

void EventLoop::WatchReplay(const std::string& path) {
  // The replay plays in a krox of its own (its window, its controls); this game
  // pauses meanwhile, as the Pause key pauses it.
  const page::PortTexts& t = page::PortTextsOf(machine_.config.language);
  std::string self(4096, '\0');
  // readlink writes no terminator and returns the length, to which the string is then resized.
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  pid_t pid = -1;
  // Stands as the reason shown if readlink fails and nothing is spawned. posix_spawn returns its
  // error number instead of setting errno.
  int failed = ENOENT;
  if (n > 0) {
    self.resize(static_cast<size_t>(n));
    std::string replayArg = "--replay";
    char* argv[] = {self.data(), replayArg.data(), const_cast<char*>(path.c_str()), nullptr};
    failed = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
  }
  if (failed != 0) {
    std::string text = t.replayFailed;
    text.replace(text.find("%s"), 2, std::strerror(failed));
    controls_.Say(text, static_cast<double>(SDL_GetTicks64()));
    return;
  }
  watchers_.push_back(pid);
  hostKeys_.Pause();
  controls_.Say(t.replayWatching, static_cast<double>(SDL_GetTicks64()));
}

void EventLoop::ReapWatchers() {
  // waitpid gives 0 while the child runs, its pid once it has ended and -1 on an error; the last
  // two both drop the entry. Collecting ended children keeps them from staying as zombies.
  std::erase_if(watchers_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void EventLoop::SaveSettings() {
  if (settingsPath_.empty()) return;
  // The presenter and the host keys put their own current values into settings_ first, so one
  // write saves them all.
  presenter_.Remember(settings_);
  hostKeys_.Remember(settings_);
  std::string error;
  if (SaveHostSettings(settingsPath_, settings_, error)) return;
  std::fprintf(stderr, "krox: cannot keep the window's settings in %s: %s\n", settingsPath_.c_str(),
               error.c_str());
  const std::string& format = page::PortTextsOf(machine_.config.language).settingsFailed;
  std::string text = format;
  text.replace(text.find("%s"), 2, error);
  controls_.Say(text, static_cast<double>(SDL_GetTicks64()));
}

void EventLoop::RequestQuit() {
  // A second request, say a signal after the close button, must not restart the deadline counted
  // from quitTicks_.
  if (quitRequested_) return;
  quitRequested_ = true;
  hostKeys_.Release();  // a halted machine could not quit
  quitTicks_ = SDL_GetTicks();
  pacer_.RequestQuit();
}

void EventLoop::Post(const InputEvent& e) {
  // Input the machine refuses reaches neither the pacer nor the log.
  if (!machine_.Post(e)) return;  // dropped: the machine is halted
  pacer_.InputArrived(e);
  if (!inputLog_) return;
  switch (e.kind) {
    case InputEvent::Kind::Key:
      std::fprintf(inputLog_, "key %u %u\n", e.key.ascii, e.key.scan);
      break;
    case InputEvent::Kind::Keypad: std::fprintf(inputLog_, "keypad %d\n", e.a); break;
    case InputEvent::Kind::CtrlBreak: std::fprintf(inputLog_, "break\n"); break;
    case InputEvent::Kind::MouseMove: std::fprintf(inputLog_, "move %d %d\n", e.a, e.b); break;
    case InputEvent::Kind::MouseButtons: std::fprintf(inputLog_, "buttons %d\n", e.a); break;
  }
  // Flushed per entry, so the log is complete even when Run ends the process by _Exit.
  std::fflush(inputLog_);
}

void EventLoop::WriteStats() {
  // Set before the file is opened, so a failed open is retried after the interval and not on every
  // pass.
  statsTicks_ = SDL_GetTicks();
  const std::string tmp = statsFile_ + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "presented %llu\nconverted %llu\nrects %llu\npixels %llu\n",
               static_cast<unsigned long long>(presenter_.presentedFrames()),
               static_cast<unsigned long long>(presenter_.convertedFrames()),
               static_cast<unsigned long long>(presenter_.sentRects()),
               static_cast<unsigned long long>(presenter_.sentPixels()));
  std::fclose(f);
  // The counts are written beside the file and renamed over it, so a reader finds either the old
  // contents or the new, never half of them.
  std::rename(tmp.c_str(), statsFile_.c_str());
}

}  // namespace krox::desktop
