// SPDX-License-Identifier: GPL-2.0-or-later
// A scene for the picture generator: camera, lights, background, materials and a
// tree of signed-distance shapes, read from a small text format (see SceneFile.cpp).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Vec.h"

namespace krox::scene {

struct Material {
  Vec3 colour{0.5f, 0.5f, 0.5f};  // linear RGB
  Vec3 top;                       // colour of faces turned upwards, when hasTop
  bool hasTop = false;
  float specular = 0.0f, shininess = 16.0f;
  bool flat = false;   // unlit: shows its colour as it is (lettering outlines, captions)
  bool dither = true;  // false: its pixels take the nearest palette colour
  float glow = 0;      // its colour added regardless of the lights
};

// The outlines of letters, in the letter plane, in units of the letter height.
namespace letter {
struct Rect {
  float x0, y0, x1, y1, radius = 0;  // corners, and the radius that rounds them
};
struct Bar {
  float x0, y0, x1, y1, width;  // from one end's middle to the other's; square ends
};
struct Ring {
  // A band around a box of half sizes hx, hy whose shorter sides are half circles.
  float cx, cy, hx, hy, width;
};
}  // namespace letter

struct Shape2D {
  std::variant<letter::Rect, letter::Bar, letter::Ring> outline;
  bool cut = false;  // removed from the shapes before it
};

// The shapes of a scene, each with its own measures.
namespace shape {
struct Group {};  // the node's children
struct Sphere {
  Vec3 centre;
  float radius;
};
struct Ellipsoid {
  Vec3 centre, radii;
};
struct Box {
  Vec3 centre, half;
  float round;  // the edges' radius, at most the smallest half size
};
struct Capsule {
  Vec3 a, b;
  float radius;
};
struct Cone {  // the hull of two spheres
  Vec3 a;
  float radiusA;
  Vec3 b;
  float radiusB;
};
struct Cylinder {  // upright
  Vec3 centre;
  float radius, height, round;
};
struct Torus {  // lying in the xz plane
  Vec3 centre;
  float radius, tube;
};
// Placed by the node's position and turn: letters extruded back from z = 0, and a
// board of stones on the y = 0 plane, centred at the origin.
struct Lettering {
  float height, depth, bevel;
  std::vector<Shape2D> letters;  // x from 0 along the line
};
struct Board {
  float pitch;
  Vec3 stoneHalf;
  float round;
  std::vector<std::string> rows;  // 8 rows of 8 cells, '#' a stone, '.' none
};
}  // namespace shape

using Shape =
    std::variant<shape::Group, shape::Sphere, shape::Ellipsoid, shape::Box, shape::Capsule,
                 shape::Cone, shape::Cylinder, shape::Torus, shape::Lettering, shape::Board>;

struct Node {
  Shape shape;
  int material = 0;
  bool subtract = false;  // removed from the group's shapes before it
  int outlineTag = 0;     // pixels of this shape get an outline (tag > 0)

  // Group and the placed kinds (Lettering, Board): position and turn.
  Vec3 at;
  Rotation rotation;
  bool rotated = false;
  float blend = 0;            // smooth union radius of a group's shapes
  bool nearestFirst = false;  // a plain union of several shapes: nearest bounds first
  std::vector<Node> children;

  Bounds bounds;  // in the parent's space
};

struct Light {
  Vec3 direction;  // towards the light
  Vec3 colour;
  bool shadow = false;
  float softness = 8.0f;  // larger: harder shadow edges
};

struct Outline {
  int tag = 0;
  float width = 1.0f;  // pixels
  Vec3 colour;
};

struct Stars {
  uint32_t seed = 1;
  int count = 0;
  std::array<Vec3, 3> colours;  // dim, middle, bright (sRGB 0-1)
};

struct Scene {
  int width = 0, height = 0;
  float aspect = 1.0f;  // how much taller than wide a pixel shows on the screen
  int samples = 2;      // per axis
  enum class CameraKind { Perspective, Oblique } camera = CameraKind::Perspective;
  Vec3 eye{0, 0, 5}, target, up{0, 1, 0};
  float fov = 30;  // horizontal, degrees
  // Oblique: world origin at pixel `origin`, `scale` pixels per unit across, the
  // depth axis (towards the viewer) drawn as `depth` pixels per unit.
  float originX = 0, originY = 0, scale = 1, depthX = 0, depthY = 0;

  Vec3 backgroundTop, backgroundBottom;  // sRGB 0-1, top row to bottom row
  Stars stars;
  std::vector<Light> lights;
  Vec3 ambient{0.05f, 0.05f, 0.05f};
  Vec3 rimColour;
  Vec3 rimDirection{0, 0, -1};
  float rimPower = 3;
  std::vector<Outline> outlines;

  std::vector<Material> materials;
  Node root;

  std::array<int, 16> pinned;  // EGA values fixed at palette indices, -1 free
  std::array<uint8_t, 16> arrangeLike = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::string arrangeFile;           // a picture beside the output whose palette to follow instead
  bool takeArrangedPalette = false;  // its colours pinned at every index not pinned here
  bool gameColours = false;          // the game's colours pinned where nothing else is
  std::array<bool, 16> unmapped{};   // indices no pixel takes
  bool dither = true;
  float patternPenalty = 0.05f;
  int ditherSteps = 16;
};

// Reads a scene; false with "line N: fault" in `error`.
bool ParseScene(const std::string& text, Scene& scene, std::string& error);

// Distance from p to the scene's surface and the material there.
struct Sample {
  float distance;
  int material;
  int outlineTag;
};
Sample Evaluate(const Node& node, Vec3 p);
// Works out every node's bounds, from the leaves up.
void ComputeBounds(Node& node);

}  // namespace krox::scene
