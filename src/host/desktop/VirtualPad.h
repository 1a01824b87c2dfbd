// SPDX-License-Identifier: GPL-2.0-or-later
// A test aid: --test-virtual-pad names a file (a FIFO) of commands that plug in an SDL
// virtual game controller and work its buttons and sticks, so that a test drives the
// real program through exactly the path of a real pad. One command a line:
//   attach | detach            plug the controller in, pull it out
//   press B | release B        a button by SDL's name (a, b, start, back, dpright, ...)
//   tap B                      press, 100 ms, release
//   axis A VALUE               a stick axis by SDL's name (leftx, righty, ...), -32768..32767
//   wait MS
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace krox::desktop {

class VirtualPad {
 public:
  // Starts reading the commands of `path`; an empty path does nothing. `wake` wakes
  // the event loop's wait.
  VirtualPad(const std::string& path, std::function<void()> wake);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

 private:
  void Run(std::string path);
  void Execute(const std::string& line);
  void Pause(int ms);
  void Wake();

  std::atomic<bool> stop_{false};
  int device_ = -1;  // the virtual joystick's device index while attached
  unsigned wakeEvent_ = 0;
  std::function<void()> wake_;
  std::thread thread_;
};

}  // namespace krox::desktop
