// SPDX-License-Identifier: GPL-2.0-or-later
// The main thread's loop: waits for host events, turns keys, text and the mouse into
// machine input, presents the frames the game thread publishes, and passes the
// player's quit on to the game thread.
#pragma once
#include <SDL.h>

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/desktop/DesktopPacer.h"
#include "host/desktop/GamePads.h"
#include "host/desktop/HostKeys.h"
#include "host/desktop/HostSettings.h"
#include "host/desktop/HostWait.h"
#include "host/desktop/LatencyLog.h"
#include "host/desktop/Options.h"
#include "host/desktop/Presenter.h"
#include "host/desktop/ReplaysFolder.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/Input.h"
#include "host/sdl/PortControls.h"

namespace krox::desktop {

class EventLoop {
 public:
  // Debugging and measuring aids, from the options: --test-input-log names a file
  // that gets one line appended per piece of input the machine took (a halted one
  // takes no keys and no buttons); --test-stats
  // names a file rewritten a few times a second with the frame counts and the
  // rectangles and pixels sent to the window. The port menu's choices go into
  // `settings`, written to `settingsPath` (krox.ini; empty: nowhere) as they are made.
  EventLoop(Machine& machine, DesktopPacer& pacer, Presenter& presenter, HostKeys& hostKeys,
            HostWait& wait, sdl::AudioOut* audio, const DesktopOptions& options,
            HostSettings& settings, std::string settingsPath);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Event types the game thread pushes (through an EventPost).
  Uint32 frameEvent() const { return userEvents_; }
  Uint32 gameEndedEvent() const { return userEvents_ + 1; }

  // Runs until the game thread has ended.
  void Run();
  // Keys looked at before all others (a replay's controls); true: taken.
  std::function<bool(const SDL_KeyboardEvent&)> firstKeys;
  // Any thread: a message over the picture (shown by the main thread at once).
  void SayLater(std::string utf8);
  // Game thread: shows `frame` from there where the presenter can (DesktopPacer's
  // ShowFramesHere).
  bool ShowOnGameThread(Frame& frame);

 private:
  void Handle(const SDL_Event& e);
  // The window closed or a quit signal came: the game thread quits (once).
  void RequestQuit();
  void Post(const InputEvent& e);
  void WriteStats();
  // The port menu: what it shows, and carrying out its choices.
  page::PortState PortStateNow() const;
  void Act(page::PortAction action);
  void SaveSettings();
  // The Replays page: the kept replays, one shown in a window of its own, deleted.
  void ListKeptReplays();
  void WatchReplay(const std::string& path);
  void ReapWatchers();

  Machine& machine_;
  DesktopPacer& pacer_;
  Presenter& presenter_;
  HostKeys& hostKeys_;
  HostWait& wait_;
  sdl::AudioOut* audio_;  // null without sound
  sdl::Input input_;
  GamePads pads_;
  HostSettings& settings_;
  const std::string settingsPath_;
  const std::string replaysFolder_;
  std::vector<KeptReplay> kept_;  // as the Replays page lists them
  std::vector<pid_t> watchers_;   // krox --replay processes started from the menu
  sdl::PortControls controls_;
  std::vector<InputEvent> padInput_;
  Uint32 userEvents_ = 0;
  std::unique_ptr<Frame> frame_ = std::make_unique<Frame>();
  bool running_ = true;
  bool redraw_ = false;
  bool remapMouse_ = false;  // the window's size changed
  bool quitRequested_ = false;
  Uint32 quitTicks_ = 0;
  std::FILE* inputLog_ = nullptr;
  LatencyLog latency_;
  std::string statsFile_;
  Uint32 statsTicks_ = 0;
  std::mutex sayMutex_;
  std::string saySoon_;  // guarded by sayMutex_
};

}  // namespace krox::desktop
