#pragma once
// Applies the player's chosen difficulty to the level as it starts: every level is set for
// normal, and the choice scales its enemies (damage and aim through the NPC registry's
// difficulty, their reaction before a first shot) and the player's regeneration.
#include "platform/engine/component.h"

namespace game {

class LevelDifficulty : public engine::Component {
 public:
  int applied = -1;  // the difficulty applied, once it has been
  // A level whose own threat is thin at hard (few enemies, spread wide) hits harder there: this
  // instead of the common hard multiplier of enemy damage and aim; 0 keeps the common one.
  float hardEnemyDamage = 0;

  void start() override;
};

}  // namespace game
