#pragma once
// Reveals a box once its enemy group has no members left, and switches on the box collider it
// guards.
#include "platform/engine/component.h"

namespace game {

class BOXOPEN : public engine::Component {
 public:
  engine::Ref<engine::Object> enimies;  // the enemy group: its direct children
  engine::Ref<engine::Object> box;      // shown when the group is empty
  engine::Ref<engine::Object> player;   // its box collider is switched on then

  void update() override;
};

}  // namespace game
