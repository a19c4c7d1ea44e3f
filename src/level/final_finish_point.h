#pragma once
// The level's finish point: a trigger volume that wins the level one second after the player
// enters it, blurring the view more and more during that second.
#include "platform/engine/component.h"

namespace game {

class finalfinishpoint : public engine::Component {
 public:
  engine::Ref<engine::Object> cameramain;  // carries the motion-blur effect
  engine::Ref<engine::Object> cleared;     // level-cleared panel
  engine::Ref<engine::Object> onscreen;    // on-screen HUD
  engine::Ref<engine::Object> player;      // scene data; nothing reads it
  bool is_win = false;
  float adding = 0;  // scene data; nothing reads it
  bool addshow = false;

  void onTriggerEnter(engine::Collider& other) override;
  void update() override;
  // Ends play here: switches this object off, asks for the advert and freezes the game.
  void ads();
  engine::Routine wait();
};

}  // namespace game
