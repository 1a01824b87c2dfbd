// SPDX-License-Identifier: GPL-2.0-or-later
// Palette choice (greedy growth, then swaps, over the EGA colours), index
// assignment and pixel mapping.
#include "Reduce.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace krox::pictures {

namespace {

// CIE L*a*b* coordinates, in which equal distances look roughly equally different; the colour
// comparisons below are made in them.
struct Lab {
  float l = 0, a = 0, b = 0;
};
// Channels proportional to light, from 0 to 1. Mixing two colours by area, as dithering does, is a
// plain average in this form.
struct Linear {
  float r = 0, g = 0, b = 0;
};

// Undoes the sRGB curve: channel 128 is about 0.216 of full light, not half.
float ToLinear(int channel) {
  const float c = static_cast<float>(channel) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
Linear LinearOf(Rgb rgb) {
  return {ToLinear((rgb >> 16) & 255), ToLinear((rgb >> 8) & 255), ToLinear(rgb & 255)};
}
// The straight part replaces the cube root near zero, where the root is too steep. The two meet at
// 0.008856 with about 0.2069.
float LabF(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }
Lab LabOf(Linear c) {
  // Each row is divided by its own sum (0.9505, 1 and 1.089), so white gives x = y = z = 1 and
  // hence l = 100, a = b = 0.
  const float x = (0.4124f * c.r + 0.3576f * c.g + 0.1805f * c.b) / 0.9505f;
  const float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  const float z = (0.0193f * c.r + 0.1192f * c.g + 0.9505f * c.b) / 1.089f;
  const float fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}
Lab LabOf(Rgb rgb) { return LabOf(LinearOf(rgb)); }
// The squared distance; thresholds compared with it have to be squared as well.
float Distance2(const Lab& p, const Lab& q) {
  const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

// Colours of the image, 5 bits per channel, with their pixel counts.
struct Bin {
  Lab lab;
  double count;
};
// Merges similar colours so that PaletteCost runs over bins and not over pixels. The ordered map
// gives the bins a fixed order, which keeps the floating-point sums, and so the choice,
// repeatable.
std::vector<Bin> Histogram(const RgbImage& image) {
  std::map<uint32_t, std::pair<std::array<double, 3>, double>> bins;
  for (Rgb p : image.pixels) {
    // Keeps the top five bits of each channel: 0xFF8000 gives 31, 16, 0 and the key 31 * 1024 + 16
    // * 32 = 32256.
    const uint32_t key = ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31);
    auto& [sum, count] = bins[key];
    sum[0] += (p >> 16) & 255;
    sum[1] += (p >> 8) & 255;
    sum[2] += p & 255;
    count += 1;
  }
  std::vector<Bin> result;
  result.reserve(bins.size());
  for (const auto& [key, entry] : bins) {
    const auto& [sum, count] = entry;
    // The mean of the pixels stands for the bin, not the middle of its cell, so a bin with a
    // single colour keeps that colour exactly.
    const Rgb mean = (Rgb(std::lround(sum[0] / count)) << 16) |
                     (Rgb(std::lround(sum[1] / count)) << 8) | Rgb(std::lround(sum[2] / count));
    result.push_back({LabOf(mean), count});
  }
  return result;
}

// The squared distance from each bin to its nearest member, weighted by pixel count. With no
// members each bin costs the largest float, so any real palette is cheaper.
double PaletteCost(const std::vector<Bin>& bins, const std::vector<Lab>& members) {
  double cost = 0;
  for (const Bin& bin : bins) {
    float best = std::numeric_limits<float>::max();
    for (const Lab& m : members) best = std::min(best, Distance2(bin.lab, m));
    cost += bin.count * best;
  }
  return cost;
}

// Picks `count` EGA values: the fixed ones, then greedily the candidate that lowers
// the cost most, then single swaps while any swap lowers it.
std::vector<uint8_t> ChooseValues(const std::vector<Bin>& bins, const std::vector<uint8_t>& fixed,
                                  const std::vector<uint8_t>& candidates, size_t count) {
  std::vector<uint8_t> chosen = fixed;
  auto labs = [&](const std::vector<uint8_t>& values) {
    std::vector<Lab> result;
    for (uint8_t v : values) result.push_back(LabOf(EgaRgb(v)));
    return result;
  };
  auto isChosen = [&](uint8_t v) {
    return std::find(chosen.begin(), chosen.end(), v) != chosen.end();
  };
  // Each round tries every unused candidate together with the values chosen so far. On equal cost
  // the earlier candidate wins, so the result depends on the order of the list.
  while (chosen.size() < count) {
    double bestCost = std::numeric_limits<double>::max();
    int best = -1;
    for (uint8_t c : candidates) {
      if (isChosen(c)) continue;
      std::vector<uint8_t> trial = chosen;
      trial.push_back(c);
      const double cost = PaletteCost(bins, labs(trial));
      if (cost < bestCost) bestCost = cost, best = c;
    }
    // The candidates have run out: fewer than count values are returned, and Arrange fills the gap
    // with black.
    if (best < 0) break;
    chosen.push_back(static_cast<uint8_t>(best));
  }
  double cost = PaletteCost(bins, labs(chosen));
  for (bool improved = true; improved;) {
    improved = false;
    // Starts behind the fixed values, so these are never swapped out.
    for (size_t i = fixed.size(); i < chosen.size(); ++i) {
      for (uint8_t c : candidates) {
        if (isChosen(c)) continue;
        std::vector<uint8_t> trial = chosen;
        trial[i] = c;
        const double trialCost = PaletteCost(bins, labs(trial));
        // The small margin keeps rounding noise from passing as progress. Each accepted swap truly
        // lowers the cost, so the outer loop ends.
        if (trialCost < cost * (1 - 1e-9)) {
          cost = trialCost;
          chosen = trial;
          improved = true;
        }
      }
    }
  }
  return chosen;
}

// Assigns rows to columns with the least total cost (the Hungarian method).
std::vector<int> Assign(const std::vector<std::vector<double>>& cost) {
  // Needs at least as many columns as rows, or the search for a free column cannot end; Arrange
  // passes a square table. Rows and columns count from 1 below, with 0 meaning none.
  const int n = static_cast<int>(cost.size()), m = n ? static_cast<int>(cost[0].size()) : 0;
  const double inf = std::numeric_limits<double>::max() / 4;
  // Potentials of rows and columns. The search keeps cost - u - v from going below zero, and at
  // zero for assigned pairs, which is what makes the final total the least.
  std::vector<double> u(n + 1), v(m + 1);
  // p[j] is the row that holds column j, 0 if it is free; way[j] is the column from which the
  // search reached j.
  std::vector<int> p(m + 1), way(m + 1);
  for (int i = 1; i <= n; ++i) {
    // The new row waits in the dummy column 0, from which the search starts. With costs {1, 2} and
    // {1, 5}, row 1 first takes column 1; row 2 then wants it too, and moving row 1 to column 2
    // gives 2 + 1 = 3 instead of 1 + 5 = 6.
    p[0] = i;
    int j0 = 0;
    std::vector<double> minv(m + 1, inf);
    std::vector<bool> used(m + 1, false);
    do {
      used[j0] = true;
      const int i0 = p[j0];
      double delta = inf;
      int j1 = 0;
      for (int j = 1; j <= m; ++j) {
        if (used[j]) continue;
        const double cur = cost[i0 - 1][j - 1] - u[i0] - v[j];
        // minv[j] is the smallest reduced cost by which column j can be reached from the columns
        // visited so far.
        if (cur < minv[j]) minv[j] = cur, way[j] = j0;
        if (minv[j] < delta) delta = minv[j], j1 = j;
      }
      // Shifts the potentials by the smallest gap, so that the nearest unvisited column becomes
      // reachable at zero while visited pairs stay at zero.
      for (int j = 0; j <= m; ++j) {
        if (used[j]) u[p[j]] += delta, v[j] -= delta;
        else minv[j] -= delta;
      }
      j0 = j1;
    } while (p[j0] != 0);
    // A free column was found: walk back along way and move each row one column on, until the new
    // row leaves column 0.
    do {
      const int j1 = way[j0];
      p[j0] = p[j1];
      j0 = j1;
    } while (j0);
  }
  std::vector<int> columnOfRow(n, -1);
  for (int j = 1; j <= m; ++j) {
    if (p[j]) columnOfRow[p[j] - 1] = j - 1;
  }
  return columnOfRow;
}

// Puts the chosen values on the free indices that pixels may take, each near the
// colour `like` has there; free unmapped indices hold black.
std::array<uint8_t, 16> Arrange(const std::vector<uint8_t>& freeValues,
                                const std::array<int, 16>& pinned,
                                const std::array<bool, 16>& unmapped,
                                const std::array<uint8_t, 16>& like) {
  std::array<uint8_t, 16> palette{};
  std::vector<int> freeIndices;
  for (int k = 0; k < 16; ++k) {
    // A pin counts even on an unmapped index, so its colour stays in the palette. An unmapped
    // index without a pin keeps the 0 from initialisation.
    if (pinned[k] >= 0) palette[k] = static_cast<uint8_t>(pinned[k]);
    else if (!unmapped[k]) freeIndices.push_back(k);
  }
  std::vector<uint8_t> values = freeValues;
  // Unused indices repeat black.
  while (values.size() < freeIndices.size()) values.push_back(0);
  // With no free index there is nothing to assign. Otherwise the caller must pass no more values
  // than there are free indices; Reduce sees to that with freeCount.
  if (values.empty()) return palette;
  std::vector<std::vector<double>> cost(values.size(), std::vector<double>(freeIndices.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    for (size_t j = 0; j < freeIndices.size(); ++j) {
      // Lightness counts more: text drawn in a colour number should keep about the
      // contrast it has in the start palette.
      const Lab a = LabOf(EgaRgb(values[i])), b = LabOf(EgaRgb(like[freeIndices[j]]));
      // Lightness counts four times in all: a gap of 10 in l costs 400, the same gap in a or b
      // costs 100.
      cost[i][j] = Distance2(a, b) + 3 * (a.l - b.l) * (a.l - b.l);
    }
  }
  const std::vector<int> column = Assign(cost);
  for (size_t i = 0; i < values.size(); ++i) palette[freeIndices[column[i]]] = values[i];
  return palette;
}

// Thresholds 0 to 15, each once, so a share of s sixteenths sets exactly s pixels in a 4 x 4
// block. A share of 4 takes thresholds 0 to 3, which lie on the even columns of the even rows.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// Above this change (in Lab units) to a neighbour a pixel counts as an edge.
constexpr float kEdge = 14.0f;
// Below this change to every pixel two around, an area counts as flat.
constexpr float kFlat = 0.05f;

}  // namespace

Picture MapToPalette(const RgbImage& image, const std::array<uint8_t, 16>& palette, bool dither,
                     const std::vector<uint8_t>& ditherMask, float patternPenalty, int ditherSteps,
                     const std::array<bool, 16>& unmapped) {
  // The clamp also prevents a division by zero. 16 steps give shares 1 to 15, 4 steps give 4, 8
  // and 12, and 1 step gives no mixes at all.
  const int shareStep = 16 / std::clamp(ditherSteps, 1, 16);
  Picture picture;
  picture.palette = palette;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.assign(image.pixels.size(), 0);
  std::array<Lab, 16> labs;
  std::array<Linear, 16> linears;
  for (int k = 0; k < 16; ++k) {
    linears[k] = LinearOf(EgaRgb(palette[k]));
    labs[k] = LabOf(linears[k]);
  }
  // Every two-colour mix in sixteenths: index a, index b, sixteenths of b.
  struct Mix {
    // A share of 0 marks a plain colour, with a and b the same index.
    uint8_t a, b, share;
    Lab lab;
    float penalty;
  };
  std::vector<Mix> mixes;
  for (int a = 0; a < 16; ++a) {
    if (unmapped[a]) continue;
    mixes.push_back({static_cast<uint8_t>(a), static_cast<uint8_t>(a), 0, labs[a], 0});
    for (int b = a + 1; b < 16 && dither; ++b) {
      // Two indices with the same EGA value would only repeat the plain colour.
      if (unmapped[b] || palette[a] == palette[b]) continue;
      const float spread = Distance2(labs[a], labs[b]);
      for (int share = shareStep; share < 16; share += shareStep) {
        const float t = static_cast<float>(share) / 16.0f;
        // Averaged as light and only then turned into Lab, since the eye blends neighbouring
        // pixels by their light.
        const Linear mixed = {linears[a].r + t * (linears[b].r - linears[a].r),
                              linears[a].g + t * (linears[b].g - linears[a].g),
                              linears[a].b + t * (linears[b].b - linears[a].b)};
        // The factor 4t(1 - t) is 1 for an even mix and 0.75 for a quarter. Black with white has a
        // spread of 10000, so at the default penalty of 0.05 an even mix costs 500 extra, as much
        // as a colour error of about 22 units.
        mixes.push_back({static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                         static_cast<uint8_t>(share), LabOf(mixed),
                         patternPenalty * spread * 4 * t * (1 - t)});
      }
    }
  }
  // All indices are unmapped: index 0 is used after all, because the search below needs at least
  // one plain entry. Reduce clears such a mask beforehand; other callers may not.
  if (mixes.empty()) mixes.push_back({0, 0, 0, labs[0], 0});
  std::vector<Lab> pixelLabs(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) pixelLabs[i] = LabOf(image.pixels[i]);
  // Positions outside the image take the nearest border pixel, so the border itself does not count
  // as an edge.
  auto labAt = [&](int x, int y) -> const Lab& {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    return pixelLabs[static_cast<size_t>(y) * image.width + x];
  };
  std::unordered_map<uint64_t, size_t> bestMix;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Lab& p = labAt(x, y);
      const size_t i = static_cast<size_t>(y) * image.width + x;
      // Edges and flat areas (a colour that stays the same two pixels around) take
      // the nearest colour; only what changes smoothly is dithered.
      bool plain = !dither || (!ditherMask.empty() && !ditherMask[i]);
      bool flat = true;
      for (int dy = -2; dy <= 2 && !plain; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          const float d2 = Distance2(p, labAt(x + dx, y + dy));
          // An edge is sought among the direct neighbours only, while flatness must hold over the
          // whole 5 x 5 area.
          if (std::abs(dx) <= 1 && std::abs(dy) <= 1 && d2 > kEdge * kEdge) plain = true;
          if (d2 > kFlat * kFlat) flat = false;
        }
      }
      if (flat) plain = true;
      // The best mix for a colour, remembered: smooth areas repeat their colours.
      const uint64_t key = uint64_t{image.pixels[i]} << 1 | (plain ? 1 : 0);
      auto known = bestMix.find(key);
      if (known == bestMix.end()) {
        float bestCost = std::numeric_limits<float>::max();
        size_t bestIndex = 0;
        for (size_t m = 0; m < mixes.size(); ++m) {
          const Mix& mix = mixes[m];
          if (plain && mix.share != 0) continue;
          const float cost = Distance2(p, mix.lab) + mix.penalty;
          // On equal cost the earlier mix wins, so among indices with the same colour the lowest
          // is taken.
          if (cost < bestCost) bestCost = cost, bestIndex = m;
        }
        known = bestMix.emplace(key, bestIndex).first;
      }
      const Mix* best = &mixes[known->second];
      // The threshold depends only on the position, so neighbouring pixels with the same mix join
      // into one even pattern. A share of 0 exceeds no threshold and gives a.
      const bool takeB = best->share > kBayer[y & 3][x & 3];
      picture.pixels[i] = takeB ? best->b : best->a;
    }
  }
  return picture;
}

void UseGameColours(ReduceOptions& options) {
  for (int k = 0; k < 16; ++k) {
    // Pins set before this call win, so a caller's own pins have to be in place first.
    if (options.pinned[k] < 0) options.pinned[k] = kGameColours[k];
  }
  for (int k : kGameColoursUnmapped) options.unmapped[k] = true;
}

Picture Reduce(const RgbImage& image, const ReduceOptions& options) {
  auto contains = [](const auto& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  };
  // Every index unmapped leaves nothing to draw with: then none is.
  std::array<bool, 16> unmapped = options.unmapped;
  if (!contains(unmapped, false)) unmapped.fill(false);
  // Black stays: at index 0 unless the caller put it (or something else) there.
  std::array<int, 16> pinned = options.pinned;
  // From here on pinned may hold a black that the caller did not ask for; options.pinned keeps the
  // original request for the second try below.
  if (pinned[0] < 0 && !contains(pinned, 0)) pinned[0] = 0;
  // The pinned colours that pixels may take, and the count of indices left to choose.
  auto mappedPins = [&](const std::array<int, 16>& pins) {
    // A pin on an unmapped index is dropped here: pixels cannot use it, so its value may be chosen
    // again for a free index.
    std::array<int, 16> result = pins;
    for (int k = 0; k < 16; ++k) {
      if (unmapped[k]) result[k] = -1;
    }
    return result;
  };
  auto freeCount = [&](const std::array<int, 16>& pins) {
    size_t free = 0;
    for (int k = 0; k < 16; ++k) free += pins[k] < 0 && !unmapped[k];
    return free;
  };
  std::vector<uint8_t> pinnedValues;
  for (int v : mappedPins(pinned)) {
    if (v >= 0 && !contains(pinnedValues, v)) pinnedValues.push_back(static_cast<uint8_t>(v));
  }
  auto unpinned = [&](const std::vector<uint8_t>& values, const std::array<int, 16>& pins) {
    const std::array<int, 16> usable = mappedPins(pins);
    std::vector<uint8_t> rest;
    for (uint8_t v : values) {
      if (!contains(usable, v)) rest.push_back(v);
    }
    // Sorted so that the order in which the pixels showed the colours has no influence on Arrange.
    std::sort(rest.begin(), rest.end());
    return rest;
  };

  // At most 16 exact EGA colours: keep them, with black only if there is room.
  std::vector<uint8_t> exact;
  bool allExact = true;
  for (Rgb p : image.pixels) {
    const int v = ExactEgaValue(p);
    // Stops at the first colour that is not exactly EGA, or at the 17th different one.
    if (v < 0 || (!contains(exact, v) && exact.size() == 16)) {
      allExact = false;
      break;
    }
    if (!contains(exact, v)) exact.push_back(static_cast<uint8_t>(v));
  }
  if (allExact) {
    // First with black held at index 0, then with the caller's pins alone. Sixteen colours without
    // black do not fit the 15 indices left by the first try, but they do fit the 16 of the second
    // when nothing is pinned or unmapped.
    for (const std::array<int, 16>& pins : {pinned, options.pinned}) {
      const std::vector<uint8_t> rest = unpinned(exact, pins);
      if (rest.size() <= freeCount(pins)) {
        return MapToPalette(image, Arrange(rest, pins, unmapped, options.arrangeLike), false, {}, 0,
                            16, unmapped);
      }
    }
  }

  std::vector<uint8_t> candidates;
  for (int v = 0; v < 64; ++v) {
    // A pinned value stays a candidate even if excluded, as it is in the palette anyway.
    if (!contains(options.excluded, v) || contains(pinnedValues, v))
      candidates.push_back(static_cast<uint8_t>(v));
  }
  std::vector<uint8_t> mustHave = pinnedValues;
  // Black can still be missing when the caller pinned another value at index 0 or put black on an
  // unmapped index; it then takes one of the free indices.
  const bool blackFree = !contains(mustHave, 0) && freeCount(pinned) > 0;
  if (blackFree) mustHave.push_back(0);
  // Counts different values, not indices: a value pinned twice takes two indices but adds one
  // colour. With black alone pinned this is 1 + 15 = 16.
  const std::vector<uint8_t> chosen =
      ChooseValues(Histogram(image), mustHave, candidates, pinnedValues.size() + freeCount(pinned));
  const std::array<uint8_t, 16> palette =
      Arrange(unpinned(chosen, pinned), pinned, unmapped, options.arrangeLike);
  return MapToPalette(image, palette, options.dither, options.ditherMask, options.patternPenalty,
                      options.ditherSteps, unmapped);
}

}  // namespace krox::pictures
