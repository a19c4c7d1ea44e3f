#pragma once
// A weapon lying in the level: used by the player (the message "PickUpItem" with the player's
// object), it gives the weapon at `weaponNumber` in that player's weapon order and puts it in
// hand. A weapon already owned (or one whose drop would leave a copy) gives only its bullets,
// and only from a pickup that goes on use; a rack that stays gives nothing more. With the
// inventory full, a weapon that counts toward the limit is swapped for the one in hand, which
// this pickup then holds in its place.
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace kit {

class WeaponInventory;

class WeaponPickup : public engine::Component {
 public:
  int weaponNumber = 0;  // the weapon's place in the player's weapon order
  bool removeOnUse = true;
  engine::AudioClip pickupSound{"pickups/weapon"};  // heard where it is taken
  int ammoToAdd = 0;                                // spare bullets that come with it
  engine::Texture pickupReticle;  // shown while aimed at; empty: the player's generic one

  void PickUpItem(engine::Object* player);

 private:
  // Leaves the weapon in hand here in exchange; false when it does not count toward the limit,
  // so nothing would make room.
  bool swapForWeaponInHand(WeaponInventory& inventory);
};

}  // namespace kit
