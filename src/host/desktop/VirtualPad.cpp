// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual controller's command reader, on a thread of its own.
#include "host/desktop/VirtualPad.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace krox::desktop {

VirtualPad::VirtualPad(const std::string& path, std::function<void()> wake)
    : wake_(std::move(wake)) {
  if (path.empty()) return;
  wakeEvent_ = SDL_RegisterEvents(1);
  thread_ = std::thread(&VirtualPad::Run, this, path);
}

VirtualPad::~VirtualPad() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
}

void VirtualPad::Run(std::string path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    std::fprintf(stderr, "krox: cannot read the virtual pad's commands from %s\n", path.c_str());
    return;
  }
  std::string pending;
  char buffer[256];
  while (!stop_) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;  // no writer any more: the end of the commands
    if (n < 0) continue;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; !stop_ && (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      Execute(line);
    }
  }
  close(fd);
}

void VirtualPad::Execute(const std::string& line) {
  std::istringstream in(line);
  std::string command, name;
  in >> command >> name;
  SDL_Joystick* stick =
      device_ >= 0 ? SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_)) : nullptr;
  const auto button = [&](Uint8 down) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (stick && b != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(stick, b, down);
    Wake();  // seen before the next change (a press and release in between would be lost)
  };
  if (command == "attach" && device_ < 0) {
    // Buttons and axes in the order of SDL's controller names: SDL maps them as such.
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  } else if (command == "detach" && device_ >= 0) {
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
  } else if (command == "press") {
    button(1);
  } else if (command == "release") {
    button(0);
  } else if (command == "tap") {
    button(1);
    Pause(100);
    button(0);
  } else if (command == "axis") {
    int value = 0;
    in >> value;
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    if (stick && a != SDL_CONTROLLER_AXIS_INVALID)
      SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(value));
  } else if (command == "wait") {
    Pause(std::atoi(name.c_str()));
  }
  Wake();
}

void VirtualPad::Wake() {
  // The event loop picks the change up when it next looks at the controllers.
  SDL_Event wake{};
  wake.type = wakeEvent_;
  SDL_PushEvent(&wake);
  if (wake_) wake_();
}

void VirtualPad::Pause(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stop_ && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace krox::desktop
