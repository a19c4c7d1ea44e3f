#pragma once
// Placed on what a level wants only from some difficulty up (an enemy, a group of them, a wave):
// below that difficulty the object switches itself off as it wakes, and stays off.
#include "platform/engine/component.h"

namespace game {

class DifficultyOnly : public engine::Component {
 public:
  int least = 2;  // the lowest difficulty it is there at: 0 easy, 1 normal, 2 hard

  void awake() override;
};

}  // namespace game
