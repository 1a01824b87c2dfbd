// SPDX-License-Identifier: GPL-2.0-or-later
// The probe of the Sound Blaster: a DSP reset and identification test, and the FM
// chip's timer test. The original's count-down loops are timed waits here.
#include "platform/Speed.h"
#include "sound/FmMusic.h"

namespace krox {

namespace {

constexpr uint64_t kIndexPasses = 100, kDataPasses = 600;
constexpr int kStatusPolls = 64, kDspPolls = 512, kResetAttempts = 32;
constexpr uint64_t kResetPasses = 256;  // an 8-bit counter through all its values

class Probe {
 public:
  Probe(Services& services, uint16_t base) : s_(services), base_(base) {}

  // The offset is added to the low byte of the base only.
  uint16_t Port(uint8_t offset) const {
    return static_cast<uint16_t>((base_ & 0xFF00) | ((base_ + offset) & 0xFF));
  }

  void FmWrite(uint8_t reg, uint8_t value) {
    s_.outportb(Port(0x08), reg);
    s_.WaitMicroseconds(speed::CountDownUs(kIndexPasses));
    s_.outportb(Port(0x09), value);
    s_.WaitMicroseconds(speed::CountDownUs(kDataPasses));
  }

  // Polls the FM status until (status & E0h) == expected.
  bool FmStatusBecomes(uint8_t expected) {
    for (int i = 0; i < kStatusPolls; ++i) {
      if ((s_.inportb(Port(0x08)) & 0xE0) == expected) return true;
    }
    return false;
  }

  bool DspRead(uint8_t& byte) {
    for (int i = 0; i < kDspPolls; ++i) {
      if (s_.inportb(Port(0x0E)) & 0x80) {
        byte = s_.inportb(Port(0x0A));
        return true;
      }
    }
    return false;
  }

  bool DspWrite(uint8_t byte) {
    for (int i = 0; i < kDspPolls; ++i) {
      if (!(s_.inportb(Port(0x0C)) & 0x80)) {
        s_.outportb(Port(0x0C), byte);
        return true;
      }
    }
    return false;
  }

  bool DspReset() {
    s_.outportb(Port(0x06), 1);
    s_.WaitMicroseconds(speed::CountDownUs(kResetPasses));
    s_.outportb(Port(0x06), 0);
    for (int attempt = 0; attempt < kResetAttempts; ++attempt) {
      uint8_t byte = 0;
      if (DspRead(byte) && byte == 0xAA) return true;
    }
    return false;
  }

 private:
  Services& s_;
  uint16_t base_;
};

}  // namespace

uint16_t DetectSoundHardware(Services& services, uint16_t basePort) {
  Probe probe(services, basePort);
  uint16_t result = 0;
  uint8_t answer = 0;
  if (probe.DspReset() && probe.DspWrite(0xE0) && probe.DspWrite(0xC6) && probe.DspRead(answer) &&
      answer == 0x39) {
    result = 4;
  }
  // Both timers stopped and masked, then the flags cleared.
  probe.FmWrite(0x01, 0x00);
  probe.FmWrite(0x04, 0x60);
  probe.FmWrite(0x04, 0x80);
  if (!probe.FmStatusBecomes(0x00)) return result;
  // Timer 1 from FFh overflows after one 80 us tick.
  probe.FmWrite(0x02, 0xFF);
  probe.FmWrite(0x04, 0x21);
  if (!probe.FmStatusBecomes(0xC0)) return result;
  probe.FmWrite(0x04, 0x60);
  probe.FmWrite(0x04, 0x80);
  return result + 2;
}

}  // namespace krox
