#pragma once
// A death zone: the player entering it loses the level at once.
#include "platform/engine/component.h"

namespace game {

class deathcollision : public engine::Component {
 public:
  engine::Ref<engine::Object> failed;    // level-failed panel
  engine::Ref<engine::Object> onscreen;  // on-screen HUD
  engine::Ref<engine::Object> script;    // gameplay object
  bool addshow = false;

  void onTriggerEnter(engine::Collider& other) override;
  // Stops play, freezes the game and asks for the advert.
  void ads();
};

}  // namespace game
