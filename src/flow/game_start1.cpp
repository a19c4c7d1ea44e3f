/*
 * Restarts the clock, then polls a loading bar and moves on to the menu scene by itself.
 */
#include "flow/game_start1.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void gamestart1::start() {
  engine().setTimeScale(1);
}

void gamestart1::update() {
  // With no bar set, the splash stays up.
  if (bar && bar->fillAmount() == 1.0f) engine().loadScene("start");
}

void registerGameStart1(engine::TypeRegistry& registry) {
  registry.add<gamestart1>("gamestart1", [](auto& t) {
    t.field("bar", &gamestart1::bar, "loading bar watched every frame");
  });
}

}  // namespace game
