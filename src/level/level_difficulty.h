#pragma once
// Applies the player's chosen difficulty to the level as it starts: every level is set for
// normal, and the choice scales its enemies (damage and aim through the NPC registry's
// difficulty, their reaction before a first shot) and the player's regeneration.
#include "platform/engine/component.h"

namespace game {

class LevelDifficulty : public engine::Component {
 public:
  int applied = -1;  // the difficulty applied, once it has been

  void start() override;
};

}  // namespace game
