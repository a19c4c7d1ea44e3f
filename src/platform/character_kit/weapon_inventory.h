#pragma once
// The weapons the character carries, in a fixed order (a weapon's number is its place in the
// order), which one is in hand, switching between them with a short delay, and the ammunition
// display. Only the weapon in hand has its object active.
#include <vector>

#include "platform/character_kit/player_link.h"
#include "platform/engine/component.h"

namespace kit {

class WeaponBehavior;

class WeaponInventory : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> weaponOrder;
  int currentWeapon = 0;    // number of the weapon in hand
  float switchTime = 0.4f;  // seconds with no weapon in hand while switching
  bool switching = false;
  int totalWeapons = 0;  // owned weapons that count toward the limit
  int maxWeapons = 9;
  engine::Ref<engine::Object> ammoDisplay;  // created from the player's ammunition template

  void start() override;
  void update() override;

  WeaponBehavior* weaponAt(int number) const;
  WeaponBehavior* currentWeaponBehavior() const { return weaponAt(currentWeapon); }
  // Switches to weapon `number` if it is owned and not in hand already.
  void SelectWeapon(int number);
  void SelectNextWeapon();
  void countWeapons();

 private:
  engine::Routine switchTo(int number);
  void showOnly(int number);
  void refreshAmmoDisplay();
  PlayerHandle player_;
};

}  // namespace kit
