#pragma once
// A box of bullets for one weapon: used by the player (the message "PickUpItem" with the
// player's object), it adds `ammoToAdd` spare bullets to the weapon at `weaponNumber` in that
// player's weapon order and is gone.
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace kit {

class AmmoPickup : public engine::Component {
 public:
  int weaponNumber = 0;  // the weapon's place in the player's weapon order
  int ammoToAdd = 24;
  bool removeOnUse = true;
  engine::AudioClip pickupSound{"pickups/ammo"};  // heard where it is taken
  engine::Texture pickupReticle;  // shown while aimed at; empty: the player's generic one

  void PickUpItem(engine::Object* player);
};

}  // namespace kit
