#include "level/box_open.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerBoxOpen(engine::TypeRegistry& registry) {
  registry.add<BOXOPEN>("BOXOPEN", [](auto& t) {
    t.field("enimies", &BOXOPEN::enimies, "enemy group: the enemies are its children");
    t.field("box", &BOXOPEN::box, "shown when the group is empty");
    t.field("player", &BOXOPEN::player, "object whose box collider is switched on then");
  });
}

// A switched-off group still has no children, so the reveal repeats every later frame (its debug
// line is written once).
void BOXOPEN::update() {
  if (!enimies) return;
  if (enimies->childCount() > 0) {
    debugLine_.log(engine(), "enimies group still has members");
    return;
  }
  debugLine_.log(engine(), "NO CHILD FOUND!");
  level::setActive(box, true);
  level::setComponentEnabled<engine::BoxCollider>(player, true);
  level::setActive(enimies, false);
}

}  // namespace game
