// SPDX-License-Identifier: GPL-2.0-or-later
// Colour reduction: the best 16 of the 64 EGA colours for an image, and the mapping
// of its pixels onto them, plain or with ordered dithering where the image is smooth.
#pragma once
#include <array>
#include <vector>

#include "Picture.h"
#include "PngFile.h"

namespace krox::pictures {

// The colour values that the start screen turns into greys on a VGA (registers 1-5
// and 20): a picture that should look the same on EGA and VGA leaves them out.
inline constexpr std::array<uint8_t, 6> kStartScreenGreys = {1, 2, 3, 4, 5, 20};

// The one palette that the start screen's five pictures share, and so the colours the
// game shows after it (its palette stays in force): each colour number shows the
// colour it names, with colour 2 the pictures' own light orange (start-up sets it to
// pale yellow afterwards). Sharing it, no picture changes colour while it scrolls
// away in the next one's palette, wherever a key cuts the show short.
inline constexpr std::array<int, 16> kGameColours = {0,  1,  46, 3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};
// Of those, the colour numbers that pictures leave alone: on a VGA the start screen
// turns their registers (1, 3, 4, 5 and 20) grey, so only the portraits' frame shows them.
inline constexpr std::array<int, 5> kGameColoursUnmapped = {1, 3, 4, 5, 6};

struct ReduceOptions {
  // 4 x 4 ordered dithering between two palette colours on smooth gradients; flat
  // areas and edges take the nearest colour.
  bool dither = false;
  // How much a visible two-colour pattern costs against the colour error it saves:
  // higher values dither only between close colours.
  float patternPenalty = 0.05f;
  // Mixes in steps of 16 / ditherSteps sixteenths: 16 for the finest gradients, 4 for
  // calm quarter patterns only.
  int ditherSteps = 16;
  // An EGA value fixed at an index, or -1; index 0 holds black unless pinned.
  std::array<int, 16> pinned = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Values never chosen (those that are not exact colours of the image).
  std::vector<uint8_t> excluded;
  // Indices that no pixel takes: their colours (pinned, or black) stay in the palette
  // for what is drawn beside the picture.
  std::array<bool, 16> unmapped{};
  // Where free entries go: each near the colour this palette has at that index (by
  // default the start palette; a title can follow the picture shown after it, so that
  // it keeps its look while it scrolls away in that picture's colours).
  std::array<uint8_t, 16> arrangeLike = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  // When not empty: one byte a pixel, 0 where the pixel takes the nearest colour
  // whatever the dithering (a renderer's flat-shaded shapes).
  std::vector<uint8_t> ditherMask;
};

// Chooses the palette and maps the image (width a multiple of 8). An image whose
// colours are at most 16 exact EGA colours keeps exactly those colours. Free indices
// take the chosen colours nearest to the start palette's colour of that index, so
// that text drawn in the usual colour numbers over a picture stays legible.
// Deterministic: the same image and options give the same picture.
Picture Reduce(const RgbImage& image, const ReduceOptions& options);

// Pins the game's colours (kGameColours) and leaves those that differ between EGA
// and VGA unmapped; entries already pinned stay.
void UseGameColours(ReduceOptions& options);

// Maps an image onto a given palette (nearest colours, or dithered as above), never
// onto the unmapped indices.
Picture MapToPalette(const RgbImage& image, const std::array<uint8_t, 16>& palette, bool dither,
                     const std::vector<uint8_t>& ditherMask = {}, float patternPenalty = 0.05f,
                     int ditherSteps = 16, const std::array<bool, 16>& unmapped = {});

}  // namespace krox::pictures
