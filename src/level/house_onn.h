#pragma once
// One-shot zone: the player passing reveals the house and the next waypoint; the zone is gone
// afterwards.
#include "platform/engine/component.h"

namespace game {

class houseonn : public engine::Component {
 public:
  engine::Ref<engine::Object> nextpoint;  // the next waypoint
  engine::Ref<engine::Object> house;      // the house to reveal

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
