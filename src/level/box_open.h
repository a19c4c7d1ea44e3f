#pragma once
// Reveals a box once its enemy group has no members left, and switches on the box collider it
// guards.
#include "level/level_outcome.h"
#include "platform/engine/component.h"

namespace game {

class BOXOPEN : public engine::Component {
 public:
  engine::Ref<engine::Object> enimies;  // the enemy group: its direct children
  engine::Ref<engine::Object> box;      // shown when the group is empty
  engine::Ref<engine::Object> player;   // its box collider is switched on then

  void update() override;

 private:
  level::LineOnChange debugLine_;  // the group's state, logged when it changes
};

}  // namespace game
