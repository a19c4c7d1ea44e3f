#pragma once
// The level as the main camera sees it, kept simple: every active collider becomes flat-shaded
// faces (solid boxes) or wire lines (triggers, spheres, capsules, characters and pickups),
// projected through a pinhole camera and clipped at the near plane, sorted far to near for
// painting. No SDL here, so it can be tested without a display.
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace desktop {

// What a collider stands for, which decides its colour.
enum class WorldRole { Solid, Trigger, Pickup, Character, Target, Moving };

// A camera-space half space: points with normal . p + offset >= 0 are kept.
struct ClipPlane {
  engine::Vec3 normal;
  float offset = 0;
  float distance(const engine::Vec3& p) const { return normal.dot(p) + offset; }
};

struct ViewCamera {
  engine::Vec3 position;
  engine::Quat rotation;
  float fovDegrees = 60;  // vertical
  float nearClip = 0.1f;
  float farClip = 1000;
  int width = 1280, height = 720;

  engine::Vec3 toCamera(const engine::Vec3& world) const;  // x right, y up, z ahead
  // Window pixels (y down) of a camera-space point in front of the near plane.
  engine::Vec2 project(const engine::Vec3& cam) const;
  // The near plane and four side planes twice as wide as the view: what survives them projects
  // to coordinates of a sane size.
  std::vector<ClipPlane> clipPlanes() const;
};

struct WorldPrim {
  bool filled = false;               // a polygon (filled, outlined) or an open polyline
  std::vector<engine::Vec2> points;  // window pixels
  engine::Color color;
  engine::Color outline;
  float depth = 0;  // distance of its farthest point; painted in decreasing order
};

struct WorldFrame {
  bool hasCamera = false;
  float horizonY = 0;  // window row of the horizon, clamped to the window
  std::vector<WorldPrim> prims;
};

// The segment's part inside the plane, if any.
std::optional<std::pair<engine::Vec3, engine::Vec3>> clipSegment(engine::Vec3 a, engine::Vec3 b,
                                                                 const ClipPlane& plane);
// The polygon's part inside the plane; empty when less than a triangle is left.
std::vector<engine::Vec3> clipPolygon(const std::vector<engine::Vec3>& poly,
                                      const ClipPlane& plane);

engine::Color colorOf(WorldRole role);

WorldFrame buildWorldView(const engine::Engine& engine, int width, int height);

}  // namespace desktop
