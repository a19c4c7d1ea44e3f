/*
 * Cuts to another camera when a collider tagged Player enters, and sets a character walking by
 * enabling a component on it. Nothing marks the checkpoint as used, so each entry makes the same
 * switches again.
 */
#include "level/first_checkpoint.h"

#include "level/level_outcome.h"
#include "level/start_distance_animation.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerFirstCheckpoint(engine::TypeRegistry& registry) {
  registry.add<firstcheckpoint>("firstcheckpoint", [](auto& t) {
    t.field("car", &firstcheckpoint::car);
    t.field("firstcamera", &firstcheckpoint::firstcamera, "camera before the cut-scene");
    t.field("camerachange", &firstcheckpoint::camerachange, "cut-scene camera");
    t.field("joker", &firstcheckpoint::joker, "walking character, with its walk");
  });
}

void firstcheckpoint::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  engine().log("playerenter");
  level::setActive(firstcamera, false);
  level::setActive(camerachange, true);
  // The walk belongs to this component; if it were already enabled in the scene, it would not wait
  // for the player.
  level::setComponentEnabled<startdistanceanimation>(joker, true);
}

}  // namespace game
