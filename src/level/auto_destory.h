#pragma once
// Sits on a particle effect and switches the effect's object off once it has finished
// playing, so whatever shows it can show it again later.
#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"

namespace game {

class AutoDestory : public engine::Component {
 public:
  float delaytime = 0.5f;  // seconds of game time between two checks

  void onEnable() override;

  static void reflect(engine::TypeBuilder<AutoDestory>& t);

 private:
  engine::Routine CheckIfAlive();
};

}  // namespace game
