// SPDX-License-Identifier: GPL-2.0-or-later
// krox-scene: renders a scene description into a 16-colour picture file.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "../Picture.h"
#include "../PngFile.h"
#include "../Reduce.h"
#include "Render.h"

namespace {

// Turns a scene text into a palette picture in one pass: read the arguments, parse the scene,
// render it in full colour, reduce it to 16 colours and write the result. The scene supplies both
// the render input and most of the reduction options, and the render adds its dither mask. A
// palette to follow is loaded before rendering, so a bad one stops the run early. Each failure
// ends the run with exit code 1 and a message.
constexpr const char* kUsage =
    "usage: krox-scene SCENE.txt OUT.xrp [--png PICTURE.png] [--full RENDER.png] [--threads N]\n"
    "Renders the scene, reduces it to 16 EGA colours and writes the picture file;\n"
    "--png also writes the reduced picture, --full the render before the reduction.\n";

int Fail(const std::string& file, const std::string& fault) {
  std::cerr << "krox-scene: " << file << ": " << fault << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace krox;
  std::vector<std::string> names;
  std::string pngPath, fullPath;
  // hardware_concurrency may return 0 when the count is unknown; the outer max turns that into one
  // thread.
  int threads = static_cast<int>(std::max(1u, std::min(6u, std::thread::hardware_concurrency())));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last, without its value, falls through to the usage message.
    if ((arg == "--png" || arg == "--full" || arg == "--threads") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--png") pngPath = value;
      else if (arg == "--full") fullPath = value;
      else threads = std::max(1, std::atoi(value.c_str()));
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << kUsage;
      return 1;
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() != 2) {
    std::cerr << kUsage;
    return 1;
  }
  std::ifstream in(names[0], std::ios::binary);
  if (!in) return Fail(names[0], "cannot open");
  std::stringstream text;
  text << in.rdbuf();
  scene::Scene scene;
  std::string error;
  if (!scene::ParseScene(text.str(), scene, error)) return Fail(names[0], error);
  if (scene.width % 8 != 0 || scene.width > pictures::kMaxWidth ||
      scene.height > pictures::kMaxHeight) {
    return Fail(names[0], "size must be at most 640 x 350, the width a multiple of 8");
  }
  if (!scene.arrangeFile.empty()) {
    const size_t slash = names[1].find_last_of('/');
    // The file is looked up beside the output, not beside the scene: OUT "a/b.xrp" with "c.xrp"
    // gives "a/c.xrp".
    const std::string path =
        (slash == std::string::npos ? "" : names[1].substr(0, slash + 1)) + scene.arrangeFile;
    std::vector<uint8_t> bytes;
    pictures::Picture like;
    if (!pictures::ReadFileBytes(path, bytes, error) || !pictures::DecodeXrp(bytes, like, error)) {
      return Fail(path, error + " (the picture whose palette " + names[0] + " follows)");
    }
    scene.arrangeLike = like.palette;
  }
  scene::Rendering rendering = scene::Render(scene, threads);
  const pictures::RgbImage& image = rendering.image;
  // Written before the reduction, so the full render is kept even if a later step fails.
  if (!fullPath.empty() && !pictures::WriteRgbPng(fullPath, image, error))
    return Fail(fullPath, error);

  pictures::ReduceOptions options;
  options.dither = scene.dither;
  options.patternPenalty = scene.patternPenalty;
  options.ditherSteps = scene.ditherSteps;
  // The mask is moved out of rendering, while image still refers into it, so rendering must
  // outlive the call to Reduce.
  options.ditherMask = std::move(rendering.ditherMask);
  options.pinned = scene.pinned;
  options.arrangeLike = scene.arrangeLike;
  options.unmapped = scene.unmapped;
  if (scene.takeArrangedPalette) {
    for (int k = 0; k < 16; ++k) {
      // A negative entry is a free slot; colours pinned by the scene win over those of the
      // followed palette.
      if (options.pinned[k] < 0) options.pinned[k] = scene.arrangeLike[k];
    }
  }
  if (scene.gameColours) pictures::UseGameColours(options);
  options.excluded.assign(pictures::kStartScreenGreys.begin(), pictures::kStartScreenGreys.end());
  const pictures::Picture picture = pictures::Reduce(image, options);
  if (!pngPath.empty() && !pictures::WritePicturePng(pngPath, picture, error))
    return Fail(pngPath, error);
  if (!pictures::WriteFileBytes(names[1], pictures::EncodeXrp(picture), error))
    return Fail(names[1], error);
  return 0;
}
