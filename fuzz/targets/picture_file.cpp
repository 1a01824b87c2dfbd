// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: a picture file read into display memory at the places the start screen
// uses (the title picture on page 0, a portrait on page 1); and read by the picture
// tool, whose file of what it read must be the bytes it read.
#include <algorithm>
#include <vector>

#include "../FuzzHost.h"
#include "Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  Program& program = host.program();
  host.PutFile("PIC.XRP", data, size);
  program.LoadPicture(0, 0, "PIC.XRP", 0);
  program.LoadPicture(61, 66, "PIC.XRP", 1);

  const std::vector<uint8_t> bytes(data, data + size);
  pictures::Picture picture;
  std::string error;
  if (pictures::DecodeXrp(bytes, picture, error)) {
    const std::vector<uint8_t> again = pictures::EncodeXrp(picture);
    // Bytes after the last row are not part of the picture.
    if (again.size() > bytes.size() || !std::equal(again.begin(), again.end(), bytes.begin())) {
      fuzz::Broken("the picture tool does not write back what it read");
    }
  }
  return 0;
}
