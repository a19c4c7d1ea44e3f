#pragma once
// An authored place to take cover, for what the level's colliders do not show (a low wall made
// of props, a doorway): the object stands where a character shelters, facing what shields it.
// The level's CoverMap takes it in beside the spots it finds along the colliders.
#include "platform/engine/engine.h"

namespace kit {

class CoverPoint : public engine::Component {
 public:
  float height = 1;   // of the shield above the ground; below 1.5 m a character crouches
  engine::Vec3 peek;  // local offset it steps to, to fire; zero: it stands up where it is
};

}  // namespace kit
