#pragma once
// Switches on another trigger volume when anything at all enters this one.
#include "platform/engine/collider.h"
#include "platform/engine/component.h"

namespace game {

class EdgeClimbTriggerActivate : public engine::Component {
 public:
  engine::Ref<engine::BoxCollider> triggerToActivate;

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
