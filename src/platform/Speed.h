// SPDX-License-Identifier: GPL-2.0-or-later
// How much machine time the emulated PC's services cost: the machine's "speed".
// The busy loops of the game advance the clock only through these costs, so they
// fix how fast stars twinkle, how long the speaker sweep lasts and how long the
// palette fades and start-screen slides take.
#pragma once
#include <cstdint>

namespace krox::speed {

// One poll of the keyboard, the mouse driver or the clock (KeyPressed, MouseButtons,
// MouseX/Y/In, GetTime). A menu-loop pass is two polls: about 2000 twinkles a second.
inline constexpr uint64_t kPollUs = 250;

// The shortest a mouse button stays down: a press and release that reach the
// machine together (a touchpad's tap) still show the press to the polling game.
inline constexpr uint64_t kShortestClickUs = 20'000;

// One Sound() call: the speaker sweep's 1900 tones last about 95 ms.
inline constexpr uint64_t kSoundCallUs = 50;

// One setrgbpalette() call: a 64-step VGA fade lasts about a quarter of a second.
inline constexpr uint64_t kPaletteStepUs = 4000;

// One step of a start-screen slide (one line of the picture moved), to which the
// key poll after it adds kPollUs: a slide of 350 steps lasts about a second, the
// title and the four portraits together about 4.8 s.
inline constexpr uint64_t kSlideStepUs = 2500;

// One I/O port access (inportb/outportb), as on an ISA bus.
inline constexpr uint64_t kPortIoUs = 1;

// One pass of an empty count-down loop, in nanoseconds (a fast 486): the sound
// probe's waits of 100 and 600 passes last 10 and 60 us.
inline constexpr uint64_t kCountDownPassNs = 100;
inline constexpr uint64_t CountDownUs(uint64_t passes) {
  return (passes * kCountDownPassNs + 999) / 1000;
}

}  // namespace krox::speed
