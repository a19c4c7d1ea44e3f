/*
 * Lets a living player eat: one message heals, plays the sound, lowers hunger and then removes the
 * food, while the register function exposes the fields and the message by name.
 */
#include "platform/character_kit/food_pickup.h"

#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

// A null object, one without a PlayerLink or a dead player leaves the food in place and untouched.
void FoodPickup::PickUpItem(engine::Object* player) {
  PlayerLink* p = player ? player->getComponent<PlayerLink>() : nullptr;
  if (!p || !p->isAlive()) return;
  healUpToMissing(*p, healthToAdd);
  playSoundAt(engine(), pickupSound, transform().position(), 1, object().name());
  if (p->usesHunger()) p->changeHunger(-hungerToRemove);
  // Comes last, since the sound above still reads this object's position and name.
  if (removeOnUse) engine().destroy(&object());
}

void registerFoodPickup(engine::TypeRegistry& registry) {
  registry.add<FoodPickup>("FoodPickup", [](auto& t) {
    t.field("healthToAdd", &FoodPickup::healthToAdd, "hit points given, at most those missing");
    t.field("hungerToRemove", &FoodPickup::hungerToRemove, "hunger points taken away");
    t.field("removeOnUse", &FoodPickup::removeOnUse, "the food is gone once taken");
    t.field("pickupSound", &FoodPickup::pickupSound, "heard where it is taken");
    t.op("PickUpItem", &FoodPickup::PickUpItem);
  });
}

}  // namespace kit
