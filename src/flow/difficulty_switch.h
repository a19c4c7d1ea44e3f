#pragma once
// The difficulty choice on a menu: three buttons in one place, one for each of easy, normal and
// hard, of which the one for the stored choice shows; pressing it moves to the next choice.
#include "platform/engine/component.h"

namespace game {

// What a difficulty does to a level set for normal.
struct DifficultyScale {
  float enemyDamage;    // multiplies the level's NPCRegistry difficulty: damage and aim
  float enemyReaction;  // multiplies the enemies' reaction time before their first shot
  bool regenerate;      // the player's health comes back after a while without damage (normal:
                        // as the level sets it)
  float regenDelay;     // seconds without damage before it does
  float regenRate;      // hit points a second
};

// The stored choice (normal when none or out of range) and its scale.
int storedDifficulty(engine::Engine& e);
DifficultyScale difficultyScale(int difficulty);

class DifficultySwitch : public engine::Component {
 public:
  engine::Ref<engine::Object> easy;    // shown while the choice is easy
  engine::Ref<engine::Object> normal;  // normal
  engine::Ref<engine::Object> hard;    // hard

  void update() override;
  // Easy, normal, hard, easy again.
  void Next();
  void Set(int difficulty);
};

}  // namespace game
