// Signed distances of the scene's shapes, their smooth unions, and their bounds.
#include <limits>

#include "Scene.h"

namespace krox::scene {

namespace {

// Plain square root: std::hypot guards against overflow that these sizes never reach.
inline float Hypot(float x, float y) { return std::sqrt(x * x + y * y); }

float RoundBox(Vec3 p, Vec3 half, float radius) {
  const Vec3 q = Abs(p) - (half - Vec3{radius, radius, radius});
  return Length(Max(q, 0.0f)) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - radius;
}

float Segment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 pa = p - a, ba = b - a;
  const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f));
  return Length(pa - ba * h);
}

// A cone with rounded ends: sphere r1 at a, sphere r2 at b, and the hull between.
float RoundCone(Vec3 p, Vec3 a, Vec3 b, float r1, float r2) {
  const Vec3 ba = b - a;
  const float l2 = Dot(ba, ba);
  const float rr = r1 - r2;
  const float a2 = l2 - rr * rr;
  const float il2 = 1.0f / l2;
  const Vec3 pa = p - a;
  const float y = Dot(pa, ba);
  const float z = y - l2;
  const Vec3 xv = pa * l2 - ba * y;
  const float x2 = Dot(xv, xv);
  const float y2 = y * y * l2;
  const float z2 = z * z * l2;
  const float k = (rr >= 0 ? 1.0f : -1.0f) * rr * rr * x2;
  if ((z >= 0 ? 1.0f : -1.0f) * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - r2;
  if ((y >= 0 ? 1.0f : -1.0f) * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - r1;
  return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

float Ellipsoid(Vec3 p, Vec3 r) {
  const float k0 = Length({p.x / r.x, p.y / r.y, p.z / r.z});
  const float k1 = Length({p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)});
  return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, std::min(r.y, r.z));
}

float Box2(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  const float cx = 0.5f * (x0 + x1), cy = 0.5f * (y0 + y1);
  const float qx = std::fabs(x - cx) - (0.5f * (x1 - x0) - radius);
  const float qy = std::fabs(y - cy) - (0.5f * (y1 - y0) - radius);
  return Hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Shape2DDistance(const Shape2D& s, float x, float y) {
  const float* v = s.v;
  switch (s.kind) {
    case Shape2D::Rect:
      return Box2(x, y, v[0], v[1], v[2], v[3], v[4]);
    case Shape2D::Bar: {
      // A rectangle from (x0,y0) to (x1,y1), `width` across, square ends.
      const float dx = v[2] - v[0], dy = v[3] - v[1];
      const float length = std::max(Hypot(dx, dy), 1e-6f);
      const float ux = dx / length, uy = dy / length;
      const float px = x - v[0], py = y - v[1];
      const float along = px * ux + py * uy, across = -px * uy + py * ux;
      return Box2(along, across, 0, -0.5f * v[4], length, 0.5f * v[4], 0);
    }
    case Shape2D::Ring: {
      // A band around a box with fully rounded short sides, `width` across.
      const float radius = std::min(v[2], v[3]);
      return std::fabs(Box2(x, y, v[0] - v[2], v[1] - v[3], v[0] + v[2], v[1] + v[3], radius)) - 0.5f * v[4];
    }
  }
  return 1e9f;
}

float Lettering(const Node& n, Vec3 p) {
  const float height = n.v[0], depth = n.v[1], bevel = n.v[2];
  const float x = p.x / height, y = p.y / height;
  float d = 1e9f;
  for (const Shape2D& s : n.shapes) {
    const float e = Shape2DDistance(s, x, y);
    d = s.cut ? std::max(d, -e) : std::min(d, e);
  }
  d *= height;
  // Extruded from z = 0 back to z = -depth, with its front and back edges chamfered.
  const float dz = std::fabs(p.z + 0.5f * depth) - 0.5f * depth;
  const float wx = std::max(d, 0.0f), wy = std::max(dz, 0.0f);
  const float solid = std::min(std::max(d, dz), 0.0f) + Hypot(wx, wy);
  return std::max(solid, (d + dz + bevel) * 0.70710678f);
}

float Board(const Node& n, Vec3 p, int& cellsSeen) {
  const float pitch = n.v[0];
  const Vec3 half{n.v[1], n.v[2], n.v[3]};
  const float radius = n.v[4];
  const int column = static_cast<int>(std::floor(p.x / pitch + 4.0f));
  const int row = static_cast<int>(std::floor(p.z / pitch + 4.0f));
  // Stones beyond the neighbouring cells lie at least a pitch away.
  float d = pitch;
  cellsSeen = 0;
  for (int r = row - 1; r <= row + 1; ++r) {
    for (int c = column - 1; c <= column + 1; ++c) {
      if (r < 0 || r >= static_cast<int>(n.rows.size()) || c < 0 || c >= static_cast<int>(n.rows[r].size()) ||
          n.rows[r][c] != '#') {
        continue;
      }
      const Vec3 q = p - Vec3{(c - 3.5f) * pitch, -half.y, (r - 3.5f) * pitch};
      // A stone farther across than the best so far needs no exact distance.
      if (std::max(std::fabs(q.x) - half.x, std::fabs(q.z) - half.z) >= d) continue;
      d = std::min(d, RoundBox(q, half, radius));
      ++cellsSeen;
    }
  }
  return d;
}

float Primitive(const Node& n, Vec3 p) {
  const auto& v = n.v;
  const Vec3 a{v[0], v[1], v[2]};
  switch (n.kind) {
    case Node::Sphere:
      return Length(p - a) - v[3];
    case Node::Ellipsoid:
      return Ellipsoid(p - a, {v[3], v[4], v[5]});
    case Node::Box:
      return RoundBox(p - a, {v[3], v[4], v[5]}, v[6]);
    case Node::Capsule:
      return Segment(p, a, {v[3], v[4], v[5]}) - v[6];
    case Node::Cone:
      return RoundCone(p, a, {v[4], v[5], v[6]}, v[3], v[7]);
    case Node::Cylinder: {
      const Vec3 q = p - a;
      const float r = v[3], h = 0.5f * v[4], round = v[5];
      const float dx = Hypot(q.x, q.z) - (r - round), dy = std::fabs(q.y) - (h - round);
      return std::min(std::max(dx, dy), 0.0f) + Hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) - round;
    }
    case Node::Torus: {
      const Vec3 q = p - a;
      return Hypot(Hypot(q.x, q.z) - v[3], q.y) - v[4];
    }
    default:
      return 1e9f;
  }
}

Vec3 ToLocal(const Node& n, Vec3 p) {
  const Vec3 q = p - n.at;
  return n.rotated ? n.rotation.ApplyInverse(q) : q;
}

}  // namespace

Sample Evaluate(const Node& node, Vec3 p) {
  switch (node.kind) {
    case Node::Group: {
      const Vec3 q = ToLocal(node, p);
      Sample best{1e9f, 0, 0};
      const float k = node.blend;
      if (node.nearestFirst) {
        // A plain union of many shapes: nearest bounds first, so that the far
        // ones are skipped.
        constexpr int kMost = 32;
        float reach[kMost];
        const int count = static_cast<int>(node.children.size());
        for (int c = 0; c < count; ++c) reach[c] = node.children[c].bounds.Distance(q);
        for (int done = 0; done < count; ++done) {
          int nearest = -1;
          for (int c = 0; c < count; ++c) {
            if (reach[c] < 1e30f && (nearest < 0 || reach[c] < reach[nearest])) nearest = c;
          }
          if (reach[nearest] >= best.distance) break;
          reach[nearest] = 1e31f;
          const Sample s = Evaluate(node.children[nearest], q);
          if (s.distance < best.distance) best = s;
        }
        if (node.outlineTag) best.outlineTag = node.outlineTag;
        return best;
      }
      for (const Node& child : node.children) {
        const float reach = child.bounds.Distance(q);
        if (child.subtract) {
          if (reach > std::max(0.0f, -best.distance) + k) continue;
          const float d = Evaluate(child, q).distance;
          if (k > 0) {
            const float h = Clamp01(0.5f - 0.5f * (best.distance + d) / k);
            best.distance = best.distance + (-d - best.distance) * h + k * h * (1 - h);
          } else {
            best.distance = std::max(best.distance, -d);
          }
          continue;
        }
        if (reach >= best.distance + k) continue;
        const Sample s = Evaluate(child, q);
        if (k > 0) {
          const float h = Clamp01(0.5f + 0.5f * (s.distance - best.distance) / k);
          const float d = s.distance + (best.distance - s.distance) * h - k * h * (1 - h);
          if (h < 0.5f) best.material = s.material, best.outlineTag = s.outlineTag;
          best.distance = d;
        } else if (s.distance < best.distance) {
          best = s;
        }
      }
      if (node.outlineTag) best.outlineTag = node.outlineTag;
      return best;
    }
    case Node::Lettering:
      return {Lettering(node, ToLocal(node, p)), node.material, node.outlineTag};
    case Node::Board: {
      int seen = 0;
      return {Board(node, ToLocal(node, p), seen), node.material, node.outlineTag};
    }
    default:
      return {Primitive(node, p), node.material, node.outlineTag};
  }
}

namespace {

Bounds Transformed(const Node& n, const Bounds& local) {
  if (local.Empty()) return local;
  Bounds out;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? local.hi.x : local.lo.x, (i & 2) ? local.hi.y : local.lo.y,
                      (i & 4) ? local.hi.z : local.lo.z};
    out.Add((n.rotated ? n.rotation.Apply(corner) : corner) + n.at);
  }
  return out;
}

}  // namespace

void ComputeBounds(Node& n) {
  const auto& v = n.v;
  const Vec3 a{v[0], v[1], v[2]};
  Bounds b;
  auto sphere = [&](Vec3 c, float r) { b.Add(Bounds{c - Vec3{r, r, r}, c + Vec3{r, r, r}}); };
  switch (n.kind) {
    case Node::Sphere:
      sphere(a, v[3]);
      break;
    case Node::Ellipsoid:
      b = {a - Vec3{v[3], v[4], v[5]}, a + Vec3{v[3], v[4], v[5]}};
      break;
    case Node::Box:
      b = {a - Vec3{v[3], v[4], v[5]}, a + Vec3{v[3], v[4], v[5]}};
      break;
    case Node::Capsule:
      sphere(a, v[6]);
      sphere({v[3], v[4], v[5]}, v[6]);
      break;
    case Node::Cone:
      sphere(a, v[3]);
      sphere({v[4], v[5], v[6]}, v[7]);
      break;
    case Node::Cylinder:
      b = {a - Vec3{v[3], 0.5f * v[4], v[3]}, a + Vec3{v[3], 0.5f * v[4], v[3]}};
      break;
    case Node::Torus:
      b = {a - Vec3{v[3] + v[4], v[4], v[3] + v[4]}, a + Vec3{v[3] + v[4], v[4], v[3] + v[4]}};
      break;
    case Node::Group: {
      Bounds local;
      for (Node& child : n.children) {
        ComputeBounds(child);
        if (!child.subtract) local.Add(child.bounds);
      }
      b = Transformed(n, local.Empty() ? local : local.Grown(n.blend));
      bool plain = n.blend == 0 && n.children.size() > 2 && n.children.size() <= 32;
      for (const Node& child : n.children) plain = plain && !child.subtract;
      n.nearestFirst = plain;
      break;
    }
    case Node::Lettering: {
      Bounds local;
      for (const Shape2D& s : n.shapes) {
        if (s.cut) continue;
        float x0, y0, x1, y1;
        if (s.kind == Shape2D::Ring) {
          x0 = s.v[0] - s.v[2] - s.v[4], x1 = s.v[0] + s.v[2] + s.v[4];
          y0 = s.v[1] - s.v[3] - s.v[4], y1 = s.v[1] + s.v[3] + s.v[4];
        } else {
          const float w = s.kind == Shape2D::Bar ? s.v[4] : 0;
          x0 = std::min(s.v[0], s.v[2]) - w, x1 = std::max(s.v[0], s.v[2]) + w;
          y0 = std::min(s.v[1], s.v[3]) - w, y1 = std::max(s.v[1], s.v[3]) + w;
        }
        local.Add(Vec3{x0 * v[0], y0 * v[0], -v[1]});
        local.Add(Vec3{x1 * v[0], y1 * v[0], 0});
      }
      b = Transformed(n, local.Grown(0.01f));
      break;
    }
    case Node::Board: {
      const float extent = 4 * v[0];
      b = Transformed(n, Bounds{{-extent, -2 * v[2], -extent}, {extent, 0, extent}}.Grown(0.01f));
      break;
    }
  }
  n.bounds = b;
}

}  // namespace krox::scene
