#pragma once
// Wins the level once its enemy group has no members left. The panel goes up at once; play
// runs on for one more second before the game freezes behind the advert.
#include "level/level_outcome.h"
#include "platform/engine/component.h"

namespace game {

class finalcollider : public engine::Component {
 public:
  engine::Ref<engine::Object> zombie1;  // zombie1..6: scene data; nothing reads them
  engine::Ref<engine::Object> zombie2;
  engine::Ref<engine::Object> zombie3;
  engine::Ref<engine::Object> zombie4;
  engine::Ref<engine::Object> zombie5;
  engine::Ref<engine::Object> zombie6;
  engine::Ref<engine::Object> levelcleared;  // level-cleared panel
  engine::Ref<engine::Object> onscreen;      // on-screen HUD
  int count = 0;
  engine::Ref<engine::Object> scripts;  // gameplay object
  bool countplus = false;               // request to raise `count` by one
  engine::Ref<engine::Object> zombies;  // the enemy group: its direct children
  engine::Ref<engine::Object> dash;     // scene data; nothing reads it
  bool addshow = false;

  void update() override;
  engine::Routine DoCheck();

 private:
  level::LineOnChange debugLine_;  // the group's state, logged when it changes
  bool outcomeLogged_ = false;     // the win reaches analytics once per level load
};

}  // namespace game
