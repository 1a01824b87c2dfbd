// WAV output.
#include "host/headless/Wav.h"

namespace krox {

bool WriteWav(const std::string&, const std::vector<int16_t>&, std::string* error) {
  if (error) *error = "audio capture is not available yet";
  return false;
}

}  // namespace krox
