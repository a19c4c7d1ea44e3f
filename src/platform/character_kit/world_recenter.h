#pragma once
// Keeps the world near the origin, where 32-bit positions are precise: once this object (the
// player) strays farther than `threshold` on the ground plane, every scene root object outside
// the UI layer moves back by the player's offset, the player included. 0 switches it off.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace kit {

class WorldRecenter : public engine::Component {
 public:
  float threshold = 1000;
  engine::Vec3 worldOffset;  // sum of all shifts so far: true position = position + offset
  int uiLayer = 5;           // roots on this layer are screen elements and stay put

  void lateUpdate() override;
};

}  // namespace kit
