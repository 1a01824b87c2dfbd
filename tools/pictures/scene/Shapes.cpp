// SPDX-License-Identifier: GPL-2.0-or-later
// Signed distances of the scene's shapes, their smooth unions, and their bounds.
#include <initializer_list>
#include <limits>

#include "Scene.h"

namespace krox::scene {

namespace {

// Plain square root: std::hypot guards against overflow that these sizes never reach.
inline float Hypot(float x, float y) { return std::sqrt(x * x + y * y); }

// Shrinks the box by radius and grows the result back, so the outer size stays at half. Outside,
// the positive parts of q give the distance; inside, its largest (negative) component does. With
// half 1 and radius 0.25, p = (3, 0, 0) gives 2.25 - 0.25 = 2 and the centre gives -0.75 - 0.25 =
// -1.
float RoundBox(Vec3 p, Vec3 half, float radius) {
  const Vec3 q = Abs(p) - (half - Vec3{radius, radius, radius});
  return Length(Max(q, 0.0f)) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - radius;
}

float Segment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 pa = p - a, ba = b - a;
  // The clamp holds the nearest point between the ends. When a equals b, the floor on the divisor
  // makes this 0 / 1e-12 = 0, and the distance is that to a.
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
  // xv is the part of pa across the axis, times l2. x2, y2 and z2 all carry the factor l2 squared,
  // so they compare and add without a root, and il2 takes the factor out again.
  const Vec3 xv = pa * l2 - ba * y;
  const float x2 = Dot(xv, xv);
  const float y2 = y * y * l2;
  const float z2 = z * z * l2;
  // k has the sign of rr and shifts the borders between the caps and the side. Equal radii make it
  // 0: then z > 0 picks the sphere at b and y < 0 the sphere at a.
  const float k = (rr >= 0 ? 1.0f : -1.0f) * rr * rr * x2;
  if ((z >= 0 ? 1.0f : -1.0f) * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - r2;
  if ((y >= 0 ? 1.0f : -1.0f) * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - r1;
  return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

// An estimate that is 0 on the surface and exact for a sphere: radius 2 and p at 4 give k0 = 2, k1
// = 1 and 2 * 1 / 1 = 2. At the centre k1 is 0, so the smallest radius, negated, is returned.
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

// Distance from (x, y) to a letter's outline.
struct LetterDistance {
  float x, y;
  float operator()(const letter::Rect& r) const {
    return Box2(x, y, r.x0, r.y0, r.x1, r.y1, r.radius);
  }
  float operator()(const letter::Bar& b) const {
    const float dx = b.x1 - b.x0, dy = b.y1 - b.y0;
    const float length = std::max(Hypot(dx, dy), 1e-6f);
    const float ux = dx / length, uy = dy / length;
    const float px = x - b.x0, py = y - b.y0;
    const float along = px * ux + py * uy, across = -px * uy + py * ux;
    return Box2(along, across, 0, -0.5f * b.width, length, 0.5f * b.width, 0);
  }
  // The absolute value turns the filled outline into a band centred on it, so the ring reaches
  // half a width beyond hx and hy. Equal half sizes give a circle, unequal ones straight sides
  // with round ends.
  float operator()(const letter::Ring& r) const {
    const float radius = std::min(r.hx, r.hy);
    return std::fabs(Box2(x, y, r.cx - r.hx, r.cy - r.hy, r.cx + r.hx, r.cy + r.hy, radius)) -
           0.5f * r.width;
  }
};

// Outlines are in units of the letter height, so p is divided by it and the distance multiplied
// back. List order counts: a cut removes only from the outlines before it.
float Lettering(const shape::Lettering& l, Vec3 p) {
  const float x = p.x / l.height, y = p.y / l.height;
  float d = 1e9f;
  for (const Shape2D& s : l.letters) {
    const float e = std::visit(LetterDistance{x, y}, s.outline);
    d = s.cut ? std::max(d, -e) : std::min(d, e);
  }
  d *= l.height;
  // Extruded from z = 0 back to z = -depth, with its front and back edges chamfered.
  const float dz = std::fabs(p.z + 0.5f * l.depth) - 0.5f * l.depth;
  const float wx = std::max(d, 0.0f), wy = std::max(dz, 0.0f);
  const float solid = std::min(std::max(d, dz), 0.0f) + Hypot(wx, wy);
  // The second term is a plane at 45 degrees across the edge, and 0.7071 = 1 / sqrt(2) makes it a
  // true distance. On a face (dz = 0) it takes over once d > -bevel; a bevel of 0 leaves the edge
  // square.
  return std::max(solid, (d + dz + l.bevel) * 0.70710678f);
}

float Board(const shape::Board& board, Vec3 p) {
  const float pitch = board.pitch;
  const Vec3 half = board.stoneHalf;
  const std::vector<std::string>& rows = board.rows;
  // Cell 0 starts four pitches left of the middle and has its centre at -3.5 pitches. For pitch 2,
  // p.x = -7 gives floor(-3.5 + 4) = 0.
  const int column = static_cast<int>(std::floor(p.x / pitch + 4.0f));
  const int row = static_cast<int>(std::floor(p.z / pitch + 4.0f));
  // Stones beyond the neighbouring cells lie at least a pitch away.
  float d = pitch;
  for (int r = row - 1; r <= row + 1; ++r) {
    for (int c = column - 1; c <= column + 1; ++c) {
      if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 ||
          c >= static_cast<int>(rows[r].size()) || rows[r][c] != '#') {
        continue;
      }
      const Vec3 q = p - Vec3{(c - 3.5f) * pitch, -half.y, (r - 3.5f) * pitch};
      // A stone farther across than the best so far needs no exact distance.
      if (std::max(std::fabs(q.x) - half.x, std::fabs(q.z) - half.z) >= d) continue;
      d = std::min(d, RoundBox(q, half, board.round));
    }
  }
  // Never more than a pitch, so a point far from the board gets a lower bound and not the true
  // distance.
  return d;
}

// Distance from p to a shape that stands where its measures say.
struct PrimitiveDistance {
  Vec3 p;
  float operator()(const shape::Sphere& s) const { return Length(p - s.centre) - s.radius; }
  float operator()(const shape::Ellipsoid& e) const { return Ellipsoid(p - e.centre, e.radii); }
  float operator()(const shape::Box& b) const { return RoundBox(p - b.centre, b.half, b.round); }
  float operator()(const shape::Capsule& c) const { return Segment(p, c.a, c.b) - c.radius; }
  float operator()(const shape::Cone& c) const {
    return RoundCone(p, c.a, c.b, c.radiusA, c.radiusB);
  }
  float operator()(const shape::Cylinder& c) const {
    const Vec3 q = p - c.centre;
    const float h = 0.5f * c.height;
    const float dx = Hypot(q.x, q.z) - (c.radius - c.round), dy = std::fabs(q.y) - (h - c.round);
    return std::min(std::max(dx, dy), 0.0f) + Hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) -
           c.round;
  }
  float operator()(const shape::Torus& t) const {
    const Vec3 q = p - t.centre;
    return Hypot(Hypot(q.x, q.z) - t.radius, q.y) - t.tube;
  }
  // Groups and the placed shapes have their own ways.
  float operator()(const shape::Group&) const { return 1e9f; }
  float operator()(const shape::Lettering&) const { return 1e9f; }
  float operator()(const shape::Board&) const { return 1e9f; }
};

// Undoes the move first and the turn second, the reverse of Transformed. The two must stay in
// step, or the bounds would skip shapes that are in fact near.
Vec3 ToLocal(const Node& n, Vec3 p) {
  const Vec3 q = p - n.at;
  return n.rotated ? n.rotation.ApplyInverse(q) : q;
}

}  // namespace

// Takes p in the parent's coordinates and recurses through groups. ComputeBounds must have run on
// the tree, since groups rely on their children's bounds and on nearestFirst.
Sample Evaluate(const Node& node, Vec3 p) {
  if (const auto* lettering = std::get_if<shape::Lettering>(&node.shape)) {
    return {Lettering(*lettering, ToLocal(node, p)), node.material, node.outlineTag};
  }
  if (const auto* board = std::get_if<shape::Board>(&node.shape)) {
    return {Board(*board, ToLocal(node, p)), node.material, node.outlineTag};
  }
  if (!std::holds_alternative<shape::Group>(node.shape)) {
    // Primitives get p as it is: their at and rotation play no part here, nor in ComputeBounds.
    return {std::visit(PrimitiveDistance{p}, node.shape), node.material, node.outlineTag};
  }
  // A group: the union of its shapes, smooth by `blend`, less those it cuts away.
  const Vec3 q = ToLocal(node, p);
  Sample best{1e9f, 0, 0};
  const float k = node.blend;
  if (node.nearestFirst) {
    // A plain union of many shapes: nearest bounds first, so that the far
    // ones are skipped.
    constexpr int kMost = 32;
    // One entry per child, so the limit of 32 children in ComputeBounds must not exceed kMost.
    float reach[kMost];
    const int count = static_cast<int>(node.children.size());
    for (int c = 0; c < count; ++c) reach[c] = node.children[c].bounds.Distance(q);
    for (int done = 0; done < count; ++done) {
      int nearest = -1;
      for (int c = 0; c < count; ++c) {
        if (reach[c] < 1e30f && (nearest < 0 || reach[c] < reach[nearest])) nearest = c;
      }
      // The boxes left are at least this far, so none can beat best. With reaches 1, 3 and 5 and a
      // first distance of 2, the search ends at 3.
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
      // Beyond this reach h would be 0 and the cut would change nothing. With best at -3 and k =
      // 1, a cut 5 away gives 0.5 - 0.5 * 2 = -0.5, clamped to 0.
      if (reach > std::max(0.0f, -best.distance) + k) continue;
      const float d = Evaluate(child, q).distance;
      if (k > 0) {
        // A smooth maximum of best and -d: h runs from 0, the group alone, to 1, the cut alone,
        // and the last term adds up to k / 4. The material stays the group's.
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
      // A smooth minimum: two shapes both at 2 with k = 0.4 give h = 0.5 and 2 - 0.4 * 0.25 = 1.9,
      // which fills the crease between them.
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

namespace {

Bounds Transformed(const Node& n, const Bounds& local) {
  // An empty box has lo = 1e9 and hi = -1e9; adding its corners as points would make a huge box
  // instead of none.
  if (local.Empty()) return local;
  Bounds out;
  // Bits 0, 1 and 2 of i choose hi or lo for x, y and z. The new box may be roomier than the
  // turned one but still holds it.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? local.hi.x : local.lo.x, (i & 2) ? local.hi.y : local.lo.y,
                      (i & 4) ? local.hi.z : local.lo.z};
    out.Add((n.rotated ? n.rotation.Apply(corner) : corner) + n.at);
  }
  return out;
}

}  // namespace

namespace {

Bounds Ball(Vec3 c, float r) { return {c - Vec3{r, r, r}, c + Vec3{r, r, r}}; }

// The box around a shape that stands where its measures say; empty for the others.
struct PrimitiveBounds {
  Bounds operator()(const shape::Sphere& s) const { return Union({Ball(s.centre, s.radius)}); }
  Bounds operator()(const shape::Ellipsoid& e) const {
    return {e.centre - e.radii, e.centre + e.radii};
  }
  Bounds operator()(const shape::Box& b) const { return {b.centre - b.half, b.centre + b.half}; }
  Bounds operator()(const shape::Capsule& c) const {
    return Union({Ball(c.a, c.radius), Ball(c.b, c.radius)});
  }
  Bounds operator()(const shape::Cone& c) const {
    return Union({Ball(c.a, c.radiusA), Ball(c.b, c.radiusB)});
  }
  Bounds operator()(const shape::Cylinder& c) const {
    const Vec3 half{c.radius, 0.5f * c.height, c.radius};
    return {c.centre - half, c.centre + half};
  }
  Bounds operator()(const shape::Torus& t) const {
    const Vec3 half{t.radius + t.tube, t.tube, t.radius + t.tube};
    return {t.centre - half, t.centre + half};
  }
  Bounds operator()(const shape::Group&) const { return {}; }
  Bounds operator()(const shape::Lettering&) const { return {}; }
  Bounds operator()(const shape::Board&) const { return {}; }

  // Balls of a negative radius add nothing.
  static Bounds Union(std::initializer_list<Bounds> parts) {
    Bounds b;
    for (const Bounds& part : parts) b.Add(part);
    return b;
  }
};

// The corners of a letter's box in the letter plane, in units of the letter height.
struct LetterBox {
  static Bounds Span(float ax, float ay, float bx, float by, float w) {
    return {{std::min(ax, bx) - w, std::min(ay, by) - w, 0},
            {std::max(ax, bx) + w, std::max(ay, by) + w, 0}};
  }
  Bounds operator()(const letter::Rect& r) const { return Span(r.x0, r.y0, r.x1, r.y1, 0); }
  // The full width is added on each side, though a bar of any slope reaches at most half of it
  // past its ends.
  Bounds operator()(const letter::Bar& b) const { return Span(b.x0, b.y0, b.x1, b.y1, b.width); }
  Bounds operator()(const letter::Ring& r) const {
    return {{r.cx - r.hx - r.width, r.cy - r.hy - r.width, 0},
            {r.cx + r.hx + r.width, r.cy + r.hy + r.width, 0}};
  }
};

}  // namespace

// Works from the leaves up and stores each box in the parent's coordinates, where Evaluate tests
// it. It must run again after a change to a shape, its place or its blend.
void ComputeBounds(Node& n) {
  Bounds b;
  if (std::holds_alternative<shape::Group>(n.shape)) {
    Bounds local;
    for (Node& child : n.children) {
      ComputeBounds(child);
      // A cut only takes away, so it cannot widen the group; its own box is still needed for the
      // skip in Evaluate.
      if (!child.subtract) local.Add(child.bounds);
    }
    // A smooth union bulges beyond its parts, so the box grows by the blend to hold the bulge.
    b = Transformed(n, local.Empty() ? local : local.Grown(n.blend));
    // Nearest-first is kept to groups where order cannot change the distance: no blend and no
    // cuts.
    bool plain = n.blend == 0 && n.children.size() > 2 && n.children.size() <= 32;
    for (const Node& child : n.children) plain = plain && !child.subtract;
    n.nearestFirst = plain;
  } else if (const auto* lettering = std::get_if<shape::Lettering>(&n.shape)) {
    Bounds local;
    const float height = lettering->height;
    for (const Shape2D& s : lettering->letters) {
      if (s.cut) continue;
      const Bounds box = std::visit(LetterBox{}, s.outline);
      local.Add(Vec3{box.lo.x * height, box.lo.y * height, -lettering->depth});
      local.Add(Vec3{box.hi.x * height, box.hi.y * height, 0});
    }
    b = Transformed(n, local.Grown(0.01f));
  } else if (const auto* board = std::get_if<shape::Board>(&n.shape)) {
    const float extent = 4 * board->pitch;
    b = Transformed(
        n, Bounds{{-extent, -2 * board->stoneHalf.y, -extent}, {extent, 0, extent}}.Grown(0.01f));
  } else {
    b = std::visit(PrimitiveBounds{}, n.shape);
  }
  n.bounds = b;
}

}  // namespace krox::scene
