// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard, clock, sound, port and process services; each poll costs machine time.
#include "platform/Services.h"

#include <algorithm>
#include <string>

#include "platform/Speed.h"

namespace krox {

// With break checking on, the runtime ends the program at the keyboard call after a
// Ctrl-Break, with exit code 255.
void Services::CheckBreak() {
  if (pc_->breakPending && pc_->breakChecking) {
    // Cleared before Halt, which throws and never reaches the last line.
    pc_->breakPending = false;
    Halt(255);
  }
  // With checking off the request is dropped here, so turning checking on later does not end the
  // program for an old Ctrl-Break.
  pc_->breakPending = false;
}

uint8_t Services::ReadKey() {
  // The second half of an extended key costs no time and checks no break; -1 marks none, so a scan
  // code of 0 still counts.
  if (pc_->keyboard.pendingScan >= 0) {
    const auto scan = static_cast<uint8_t>(pc_->keyboard.pendingScan);
    pc_->keyboard.pendingScan = -1;
    return scan;
  }
  while (pc_->keyboard.Empty()) {
    pc_->Advance(speed::kPollUs);
    CheckBreak();
  }
  const KeyStroke key = pc_->keyboard.Pop();
  // F1 (character 0, scan code 59) gives 0 now and 59 on the next call.
  if (key.ascii == 0) pc_->keyboard.pendingScan = key.scan;
  return key.ascii;
}

void Services::FlushKeyboard() {
  pc_->DrainInput();
  pc_->keyboard.Flush();
  // Without this the next ReadKey would return the scan code of a key taken before the flush.
  pc_->keyboard.pendingScan = -1;
}

void Services::Delay(unsigned ms) { pc_->Advance(static_cast<uint64_t>(ms) * 1000); }

DosTime Services::GetTime() {
  pc_->Advance(speed::kPollUs);
  const uint64_t now = pc_->NowUs();
  // The initial startUs of UINT64_MAX makes the first read fill the cache, and the first test
  // keeps the subtraction from wrapping.
  if (now < second_.startUs || now - second_.startUs >= kSecondUs) {
    const uint64_t intoSecond = now % kSecondUs;
    // Wraps at midnight: a start of 86399 s and a clock of 1,500,000 us give 00:00:00, and sec100
    // becomes 50.
    const auto inDay =
        static_cast<uint32_t>((pc_->config.clockStartSeconds + now / kSecondUs) % (24 * 3600));
    second_.startUs = now - intoSecond;
    second_.time.hour = static_cast<uint16_t>(inDay / 3600);
    second_.time.minute = static_cast<uint16_t>(inDay / 60 % 60);
    second_.time.second = static_cast<uint16_t>(inDay % 60);
  }
  DosTime t = second_.time;
  t.sec100 = static_cast<uint16_t>(static_cast<uint32_t>(now - second_.startUs) / 10000);
  return t;
}

void Services::Sound(unsigned hz) {
  pc_->Advance(speed::kSoundCallUs);
  pc_->speaker.Sound(static_cast<uint16_t>(hz), pc_->NowUs());
}

void Services::SoundSweep(unsigned fromHz, unsigned toHz) {
  for (unsigned hz = fromHz; hz < toHz;) {
    const uint64_t quiet = pc_->audio.heard() ? 0 : pc_->QuietSteps(speed::kSoundCallUs);
    const auto calls = static_cast<unsigned>(std::min<uint64_t>(quiet, toHz - hz));
    // With no quiet step left, Sound makes the call, so its Advance meets the sync point.
    if (calls < 2) {
      Sound(hz++);
      continue;
    }
    // From 100 with 4 quiet calls hz becomes 104: the speaker is left at 103 and the sweep goes on
    // from 104.
    hz += calls;
    PassQuietly(calls * speed::kSoundCallUs);
    pc_->speaker.Sound(static_cast<uint16_t>(hz - 1), pc_->NowUs());
  }
}

void Services::NoSound() { pc_->speaker.NoSound(pc_->NowUs()); }

void Services::setrgbpalette(int reg, int r, int g, int b) {
  gfx().setrgbpalette(reg, r, g, b);
  pc_->Advance(speed::kPaletteStepUs);
}

uint8_t Services::inportb(uint16_t port) {
  // The time passes before the access, so a loop polling the FM status sees its timers move on.
  pc_->Advance(speed::kPortIoUs);
  if (SoundBlaster::Decodes(port)) return pc_->soundBlaster.In(port, pc_->NowUs());
  return pc_->video.InPort(port);
}

void Services::outportb(uint16_t port, uint8_t value) {
  pc_->Advance(speed::kPortIoUs);
  if (SoundBlaster::Decodes(port)) {
    pc_->soundBlaster.Out(port, value, pc_->NowUs());
  } else {
    pc_->video.OutPort(port, value);
  }
}

void Services::MouseInterrupt(Registers& regs) {
  pc_->Advance(speed::kPollUs);
  pc_->mouse.Call(regs);
}

uint8_t Services::DriveMapQuery(int number) {
  if (number < 1 || number > 26) return io::kInvalidDrive;
  return pc_->dos.DriveExists(static_cast<char>('A' + number - 1)) ? 0 : io::kInvalidDrive;
}

void Services::SetVideoMode(int mode) {
  if (mode == 3) pc_->video.textMode = true;
}

void Services::RunError(uint16_t code) {
  // Printed first, because Halt throws.
  ConsoleLine("Runtime error " + std::to_string(code));
  Halt(code);
}

}  // namespace krox
