/*
 * Adds spare bullets to one weapon in the user's inventory, then plays a sound and, if set to,
 * destroys the box. Registration exposes the fields and the PickUpItem message by name.
 */
#include "platform/character_kit/ammo_pickup.h"

#include "platform/character_kit/kit_math.h"
#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/character_kit/weapon_inventory.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void AmmoPickup::PickUpItem(engine::Object* player) {
  // A null player, a missing inventory and an empty weapon slot all end at the same return, which
  // leaves the box in place and silent.
  auto* inventory = player ? player->getComponentInChildren<WeaponInventory>(true) : nullptr;
  WeaponBehavior* weapon = inventory ? inventory->weaponAt(weaponNumber) : nullptr;
  if (!weapon) return;  // bullets for a weapon this character has no place for
  weapon->ammo = saturatingAdd(weapon->ammo, ammoToAdd);
  // Must come before the destroy, as it reads this object's position and name.
  playSoundAt(engine(), pickupSound, transform().position(), 1, object().name());
  if (removeOnUse) engine().destroy(&object());
}

void registerAmmoPickup(engine::TypeRegistry& registry) {
  registry.add<AmmoPickup>("AmmoPickup", [](auto& t) {
    t.field("weaponNumber", &AmmoPickup::weaponNumber, "the weapon's place in the weapon order");
    t.field("ammoToAdd", &AmmoPickup::ammoToAdd, "spare bullets given");
    t.field("removeOnUse", &AmmoPickup::removeOnUse, "the box is gone once taken");
    t.field("pickupSound", &AmmoPickup::pickupSound, "heard where it is taken");
    t.field("pickupReticle", &AmmoPickup::pickupReticle, "reticle while aimed at; may be empty");
    t.op("PickUpItem", &AmmoPickup::PickUpItem);
  });
}

}  // namespace kit
