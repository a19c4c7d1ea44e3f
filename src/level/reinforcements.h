#pragma once
// A zone that calls up a wave: the player entering it shows `group` (placed inactive) after
// `delay` seconds, and its members come for the player from where he stood, as if told by the
// post he reached. Once only.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace game {

class Reinforcements : public engine::Component {
 public:
  engine::Ref<engine::Object> group;  // its direct children are the wave's characters
  float delay = 2;                    // seconds of game time from the zone to the wave
  bool called = false;                // set once the player has entered

  void onTriggerEnter(engine::Collider& other) override;
  // Counted in frames and game time rather than waited for in a routine: the wave comes in the
  // same frame of a level however often the level has been played before.
  void update() override;

 private:
  engine::Vec3 calledFrom_;
  float dueAt_ = 0;
  int framesShown_ = -1;  // frames since the wave was shown; -1 before
};

}  // namespace game
