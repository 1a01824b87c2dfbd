// SPDX-License-Identifier: GPL-2.0-or-later
// The ray marcher and its lighting.
#include "Render.h"

#include <atomic>
#include <thread>

namespace krox::scene {

namespace {

// How near counts as a hit. March widens it with distance, to 0.0014 at t = 10, since far surfaces
// need less precision.
constexpr float kHitEpsilon = 0.0007f;
// Limits the work for rays that skim along a surface in tiny steps; a ray that uses up its steps
// counts as a miss.
constexpr int kMaxSteps = 220;

// The direction has length 1, so t in March is a true distance and can be advanced by the
// distances that Evaluate returns.
struct Ray {
  Vec3 origin, direction;
};

float ToLinearChannel(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The inverse of ToLinearChannel, with the input limited to 0 to 1 first, so overbright light
// becomes full brightness.
float Encode(float linear) {
  const float c = Clamp01(linear);
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Expects channels already encoded as sRGB, from 0 to 1; linear colours must go through Encode
// first.
pictures::Rgb Pack(Vec3 srgb) {
  auto channel = [](float v) {
    return static_cast<pictures::Rgb>(std::lround(Clamp01(v) * 255.0f));
  };
  return channel(srgb.x) << 16 | channel(srgb.y) << 8 | channel(srgb.z);
}

class Tracer {
 public:
  // Keeps a reference to the scene, which has to outlive the tracer. After Setup the tracer is not
  // changed, so the threads in Render can share one.
  explicit Tracer(const Scene& scene) : s_(scene) { Setup(); }

  Ray RayAt(float px, float py) const {
    if (s_.camera == Scene::CameraKind::Oblique) {
      // Screen = origin + x * (scale, 0) + y * (0, -scale / aspect) + z * depth: rays
      // run along the one direction that this drawing does not move.
      constexpr float front = 40.0f;
      // Solves the screen formula above for x and y at depth z = 40. Rays start on that plane and
      // run towards smaller z, so anything in front of it is not seen.
      const float x = (px - s_.originX - front * s_.depthX) / s_.scale;
      const float y = (front * s_.depthY - (py - s_.originY)) * s_.aspect / s_.scale;
      return {{x, y, front}, obliqueDirection_};
    }
    // Runs from -tanHalf_ at the left border to tanHalf_ at the right. The height is divided by
    // the same half width, so fov is the horizontal angle, and aspect corrects for pixels that are
    // not square.
    const float u = (px - 0.5f * s_.width) / (0.5f * s_.width) * tanHalf_;
    const float v = -(py - 0.5f * s_.height) * s_.aspect / (0.5f * s_.width) * tanHalf_;
    return {s_.eye, Normalize(forward_ + right_ * u + up_ * v)};
  }

  // The distance along the ray to the surface, or a negative value for none.
  float March(const Ray& ray, Sample& hit) const {
    float t0, t1;
    // Outside the bounding box nothing can be hit, so most of the sky costs no evaluation of the
    // scene.
    if (!EnterBounds(ray, t0, t1)) return -1;
    float t = t0;
    for (int i = 0; i < kMaxSteps && t <= t1; ++i) {
      const Sample sample = Evaluate(s_.root, ray.origin + ray.direction * t);
      if (sample.distance < kHitEpsilon * (1.0f + 0.1f * t)) {
        hit = sample;
        return t;
      }
      // Each step goes 0.9 of the reported distance, which leaves some margin where that distance
      // is a little too large and a full step could pass through a thin part.
      t += sample.distance * 0.9f;
    }
    return -1;
  }

  // The gradient of the distance from four samples at the corners of a tetrahedron, where separate
  // differences on three axes would take six. The four offsets add up to zero, so the distance at
  // p itself cancels out.
  Vec3 Normal(Vec3 p) const {
    constexpr float h = 0.0005f;
    const Vec3 k1{1, -1, -1}, k2{-1, -1, 1}, k3{-1, 1, -1}, k4{1, 1, 1};
    return Normalize(k1 * Distance(p + k1 * h) + k2 * Distance(p + k2 * h) +
                     k3 * Distance(p + k3 * h) + k4 * Distance(p + k4 * h));
  }

  // Linear colour of the surface point p seen along `view` (towards the eye).
  Vec3 Shade(Vec3 p, Vec3 view, const Material& m) const {
    if (m.flat) return m.colour;
    const Vec3 n = Normal(p);
    Vec3 base = m.colour;
    if (m.hasTop) {
      // Blends in the top colour as the surface turns upwards: none up to n.y = 0.55, half at 0.7,
      // all from 0.85.
      const float t = Clamp01((n.y - 0.55f) / 0.3f);
      base = Mix(base, m.top, t * t * (3 - 2 * t));
    }
    const float occlusion = Occlusion(p, n);
    // Occlusion darkens the ambient light but not the glow, which comes from the surface itself.
    Vec3 colour = base * s_.ambient * occlusion + base * m.glow;
    for (const Light& light : s_.lights) {
      const float diffuse = Dot(n, light.direction);
      if (diffuse <= 0) continue;
      // The ray starts slightly off the surface, as otherwise the surface would be its own nearest
      // obstacle and lie in shadow.
      const float shadow =
          light.shadow ? SoftShadow(p + n * 0.003f, light.direction, light.softness) : 1.0f;
      colour += base * light.colour * (diffuse * shadow);
      if (m.specular > 0) {
        // The highlight peaks where the normal lies midway between light and viewer. It takes the
        // light's colour and not the material's.
        const Vec3 half = Normalize(light.direction + view);
        colour += light.colour *
                  (m.specular * std::pow(std::max(0.0f, Dot(n, half)), m.shininess) * shadow);
      }
    }
    // 0 where the surface faces the viewer and 1 at its outline, so the rim light gathers along
    // the silhouette.
    const float facing = 1.0f - std::max(0.0f, Dot(n, view));
    const float rimSide = 0.5f + 0.5f * Dot(n, rimDirection_);
    colour += s_.rimColour * (std::pow(facing, s_.rimPower) * rimSide * occlusion);
    return colour;
  }

 private:
  void Setup() {
    if (s_.camera == Scene::CameraKind::Oblique) {
      const Vec3 across{s_.scale, 0, s_.depthX}, down{0, -s_.scale / s_.aspect, s_.depthY};
      // The drawing sends a point p to Dot(across, p) and Dot(down, p), plus the origin. The cross
      // product is perpendicular to both, so moving along it changes neither screen coordinate.
      obliqueDirection_ = Normalize(Cross(across, down));
      // Both signs fit the drawing; the rays start at z = 40 and must run towards negative z to
      // meet the scene.
      if (obliqueDirection_.z > 0) obliqueDirection_ = -obliqueDirection_;
    } else {
      forward_ = Normalize(s_.target - s_.eye);
      // Needs an up vector that is not parallel to the view, or the cross product vanishes.
      right_ = Normalize(Cross(forward_, s_.up));
      up_ = Cross(right_, forward_);
      tanHalf_ = std::tan(0.5f * s_.fov * 3.14159265f / 180.0f);
    }
    rimDirection_ = Normalize(s_.rimDirection);
  }

  float Distance(Vec3 p) const { return Evaluate(s_.root, p).distance; }

  // Cuts the ray with the pair of planes on each axis and keeps the stretch common to all three.
  // As t0 starts at 0, a camera inside the box begins at its own position.
  bool EnterBounds(const Ray& ray, float& t0, float& t1) const {
    const Bounds& b = s_.root.bounds;
    if (b.Empty()) return false;
    t0 = 0, t1 = 1e4f;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
    for (int a = 0; a < 3; ++a) {
      // A ray parallel to the planes would divide by almost zero; it only has to lie between them.
      if (std::fabs(d[a]) < 1e-9f) {
        if (o[a] < lo[a] || o[a] > hi[a]) return false;
        continue;
      }
      float n = (lo[a] - o[a]) / d[a], f = (hi[a] - o[a]) / d[a];
      if (n > f) std::swap(n, f);
      t0 = std::max(t0, n), t1 = std::min(t1, f);
    }
    return t0 <= t1;
  }

  float SoftShadow(Vec3 origin, Vec3 direction, float k) const {
    float result = 1.0f, t = 0.03f;
    for (int i = 0; i < 80 && t < 12.0f; ++i) {
      const float h = Distance(origin + direction * t);
      // The narrowest gap in proportion to its distance sets the shade, so shadows soften away
      // from the object. A larger k hardens the edge: k = 8 with a gap of 0.1 at distance 2 gives
      // 0.4, which the final curve turns into 0.352.
      result = std::min(result, k * h / t);
      if (result < 0.002f) return 0.0f;
      // At least 0.01, so that the ray gets past near surfaces, and at most 0.4, so that it does
      // not jump over a close pass.
      t += std::clamp(h, 0.01f, 0.4f);
    }
    result = Clamp01(result);
    return result * result * (3 - 2 * result);
  }

  float Occlusion(Vec3 p, Vec3 n) const {
    float occlusion = 0, weight = 1;
    for (int i = 1; i <= 5; ++i) {
      // Probes from 0.033 to 0.105 along the normal. Over an open flat surface the distance equals
      // h and nothing is added; in a corner it is smaller, and the nearer probes weigh more.
      const float h = 0.015f + 0.09f * static_cast<float>(i) / 5.0f;
      occlusion += (h - Distance(p + n * h)) * weight;
      weight *= 0.7f;
    }
    return Clamp01(1.0f - 2.5f * occlusion);
  }

  const Scene& s_;
  Vec3 obliqueDirection_, forward_, right_, up_, rimDirection_;
  float tanHalf_ = 0;
};

// Star positions: a small fixed generator, so the sky is the same on every build.
struct SplitMix {
  uint64_t state;
  uint32_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }
  // Uses 24 bits, which a float holds exactly, so the result stays below 1 and a scaled position
  // stays inside the image.
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

}  // namespace

Rendering Render(const Scene& scene, int threads) {
  const Tracer tracer(scene);
  const int w = scene.width, h = scene.height, n = scene.samples;
  pictures::RgbImage image;
  image.width = w, image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, 0);
  std::vector<int> tags(static_cast<size_t>(w) * h, 0);
  // One byte a pixel, not std::vector<bool>: the rows are rendered by several threads,
  // and bits packed into shared words would be written by two of them at once.
  std::vector<uint8_t> sky(static_cast<size_t>(w) * h, 0);
  // In the form ReduceOptions::ditherMask expects: 1 where a pixel may be dithered, 0 where it
  // takes the nearest colour.
  std::vector<uint8_t> ditherMask(static_cast<size_t>(w) * h, 1);

  // What one pixel shows, from `count` x `count` samples.
  struct PixelResult {
    Vec3 colour;        // linear
    int material = -1;  // of the middle sample, -1 the sky
    int hits = 0, plainSamples = 0;
    int tagCount[8] = {};
  };
  auto renderPixel = [&](int x, int y, int count) {
    PixelResult r;
    for (int sy = 0; sy < count; ++sy) {
      for (int sx = 0; sx < count; ++sx) {
        // Samples sit in the middle of equal cells: at 0.5 for a count of 1, at 0.25 and 0.75 for
        // a count of 2.
        const float px = x + (sx + 0.5f) / count, py = y + (sy + 0.5f) / count;
        const Ray ray = tracer.RayAt(px, py);
        Sample hit{};
        const float t = tracer.March(ray, hit);
        if (t < 0) {
          const Vec3 c = Mix(scene.backgroundTop, scene.backgroundBottom, Clamp01(py / h));
          // The background colours are mixed as sRGB but have to join the sum as linear light,
          // like the shaded samples.
          r.colour += Vec3{ToLinearChannel(c.x), ToLinearChannel(c.y), ToLinearChannel(c.z)};
          continue;
        }
        const int material =
            std::clamp(hit.material, 0, static_cast<int>(scene.materials.size()) - 1);
        const Material& m = scene.materials[material];
        // The first sample that hits names the pixel. The neighbour comparison uses the one-sample
        // pass, where this is the centre.
        if (r.material < 0) r.material = material;
        ++r.hits;
        if (hit.outlineTag > 0 && hit.outlineTag < 8) ++r.tagCount[hit.outlineTag];
        if (!m.dither) ++r.plainSamples;
        r.colour += tracer.Shade(ray.origin + ray.direction * t, -ray.direction, m);
      }
    }
    r.colour = r.colour * (1.0f / static_cast<float>(count * count));
    return r;
  };
  auto store = [&](int x, int y, const PixelResult& r, int count) {
    const size_t i = static_cast<size_t>(y) * w + x;
    image.pixels[i] = Pack({Encode(r.colour.x), Encode(r.colour.y), Encode(r.colour.z)});
    sky[i] = r.hits == 0 ? 1 : 0;
    // Half of the samples are enough: 2 of 4, or 5 of 9. Sky samples do not count as plain, so
    // open sky may be dithered.
    ditherMask[i] = 2 * r.plainSamples >= count * count ? 0 : 1;
    tags[i] = 0;
    for (int t = 1; t < 8; ++t) {
      // If two tags reach half each, the higher one stays, because the loop overwrites.
      if (2 * r.tagCount[t] >= count * count) tags[i] = t;
    }
  };
  // Threads draw row numbers from one counter, so no row is done twice and slow rows do not hold
  // up the others. Work on a row may write only that row's pixels. The join ensures that a pass is
  // complete before the next one reads it.
  auto inParallel = [&](const auto& rowWork) {
    std::atomic<int> nextRow{0};
    auto work = [&] {
      for (int y; (y = nextRow++) < h;) rowWork(y);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; a thread count of 0 or less still renders
    // everything.
    for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
  };

  // First one sample a pixel; then all samples where a pixel differs from a
  // neighbour (edges, shadow borders), so that flat sky and faces cost little.
  std::vector<PixelResult> first(static_cast<size_t>(w) * h);
  inParallel([&](int y) {
    for (int x = 0; x < w; ++x) {
      first[static_cast<size_t>(y) * w + x] = renderPixel(x, y, 1);
      store(x, y, first[static_cast<size_t>(y) * w + x], 1);
    }
  });
  if (n > 1) {
    inParallel([&](int y) {
      for (int x = 0; x < w; ++x) {
        // Reads from first, which this pass leaves unchanged, and not from the image, which other
        // threads are overwriting.
        const PixelResult& p = first[static_cast<size_t>(y) * w + x];
        bool differs = false;
        for (int dy = -1; dy <= 1 && !differs; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            const PixelResult& q = first[static_cast<size_t>(yy) * w + xx];
            const Vec3 d = Abs(q.colour - p.colour);
            if (q.material != p.material || std::max(d.x, std::max(d.y, d.z)) > 0.03f) {
              differs = true;
              break;
            }
          }
        }
        if (differs) store(x, y, renderPixel(x, y, n), n);
      }
    });
  }

  // Outlines: every pixel near a tagged one but not tagged itself.
  for (const Outline& o : scene.outlines) {
    const int reach = static_cast<int>(std::ceil(o.width));
    // Plain bits are enough here, as this part runs on one thread.
    std::vector<bool> mark(image.pixels.size(), false);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (tags[static_cast<size_t>(y) * w + x] == o.tag) continue;
        for (int dy = -reach; dy <= reach && !mark[static_cast<size_t>(y) * w + x]; ++dy) {
          for (int dx = -reach; dx <= reach; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            // Rows are scaled by aspect so that the line looks equally thick both ways: with a
            // width of 2 and an aspect of 1.4 it reaches two pixels sideways but one up or down.
            const float dist = std::hypot(static_cast<float>(dx), dy * scene.aspect);
            if (dist <= o.width + 0.01f && tags[static_cast<size_t>(yy) * w + xx] == o.tag) {
              mark[static_cast<size_t>(y) * w + x] = true;
              break;
            }
          }
        }
      }
    }
    for (size_t i = 0; i < mark.size(); ++i) {
      // Clearing sky keeps stars off the line, and clearing the mask keeps it one solid colour.
      // Later outlines paint over earlier ones.
      if (mark[i]) image.pixels[i] = Pack(o.colour), sky[i] = 0, ditherMask[i] = 0;
    }
  }

  // Stars only on open sky, thinning out towards the bottom.
  SplitMix random{scene.stars.seed};
  // The limit on tries ends the loop when there is little or no open sky; fewer stars are then
  // placed.
  for (int placed = 0, tries = 0; placed < scene.stars.count && tries < 100 * scene.stars.count;
       ++tries) {
    const int x = static_cast<int>(random.Unit() * w), y = static_cast<int>(random.Unit() * h);
    // Both numbers are drawn before any test, so each try uses up four, whether or not a star
    // results.
    const float keep = random.Unit(), kind = random.Unit();
    // The chance to stay is 1 at the top, 0.6 halfway down and close to 0.2 at the bottom.
    if (keep > 1.0f - 0.8f * static_cast<float>(y) / h) continue;
    const size_t i = static_cast<size_t>(y) * w + x;
    if (!sky[i]) continue;
    // About 55 percent get the first colour, 33 the second and 12 the third.
    const int brightness = kind < 0.55f ? 0 : kind < 0.88f ? 1 : 2;
    image.pixels[i] = Pack(scene.stars.colours[brightness]);
    if (brightness == 2) {
      // The brightest have a small cross of the middle colour around them.
      const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k) {
        const int xx = x + dx[k], yy = y + dy[k];
        if (xx >= 0 && yy >= 0 && xx < w && yy < h && sky[static_cast<size_t>(yy) * w + xx]) {
          image.pixels[static_cast<size_t>(yy) * w + xx] = Pack(scene.stars.colours[1]);
        }
      }
    }
    // Stops a second star from landing on this pixel. The arms of a cross stay open, so a later
    // star may replace one.
    sky[i] = 0;
    ++placed;
  }
  return {std::move(image), std::move(ditherMask)};
}

}  // namespace krox::scene
