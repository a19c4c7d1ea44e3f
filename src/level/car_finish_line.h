#pragma once
// The finish line of a driving stretch: the player crossing it wins the level, the car is
// switched off and the game freezes at once. The advert waits for a further second of running
// game time, so while the game stays frozen none is shown.
#include "platform/engine/component.h"

namespace game {

class carfinishline : public engine::Component {
 public:
  engine::Ref<engine::Object> onscreen;  // on-screen HUD
  engine::Ref<engine::Object> cleared;   // level-cleared panel
  engine::Ref<engine::Object> car;       // this stretch's car
  engine::Ref<engine::Object> scripts;   // gameplay object
  bool addshow = false;

  void onTriggerEnter(engine::Collider& other) override;
  engine::Routine DoCheck();
};

}  // namespace game
