// SPDX-License-Identifier: GPL-2.0-or-later
// Renders a scene: rays through every pixel, a few samples each, marched over the
// signed distances, lit by the scene's lights; then outlines and stars.
#pragma once
#include "../PngFile.h"
#include "Scene.h"

namespace krox::scene {

// Full-colour sRGB image of the scene. Deterministic: no clock, no machine state;
// `threads` only shares out the rows.
struct Rendering {
  pictures::RgbImage image;
  std::vector<uint8_t> ditherMask;  // per pixel: 0 where a material asks for no dithering
};
Rendering Render(const Scene& scene, int threads);

}  // namespace krox::scene
