// The weapon inventory: only the weapon in hand is active, switching leaves the hands empty for
// the switch time, the player hears of each weapon taken up, totals, and the ammunition display.
#include "platform/character_kit/weapon_inventory.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/character_kit/hud_readout.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/engine.h"

namespace {

// Checks how the inventory, the weapons and the player stay in step as weapons are switched. The
// fixture hangs three weapons under one inventory object, owned and counted differently, and runs
// a frame so that the inventory settles on the first. Tests then ask for a switch, through the
// input field or by direct call, and step the engine until the switch time has passed. Positions
// in weaponOrder and in the weapons vector match, so one index serves both.
class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object& p = e.createObject("Player");
    player = &p.addComponent<kit_test::FakePlayer>();
    input = &p.addComponent<kit::InputControl>();
    // Must be set before the first frame, because the display is already expected to exist when
    // the test bodies run.
    player->ammoTemplate = std::make_shared<engine::Template>(
        engine::Template{"Ammo", [](engine::Engine& en) {
                           engine::Object& o = en.createObject("AmmoDisplay");
                           o.addComponent<engine::Text>();
                           o.addComponent<kit::HudReadout>();
                           engine::Object& shadow = en.createObject("Shadow", &o);
                           shadow.addComponent<engine::Text>();
                           shadow.addComponent<kit::HudReadout>();
                           return &o;
                         }});
    engine::Object& w = e.createObject("Weapons");
    inventory = &w.addComponent<kit::WeaponInventory>();
    for (const char* name : {"Pistol", "Knife", "Rifle"}) {
      engine::Object& o = e.createObject(name, &w);
      weapons.push_back(&o.addComponent<kit::WeaponBehavior>());
      inventory->weaponOrder.emplace_back(&o);
    }
    // The rifle is not owned and the knife is owned but not counted, so of three weapons only the
    // pistol adds to the total.
    weapons[2]->haveWeapon = false;
    weapons[1]->addsToTotalWeaps = false;
    e.step(0.02f);
  }
  void seconds(float s) {
    // Adding 0.5 before the cast rounds to the nearest frame; a quotient just under 20 for 0.4 s
    // would otherwise be cut to 19.
    for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) e.step(0.02f);
  }
  // Reads the object's own flag, so a parent's state has no part in it.
  bool active(int i) { return weapons[static_cast<std::size_t>(i)]->object().activeSelf(); }
  engine::Engine e;
  kit_test::FakePlayer* player = nullptr;
  kit::InputControl* input = nullptr;
  kit::WeaponInventory* inventory = nullptr;
  std::vector<kit::WeaponBehavior*> weapons;
};

TEST_F(InventoryTest, StartsWithOnlyTheWeaponInHand) {
  EXPECT_TRUE(active(0));
  EXPECT_FALSE(active(1));
  EXPECT_FALSE(active(2));
  EXPECT_EQ(player->weapon, weapons[0]);
  EXPECT_EQ(inventory->currentWeaponBehavior(), weapons[0]);
  EXPECT_EQ(inventory->totalWeapons, 1) << "owned weapons that count: the pistol";
}

TEST_F(InventoryTest, SwitchingEmptiesTheHandsForTheSwitchTime) {
  // The input counts slots from 1, with 0 for no request, while SelectWeapon and currentWeapon
  // count from 0.
  input->selectWeapon = 2;  // slot 2: the knife
  e.step(0.02f);
  input->selectWeapon = 0;
  EXPECT_TRUE(inventory->switching);
  EXPECT_FALSE(active(0));
  EXPECT_FALSE(active(1));
  EXPECT_EQ(player->weapon, weapons[0]) << "the old weapon is named until the new one is up";
  // 20 more frames outlast the switch time, so the knife comes up and the player is told of it.
  seconds(0.4f);
  EXPECT_FALSE(inventory->switching);
  EXPECT_TRUE(active(1));
  EXPECT_EQ(inventory->currentWeapon, 1);
  EXPECT_EQ(player->weapon, weapons[1]);
}

TEST_F(InventoryTest, UnownedWeaponsAreSkipped) {
  // Asking for the unowned rifle directly is refused: no switch begins and the pistol stays in
  // hand.
  inventory->SelectWeapon(2);
  e.step(0.02f);
  EXPECT_FALSE(inventory->switching);
  EXPECT_TRUE(active(0));
  inventory->SelectNextWeapon();  // 1
  // Lets the first switch finish, so the next call steps on from the knife.
  seconds(0.5f);
  inventory->SelectNextWeapon();  // 2 is not owned: back to 0
  seconds(0.5f);
  EXPECT_EQ(inventory->currentWeapon, 0);
}

TEST_F(InventoryTest, AmmoDisplayShowsTheClip) {
  engine::Object* d = inventory->ammoDisplay.get();
  ASSERT_NE(d, nullptr);
  weapons[0]->bulletsLeft = 7;
  e.step(0.02f);
  EXPECT_EQ(d->getComponent<kit::HudReadout>()->value, 7);
  EXPECT_EQ(d->getComponent<engine::Text>()->text, "7");
  // The shadow beneath shows the same count, not a stale one.
  EXPECT_EQ(d->children().front()->getComponent<engine::Text>()->text, "7");
  // Hiding the readout deactivates the object and does not destroy it, so the pointer can still be
  // read.
  player->showAmmo = false;
  e.step(0.02f);
  EXPECT_FALSE(d->activeSelf());
}

}  // namespace
