#pragma once
// Where characters can walk in the running scene: paths as corner points, the nearest walkable
// point, and whether a straight walk stays on walkable ground. The engine builds the walkable
// surface from the scene's static colliders when a scene loads (docs/navigation.md); kit
// components only ever see this interface.
#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

class Object;

enum class PathStatus {
  None,      // no walkable ground near the start or the end
  Partial,   // the end is cut off: the path stops at the reachable point nearest to it
  Complete,  // the path reaches the walkable point nearest to the end
};

class Navigation {
 public:
  virtual ~Navigation() = default;

  // Whether the running scene has walkable ground at all.
  virtual bool ready() const = 0;
  // Fills `corners` (cleared first, its capacity kept) with the points where the path turns,
  // from the walkable point nearest to `from` to the one nearest to `to`, both included.
  virtual PathStatus findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) = 0;
  // The walkable point nearest to `p` within a few metres, if any.
  virtual std::optional<Vec3> nearestPoint(const Vec3& p) = 0;
  // Whether walking straight from `from` to `to` stays on walkable ground (no wall or edge in
  // between, seen from above).
  virtual bool walkableLine(const Vec3& from, const Vec3& to) = 0;
  // Builds again from the scene's colliders as they stand now (objects made after the load).
  virtual void rebuild() = 0;
  // Catches up with static colliders under `changed` that appeared or went (geometry a level
  // reveals or hides): only the tiles they reach are built again, from the colliders as they
  // stand at this call, a few tiles a frame; until a tile is done, queries see it as it was.
  // A change the tiles cannot take in place (below the mesh, more tiles than it holds) builds
  // everything again at once.
  virtual void refresh(const Object& changed) = 0;
  // Whether tiles of a refresh are still waiting.
  virtual bool refreshing() const = 0;
};

}  // namespace engine
