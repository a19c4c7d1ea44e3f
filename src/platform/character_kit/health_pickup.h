#pragma once
// A health pack: used by the player (the message "PickUpItem" with the player's object), it
// heals that player by `healthToAdd` (the player keeps to its own ceiling) and is gone.
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace kit {

class HealthPickup : public engine::Component {
 public:
  float healthToAdd = 25;
  bool removeOnUse = true;
  engine::AudioClip pickupSound{"pickups/health"};  // heard where it is taken
  engine::Texture pickupReticle;  // shown while aimed at; empty: the player's generic one

  void PickUpItem(engine::Object* player);
};

}  // namespace kit
