#pragma once
// Walks its object in a straight line to a target at a fixed speed, playing the walk
// animation; it stops exactly on the target.
#include "platform/engine/component.h"

namespace game {

class startdistanceanimation : public engine::Component {
 public:
  engine::Ref<engine::Object> target;  // where the object walks to
  float speed = 0;                     // metres per second of game time

  void start() override;
  void update() override;
};

}  // namespace game
