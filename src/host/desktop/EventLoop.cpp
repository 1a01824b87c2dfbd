// Host events to machine input, and frames to the window.
#include "host/desktop/EventLoop.h"

#include "host/desktop/QuitSignals.h"

#include <cstdlib>
#include <string>

#include "game/Texts.h"

namespace krox::desktop {

namespace {

// After a quit request the game thread must end within this time.
constexpr Uint32 kQuitTimeoutMs = 10000;
constexpr int kStatsIntervalMs = 250;

}  // namespace

EventLoop::EventLoop(Machine& machine, DesktopPacer& pacer, Presenter& presenter,
                     HostKeys& hostKeys, HostWait& wait, sdl::AudioOut* audio,
                     const DesktopOptions& options)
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
      latency_(options.latencyLog),
      statsFile_(options.statsFile) {
  userEvents_ = SDL_RegisterEvents(2);
  if (!options.inputLog.empty()) inputLog_ = std::fopen(options.inputLog.c_str(), "a");
  SDL_StartTextInput();
}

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
    int timeout = -1;
    if (!statsFile_.empty()) timeout = kStatsIntervalMs;
    if (quitRequested_) timeout = 100;
    if (early) timeout = static_cast<int>((lastShowUs + refreshUs - nowUs + 999) / 1000);
    if (!quitRequested_ && wait_.eventFd() < 0 && (timeout < 0 || timeout > kQuitSignalCheckMs))
      timeout = kQuitSignalCheckMs;
    wait_.Wait(timeout);
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
    if (QuitSignalled()) RequestQuit();
    if (audio_) audio_->Tend();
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
      lastShowUs = SDL_GetTicks64() * 1000;
      presenter_.Show(*frame_);
      latency_.Presented(*frame_);
      pacer_.WantFrame(refreshUs * 9 / 10);
    }
    if (!statsFile_.empty() && SDL_GetTicks() - statsTicks_ >= kStatsIntervalMs) WriteStats();
    if (quitRequested_ && running_ && SDL_GetTicks() - quitTicks_ > kQuitTimeoutMs) {
      std::fprintf(stderr, "krox: the game did not end after the window was closed\n");
      std::_Exit(1);
    }
  }
}

bool EventLoop::ShowOnGameThread(Frame& frame) {
  bool xEventsRead = false;
  if (!presenter_.ShowOffMain(frame, xEventsRead)) return false;
  if (xEventsRead) wait_.Wake();  // the main thread's poll would not see those
  latency_.Presented(frame);
  return true;
}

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
      // The window's own keys first (PrintScreen, Pause, the volume).
      if (hostKeys_.Handle(e.key)) {
        input_.KeyTaken();
        break;
      }
      input_.Handle(e);
      break;
    default:
      if (input_.Handle(e)) break;
      padInput_.clear();
      pads_.Translate(e, padInput_);
      for (const InputEvent& in : padInput_) Post(in);
      break;
  }
}

void EventLoop::RequestQuit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  hostKeys_.Release();  // a halted machine could not quit
  quitTicks_ = SDL_GetTicks();
  pacer_.RequestQuit();
}

void EventLoop::Post(const InputEvent& e) {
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
  std::fflush(inputLog_);
}

void EventLoop::WriteStats() {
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
  std::rename(tmp.c_str(), statsFile_.c_str());
}

}  // namespace krox::desktop
