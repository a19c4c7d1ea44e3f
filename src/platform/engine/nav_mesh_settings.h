#pragma once
// How a level's walkable surface is made: the size of the characters it is made for, the grid
// it is measured on, which layers' static colliders count, and an optional baked file (a
// resource path) to read instead of building. Optional: a scene without one is built with
// these defaults. The first active one in the scene counts.
#include <string>

#include "platform/engine/component.h"

namespace engine {

class NavMeshSettings : public Component {
 public:
  // Layers whose static colliders are ground or walls: all but items (8: pickups, which a
  // walker steps up to rather than round), UI (5), the player (11) and the characters (13).
  static constexpr int kDefaultLayers = ~((1 << 5) | (1 << 8) | (1 << 11) | (1 << 13));

  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentClimb = 0.4f;
  float maxSlope = 45;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  int tileSize = 64;
  int layerMask = kDefaultLayers;
  std::string bakedFile;  // resource path; empty: always build
};

}  // namespace engine
