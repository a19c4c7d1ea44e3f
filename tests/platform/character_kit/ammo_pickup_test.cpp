// Ammunition: spare bullets for the weapon at the pickup's number in the receiving player's
// weapon order.
#include "platform/character_kit/ammo_pickup.h"

#include <gtest/gtest.h>

#include <limits>

#include "fake_player.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/character_kit/weapon_inventory.h"
#include "platform/engine/engine.h"

namespace {

// Tests an ammunition box against a player with two weapons. SetUp hangs the inventory under the
// player and fills its order with Pistol and Rifle, then runs a step so that one weapon is in
// hand. PickUpItem gets the player object, finds the weapon by its number in that order and raises
// its ammo.
class AmmoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    playerObject = &e.createObject("Player");
    playerObject->addComponent<kit_test::FakePlayer>();
    engine::Object& w = e.createObject("Weapons", playerObject);
    auto& inventory = w.addComponent<kit::WeaponInventory>();
    for (const char* name : {"Pistol", "Rifle"}) {
      engine::Object& o = e.createObject(name, &w);
      weapons.push_back(&o.addComponent<kit::WeaponBehavior>());
      inventory.weaponOrder.emplace_back(&o);
    }
    e.step(0.02f);  // only the weapon in hand stays active
    box = &e.createObject("AmmoBox").addComponent<kit::AmmoPickup>();
  }
  engine::Engine e;
  engine::Object* playerObject = nullptr;
  std::vector<kit::WeaponBehavior*> weapons;
  kit::AmmoPickup* box = nullptr;
};

TEST_F(AmmoTest, FillsTheNumberedWeaponEvenIfNotInHand) {
  // Numbers start at 0, so this is the Rifle, which is inactive. Its 48 bullets become 78.
  box->weaponNumber = 1;
  box->ammoToAdd = 30;
  box->PickUpItem(playerObject);
  EXPECT_EQ(weapons[1]->ammo, 48 + 30);
  EXPECT_EQ(weapons[0]->ammo, 48);
  EXPECT_TRUE(box->object().destroyed());
}

TEST_F(AmmoTest, StaysWithoutAPlaceForItAndNeverOverflows) {
  // Two weapons leave only 0 and 1 valid. The refused box survives and is used again below.
  box->weaponNumber = 5;
  box->PickUpItem(playerObject);
  EXPECT_FALSE(box->object().destroyed()) << "no weapon 5";
  box->weaponNumber = 0;
  box->ammoToAdd = 100;
  // Only 10 more fit into an int, so adding 100 has to stop at the maximum.
  weapons[0]->ammo = std::numeric_limits<int>::max() - 10;
  box->PickUpItem(playerObject);
  EXPECT_EQ(weapons[0]->ammo, std::numeric_limits<int>::max());
}

}  // namespace
