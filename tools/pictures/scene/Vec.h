// SPDX-License-Identifier: GPL-2.0-or-later
// Small vector maths for the scene renderer.
#pragma once
#include <algorithm>
#include <cmath>

namespace krox::scene {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(Vec3 a) {
  const float l = Length(a);
  return l > 0 ? a * (1.0f / l) : a;
}
inline Vec3 Abs(Vec3 a) { return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}; }
inline Vec3 Max(Vec3 a, float m) { return {std::max(a.x, m), std::max(a.y, m), std::max(a.z, m)}; }
inline Vec3 Min(Vec3 a, Vec3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
inline Vec3 Max(Vec3 a, Vec3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
inline Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A rotation (yaw about y, then pitch about x, then roll about z, in degrees) as a
// matrix with rows r0..r2; Apply turns a point, ApplyInverse turns it back.
struct Rotation {
  Vec3 r0{1, 0, 0}, r1{0, 1, 0}, r2{0, 0, 1};
  static Rotation FromDegrees(float yaw, float pitch, float roll) {
    const float d = 3.14159265f / 180.0f;
    const float cy = std::cos(yaw * d), sy = std::sin(yaw * d);
    const float cp = std::cos(pitch * d), sp = std::sin(pitch * d);
    const float cr = std::cos(roll * d), sr = std::sin(roll * d);
    // M = Ry * Rx * Rz
    Rotation m;
    m.r0 = {cy * cr + sy * sp * sr, -cy * sr + sy * sp * cr, sy * cp};
    m.r1 = {cp * sr, cp * cr, -sp};
    m.r2 = {-sy * cr + cy * sp * sr, sy * sr + cy * sp * cr, cy * cp};
    return m;
  }
  Vec3 Apply(Vec3 p) const { return {Dot(r0, p), Dot(r1, p), Dot(r2, p)}; }
  Vec3 ApplyInverse(Vec3 p) const {
    return {r0.x * p.x + r1.x * p.y + r2.x * p.z, r0.y * p.x + r1.y * p.y + r2.y * p.z,
            r0.z * p.x + r1.z * p.y + r2.z * p.z};
  }
};

// An axis-aligned box, for skipping far shapes.
struct Bounds {
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  bool Empty() const { return lo.x > hi.x; }
  void Add(Vec3 p) { lo = Min(lo, p), hi = Max(hi, p); }
  void Add(const Bounds& b) {
    if (!b.Empty()) lo = Min(lo, b.lo), hi = Max(hi, b.hi);
  }
  Bounds Grown(float r) const { return {lo - Vec3{r, r, r}, hi + Vec3{r, r, r}}; }
  // A lower bound of the distance from p to anything inside.
  float Distance(Vec3 p) const {
    const Vec3 q = Max(Max(lo - p, p - hi), 0.0f);
    return Length(q);
  }
};

}  // namespace krox::scene
