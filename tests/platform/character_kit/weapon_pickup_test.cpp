// A weapon lying in the level: taken into the inventory and put in hand, only bullets when the
// weapon is owned already, nothing from a rack that stays, and a swap for the weapon in hand
// when the inventory is full.
#include "platform/character_kit/weapon_pickup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_player.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/character_kit/weapon_inventory.h"
#include "platform/engine/engine.h"

namespace {

constexpr float kFrame = 0.02f;

class WeaponPickupTest : public ::testing::Test {
 protected:
  // Pistol (owned, in hand), Knife (owned, does not count), Rifle (not owned).
  void SetUp() override {
    playerObject = &e.createObject("Player");
    player = &playerObject->addComponent<kit_test::FakePlayer>();
    engine::Object& w = e.createObject("Weapons", playerObject);
    inventory = &w.addComponent<kit::WeaponInventory>();
    for (const char* name : {"Pistol", "Knife", "Rifle"}) {
      engine::Object& o = e.createObject(name, &w);
      weapons.push_back(&o.addComponent<kit::WeaponBehavior>());
      inventory->weaponOrder.emplace_back(&o);
    }
    weapons[1]->addsToTotalWeaps = false;
    weapons[2]->haveWeapon = false;
    step();
    pickup = &e.createObject("RiflePickup").addComponent<kit::WeaponPickup>();
    pickup->weaponNumber = 2;
    pickup->ammoToAdd = 10;
    pickup->pickupReticle = {"weapons/rifle_reticle"};
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  void seconds(float s) { step(static_cast<int>(std::lround(s / kFrame))); }

  engine::Engine e;
  engine::Object* playerObject = nullptr;
  kit_test::FakePlayer* player = nullptr;
  kit::WeaponInventory* inventory = nullptr;
  std::vector<kit::WeaponBehavior*> weapons;
  kit::WeaponPickup* pickup = nullptr;
};

TEST_F(WeaponPickupTest, NewWeaponIsTakenAndPutInHand) {
  pickup->PickUpItem(playerObject);
  EXPECT_TRUE(weapons[2]->haveWeapon);
  EXPECT_EQ(weapons[2]->ammo, 48 + 10);
  EXPECT_EQ(inventory->totalWeapons, 2);
  EXPECT_TRUE(pickup->object().destroyed());
  EXPECT_TRUE(inventory->switching);
  seconds(0.5f);
  EXPECT_EQ(inventory->currentWeapon, 2);
  EXPECT_EQ(player->weapon, weapons[2]);
}

TEST_F(WeaponPickupTest, OwnedWeaponGivesOnlyItsBulletsAndARackNothing) {
  const struct {
    bool owned, dropWillDupe, removeOnUse;
    int ammoAfter;
    bool gone;
  } cases[] = {{true, false, true, 58, true},
               {false, true, true, 58, true},  // a drop would duplicate it: counts as owned
               {true, false, false, 48, false},
               {false, true, false, 48, false}};
  for (const auto& c : cases) {
    weapons[2]->haveWeapon = c.owned;
    weapons[2]->dropWillDupe = c.dropWillDupe;
    weapons[2]->ammo = 48;
    pickup = &e.createObject("RiflePickup").addComponent<kit::WeaponPickup>();
    pickup->weaponNumber = 2;
    pickup->ammoToAdd = 10;
    pickup->removeOnUse = c.removeOnUse;
    pickup->PickUpItem(playerObject);
    EXPECT_EQ(weapons[2]->ammo, c.ammoAfter) << c.owned << c.removeOnUse;
    EXPECT_EQ(weapons[2]->haveWeapon, c.owned);
    EXPECT_EQ(pickup->object().destroyed(), c.gone);
    EXPECT_FALSE(inventory->switching) << "nothing new to take up";
  }
}

TEST_F(WeaponPickupTest, FullInventorySwapsTheWeaponInHand) {
  inventory->maxWeapons = 1;
  pickup->PickUpItem(playerObject);
  EXPECT_TRUE(weapons[2]->haveWeapon);
  EXPECT_FALSE(weapons[0]->haveWeapon) << "the pistol in hand is left behind";
  EXPECT_EQ(weapons[2]->ammo, 48) << "a swap brings no extra bullets";
  EXPECT_EQ(inventory->totalWeapons, 1);
  EXPECT_FALSE(pickup->object().destroyed());
  EXPECT_EQ(pickup->weaponNumber, 0) << "the pickup now holds the pistol";
  EXPECT_TRUE(pickup->pickupReticle.empty());
  seconds(0.5f);
  EXPECT_EQ(inventory->currentWeapon, 2);
  pickup->PickUpItem(playerObject);  // swap back
  EXPECT_TRUE(weapons[0]->haveWeapon);
  EXPECT_FALSE(weapons[2]->haveWeapon);
  EXPECT_EQ(pickup->weaponNumber, 2);
}

TEST_F(WeaponPickupTest, FullInventoryWithAnUncountedWeaponInHand) {
  inventory->maxWeapons = 1;
  inventory->SelectWeapon(1);  // the knife: it makes no room
  seconds(0.5f);
  pickup->PickUpItem(playerObject);
  EXPECT_FALSE(weapons[2]->haveWeapon);
  EXPECT_FALSE(pickup->object().destroyed());
  // A weapon that does not count goes in over the limit.
  weapons[2]->addsToTotalWeaps = false;
  pickup->PickUpItem(playerObject);
  EXPECT_TRUE(weapons[2]->haveWeapon);
  EXPECT_TRUE(weapons[0]->haveWeapon);
  EXPECT_TRUE(pickup->object().destroyed());
}

}  // namespace
