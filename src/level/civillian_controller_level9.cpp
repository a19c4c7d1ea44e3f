/*
 * Registers level 9's set of scene references and exposes one routine, DoCheck, which hands over
 * to the shared one-second freeze. Of the references, only scripts takes part in it.
 */
#include "level/civillian_controller_level9.h"

#include "level/freeze_after_second.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

// Has to be a member, since it takes the address of the private DoCheck.
void civilliancontrollerlevel9::reflect(engine::TypeBuilder<civilliancontrollerlevel9>& t) {
  t.field("playermain", &civilliancontrollerlevel9::playermain, "the player");
  t.field("scripts", &civilliancontrollerlevel9::scripts,
          "gameplay object, switched off by DoCheck");
  t.field("levelfailed", &civilliancontrollerlevel9::levelfailed, "level-failed panel");
  t.field("onscreen", &civilliancontrollerlevel9::onscreen, "on-screen HUD");
  t.field("levelCleared", &civilliancontrollerlevel9::levelCleared, "level-cleared panel");
  t.routine("DoCheck", &civilliancontrollerlevel9::DoCheck);
}

void registerCivillianControllerLevel9(engine::TypeRegistry& registry) {
  registry.add<civilliancontrollerlevel9>("civilliancontrollerlevel9",
                                          [](auto& t) { civilliancontrollerlevel9::reflect(t); });
}

// Passes the reference by value, so the freeze works on the object that scripts named when DoCheck
// was called.
engine::Routine civilliancontrollerlevel9::DoCheck() {
  return level::freezeAfterSecond(engine(), scripts);
}

}  // namespace game
