/*
 * Registers a component that stores scene references and passes its single routine on to the
 * shared one-second freeze. Nothing in the class starts DoCheck; it is exposed under its
 * registered name.
 */
#include "level/civillian_controller.h"

#include "level/freeze_after_second.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

// A static member lists the fields because DoCheck is private: a lambda outside the class could
// not take its address.
void civilliancontroller::reflect(engine::TypeBuilder<civilliancontroller>& t) {
  t.field("zombie1", &civilliancontroller::zombie1);
  t.field("zombie2", &civilliancontroller::zombie2);
  t.field("zombie3", &civilliancontroller::zombie3);
  t.field("zombie4", &civilliancontroller::zombie4);
  t.field("zombie5", &civilliancontroller::zombie5);
  t.field("villan", &civilliancontroller::villan, "the villain");
  t.field("playermain", &civilliancontroller::playermain, "the player");
  t.field("scripts", &civilliancontroller::scripts, "gameplay object, switched off by DoCheck");
  t.field("levelfailed", &civilliancontroller::levelfailed, "level-failed panel");
  t.field("onscreen", &civilliancontroller::onscreen, "on-screen HUD");
  t.field("textdeath", &civilliancontroller::textdeath, "death message");
  t.field("levelCleared", &civilliancontroller::levelCleared, "level-cleared panel");
  t.routine("DoCheck", &civilliancontroller::DoCheck);
}

void registerCivillianController(engine::TypeRegistry& registry) {
  registry.add<civilliancontroller>("civilliancontroller",
                                    [](auto& t) { civilliancontroller::reflect(t); });
}

// Not a coroutine itself, it just returns the shared one. The scripts reference is copied at the
// call, so changing the field during the wait does not change which object is switched off.
engine::Routine civilliancontroller::DoCheck() {
  return level::freezeAfterSecond(engine(), scripts);
}

}  // namespace game
