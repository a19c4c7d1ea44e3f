/*
 * Registers a component whose one behaviour, the routine DoCheck, passes the scripts reference to
 * the shared level::freezeAfterSecond.
 */
#include "level/player_scripts.h"

#include "level/freeze_after_second.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void playerscripts::reflect(engine::TypeBuilder<playerscripts>& t) {
  t.field("players", &playerscripts::players, "the player");
  t.field("scripts", &playerscripts::scripts, "gameplay object, switched off by DoCheck");
  t.field("levelfailed", &playerscripts::levelfailed, "level-failed panel");
  t.field("onscreen", &playerscripts::onscreen, "on-screen HUD");
  // DoCheck is private, so it is bound in this static member; the lambda in registerPlayerScripts
  // could not name it.
  t.routine("DoCheck", &playerscripts::DoCheck);
}

void registerPlayerScripts(engine::TypeRegistry& registry) {
  registry.add<playerscripts>("playerscripts", [](auto& t) { playerscripts::reflect(t); });
}

engine::Routine playerscripts::DoCheck() {
  return level::freezeAfterSecond(engine(), scripts);
}

}  // namespace game
