/*
 * Hands a weapon to the player who uses the pickup, by changing the WeaponBehavior that already
 * sits in that player's inventory. Depending on ownership and room, it adds only bullets, grants
 * the weapon, or exchanges it with the one in hand. An exchange rewrites this pickup's own fields,
 * so the same object then offers the dropped weapon.
 */
#include "platform/character_kit/weapon_pickup.h"

#include "platform/character_kit/kit_math.h"
#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/character_kit/weapon_inventory.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void WeaponPickup::PickUpItem(engine::Object* player) {
  auto* inventory = player ? player->getComponentInChildren<WeaponInventory>(true) : nullptr;
  WeaponBehavior* weapon = inventory ? inventory->weaponAt(weaponNumber) : nullptr;
  if (!weapon) return;
  if (weapon->haveWeapon || weapon->dropWillDupe) {
    if (!removeOnUse) return;
    weapon->ammo = saturatingAdd(weapon->ammo, ammoToAdd);
    // The sound takes its position and name from this object, so it is started before the object
    // is destroyed.
    playSoundAt(engine(), pickupSound, transform().position(), 1, object().name());
    engine().destroy(&object());
    return;
  }
  const bool full = inventory->totalWeapons >= inventory->maxWeapons;
  // Saved now because a swap overwrites weaponNumber with the number of the weapon given up.
  const int taken = weaponNumber;
  // A weapon that doesn't count toward the limit is granted without a swap even when the inventory
  // is full.
  const bool swapped = full && weapon->addsToTotalWeaps;
  // A refused swap leaves before anything has changed on the weapon or the pickup.
  if (swapped && !swapForWeaponInHand(*inventory)) return;
  weapon->haveWeapon = true;
  weapon->ammo = saturatingAdd(weapon->ammo, swapped ? 0 : ammoToAdd);
  inventory->countWeapons();
  inventory->SelectWeapon(taken);
  playSoundAt(engine(), pickupSound, transform().position(), 1, object().name());
  // After a swap the pickup stays even with removeOnUse set, since it now holds the dropped
  // weapon.
  if (removeOnUse && !swapped) engine().destroy(&object());
}

bool WeaponPickup::swapForWeaponInHand(WeaponInventory& inventory) {
  WeaponBehavior* inHand = inventory.currentWeaponBehavior();
  if (!inHand || !inHand->haveWeapon || !inHand->addsToTotalWeaps) return false;
  inHand->haveWeapon = false;
  weaponNumber = inventory.currentWeapon;
  ammoToAdd = 0;  // the dropped weapon keeps its own bullets
  pickupReticle = {};
  return true;
}

void registerWeaponPickup(engine::TypeRegistry& registry) {
  registry.add<WeaponPickup>("WeaponPickup", [](auto& t) {
    t.field("weaponNumber", &WeaponPickup::weaponNumber, "the weapon's place in the weapon order");
    t.field("removeOnUse", &WeaponPickup::removeOnUse, "false: a rack that stays");
    t.field("pickupSound", &WeaponPickup::pickupSound, "heard where it is taken");
    t.field("ammoToAdd", &WeaponPickup::ammoToAdd, "spare bullets that come with it");
    t.field("pickupReticle", &WeaponPickup::pickupReticle, "reticle while aimed at; may be empty");
    t.op("PickUpItem", &WeaponPickup::PickUpItem);
  });
}

}  // namespace kit
