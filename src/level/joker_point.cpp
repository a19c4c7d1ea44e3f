/*
 * Reacts to a trigger contact from an object tagged "jokers" by swapping the cameras back and
 * removing the object held in joker, which the code does not compare with the one that entered.
 */
#include "level/joker_point.h"

#include "level/level_outcome.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerJokerPoint(engine::TypeRegistry& registry) {
  registry.add<jokerpoint>("jokerpoint", [](auto& t) {
    t.field("car", &jokerpoint::car);
    t.field("firstcamera", &jokerpoint::firstcamera, "camera before the cut-scene");
    t.field("camerachange", &jokerpoint::camerachange, "cut-scene camera");
    t.field("firsttrigger", &jokerpoint::firsttrigger, "trigger that started the cut-scene");
    t.field("joker", &jokerpoint::joker, "walking character");
  });
}

void jokerpoint::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("jokers")) return;
  engine().log("jokeranter");
  level::setActive(firstcamera, true);
  level::setActive(firsttrigger, false);
  level::setActive(camerachange, false);
  level::setActive(joker, false);
  // setActive accepts an empty reference, but here joker.get() would hand destroy a null pointer,
  // so this step has its own test.
  if (joker) engine().destroy(joker.get());
}

}  // namespace game
