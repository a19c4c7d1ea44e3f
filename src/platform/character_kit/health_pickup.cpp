/*
 * Answers the pickup message by healing a living player, sounding where the pack lies and then
 * removing it, with the fields and the message registered by name.
 */
#include "platform/character_kit/health_pickup.h"

#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void HealthPickup::PickUpItem(engine::Object* player) {
  PlayerLink* p = player ? player->getComponent<PlayerLink>() : nullptr;
  if (!p || !p->isAlive()) return;
  // Hands over the full amount and leaves the ceiling to the player; the missing hit points are
  // not checked, so a pack taken at full health is used up as well.
  p->heal(healthToAdd, false);
  playSoundAt(engine(), pickupSound, transform().position(), 1, object().name());
  if (removeOnUse) engine().destroy(&object());
}

void registerHealthPickup(engine::TypeRegistry& registry) {
  registry.add<HealthPickup>("HealthPickup", [](auto& t) {
    t.field("healthToAdd", &HealthPickup::healthToAdd, "hit points given");
    t.field("removeOnUse", &HealthPickup::removeOnUse, "the pack is gone once taken");
    t.field("pickupSound", &HealthPickup::pickupSound, "heard where it is taken");
    t.field("pickupReticle", &HealthPickup::pickupReticle, "reticle while aimed at; may be empty");
    t.op("PickUpItem", &HealthPickup::PickUpItem);
  });
}

}  // namespace kit
