// The Sound Blaster card at port 220h: the DSP's reset and data ports and the FM
// chip's index, data and status ports. Unplugged, nothing answers (reads give FFh).
#pragma once
#include <cstdint>

#include "platform/Audio.h"

namespace krox {

class SoundBlaster {
 public:
  static constexpr uint16_t kBasePort = 0x220;
  explicit SoundBlaster(Audio& audio) : audio_(audio) {}

  bool plugged = true;

  // Whether `port` belongs to the card.
  static bool Decodes(uint16_t port) { return (port & 0xFFF0) == kBasePort; }
  uint8_t In(uint16_t port, uint64_t nowUs) {
    (void)port;
    (void)nowUs;
    return 0xFF;
  }
  void Out(uint16_t port, uint8_t value, uint64_t nowUs) {
    (void)port;
    (void)value;
    (void)nowUs;
    (void)audio_;
  }

 private:
  Audio& audio_;
};

}  // namespace krox
