/*
 * Filters trigger contacts by the "Player" tag, switches two scene references on through the
 * null-tolerant level::setActive, then destroys its own object so that the reveal cannot run
 * again.
 */
#include "level/house_onn.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerHouseOnn(engine::TypeRegistry& registry) {
  registry.add<houseonn>("houseonn", [](auto& t) {
    t.field("nextpoint", &houseonn::nextpoint, "next waypoint");
    t.field("house", &houseonn::house, "house to reveal");
  });
}

void houseonn::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(house, true);
  level::setActive(nextpoint, true);
  engine().destroy(&object());
}

}  // namespace game
