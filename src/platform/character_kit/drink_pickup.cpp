/*
 * Applies a drink to the player who uses it: health first, then the sound, then thirst if the
 * level has it, and last the drink's own removal.
 */
#include "platform/character_kit/drink_pickup.h"

#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void DrinkPickup::PickUpItem(engine::Object* player) {
  PlayerLink* p = player ? player->getComponent<PlayerLink>() : nullptr;
  // An object without a PlayerLink, or a dead player, leaves the drink in place and unheard.
  if (!p || !p->isAlive()) return;
  healUpToMissing(*p, healthToAdd);
  playSoundAt(engine(), pickupSound, transform().position(), 1, object().name());
  if (p->usesThirst()) p->changeThirst(-thirstToRemove);
  // Comes last because the sound above still needs this object's position and name.
  if (removeOnUse) engine().destroy(&object());
}

void registerDrinkPickup(engine::TypeRegistry& registry) {
  registry.add<DrinkPickup>("DrinkPickup", [](auto& t) {
    t.field("healthToAdd", &DrinkPickup::healthToAdd, "hit points given, at most those missing");
    t.field("thirstToRemove", &DrinkPickup::thirstToRemove, "thirst points taken away");
    t.field("removeOnUse", &DrinkPickup::removeOnUse, "the drink is gone once taken");
    t.field("pickupSound", &DrinkPickup::pickupSound, "heard where it is taken");
    t.op("PickUpItem", &DrinkPickup::PickUpItem);
  });
}

}  // namespace kit
