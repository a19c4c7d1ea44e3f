#pragma once
// Something to drink: used by the player (the message "PickUpItem" with the player's object), it
// lowers the player's thirst by `thirstToRemove` when the level uses thirst, heals at most the
// hit points the player is missing, and is gone.
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace kit {

class DrinkPickup : public engine::Component {
 public:
  float healthToAdd = 10;
  float thirstToRemove = 30;
  bool removeOnUse = true;
  engine::AudioClip pickupSound{"pickups/drink"};  // heard where it is taken

  void PickUpItem(engine::Object* player);
};

}  // namespace kit
