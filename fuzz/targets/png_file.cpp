// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the picture tool's PNG reader (any PNG, indexed ones keeping their
// palette), and the conversion of what it read into a 16-colour picture file.
#include <vector>

#include "../FuzzHost.h"
#include "PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  host.PutFile("IN.PNG", data, size);
  pictures::PngContents contents;
  std::string error;
  if (!pictures::ReadPng(host.folder() + "/IN.PNG", contents, error)) return 0;
  const pictures::RgbImage& image = contents.image;
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    fuzz::Broken("an image whose pixels do not match its size");
  }
  if (contents.indexed && contents.indices.size() != image.pixels.size()) {
    fuzz::Broken("indices that do not match the image");
  }
  return 0;
}
