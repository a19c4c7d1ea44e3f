#pragma once
// Something to eat: used by the player (the message "PickUpItem" with the player's object), it
// lowers the player's hunger by `hungerToRemove` when the level uses hunger, heals at most the
// hit points the player is missing, and is gone.
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace kit {

class FoodPickup : public engine::Component {
 public:
  float healthToAdd = 10;
  float hungerToRemove = 30;
  bool removeOnUse = true;
  engine::AudioClip pickupSound{"pickups/food"};  // heard where it is taken

  void PickUpItem(engine::Object* player);
};

}  // namespace kit
