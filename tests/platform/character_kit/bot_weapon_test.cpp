// The bot as a person with an empty gun: it draws the knife only on an enemy at arm's length
// (farther off, a knife is no answer), and takes up the gun again once it has bullets and no
// enemy is that close.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "fake_player.h"
#include "inactive_object.h"
#include "platform/character_kit/bot.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/character_kit/weapon_inventory.h"
#include "platform/engine/collider.h"
#include "platform/engine/widgets/camera.h"

namespace {

using kit_test::inactive;

// Each case stands an enemy straight ahead of a bot that carries a pistol and a knife, lets the
// bot play for 50 frames of 0.02 s, and compares the inventory's current slot with the expected
// one. The starting weapon, the pistol's bullets and the enemy's distance are all that vary, so a
// different result comes from one of these three.
struct WeaponCase {
  const char* what;
  int pistolBullets;  // in the clip, none in reserve
  bool knifeInHand;
  float enemyAhead;  // metres
  int inHand;        // after a second: 0 the pistol, 1 the knife
};

class BotWeapons : public testing::TestWithParam<WeaponCase> {};

TEST_P(BotWeapons, TheKnifeOnlyAtArmsLength) {
  const WeaponCase& c = GetParam();
  engine::Engine e;
  e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
  engine::Object& enemy = inactive(e, "Enemy", {0, 0.9f, c.enemyAhead});
  enemy.setLayer(13);
  enemy.addComponent<engine::BoxCollider>().size = {0.6f, 1.8f, 0.6f};
  auto& ai = enemy.addComponent<kit::NPCAI>();
  ai.factionNum = 2;
  ai.followOnUse = false;
  ai.walkSpeed = 0;  // it stays where the case puts it
  enemy.setActive(true);

  engine::Object& player = inactive(e, "Player", {0, 0.95f, 0});
  player.setTag("Player");
  player.setLayer(11);
  player.addComponent<kit::InputControl>().readKeyboard = false;
  auto& fake = player.addComponent<kit_test::FakePlayer>();
  fake.invulnerable = true;
  auto& bot = player.addComponent<kit::Bot>();
  bot.person = true;
  engine::Object& camera = e.createObject("MainCamera", &player);
  camera.setTag("MainCamera");
  camera.transform().setLocalPosition({0, 0.7f, 0});
  camera.addComponent<engine::Camera>();
  engine::Object& weapons = e.createObject("Weapons", &player);
  auto& inventory = weapons.addComponent<kit::WeaponInventory>();
  engine::Object& p = e.createObject("Pistol", &weapons);
  auto& pistol = p.addComponent<kit::WeaponBehavior>();
  pistol.bulletsPerClip = 12;
  pistol.bulletsLeft = c.pistolBullets;
  // With nothing in reserve a reload has no bullets to draw on, so a case that starts at 0 stays
  // empty throughout.
  pistol.ammo = 0;
  // The order of these insertions gives the slot numbers: the pistol goes in first and is 0, the
  // knife second and is 1, which is what SelectWeapon(1) and inHand count on.
  inventory.weaponOrder.emplace_back(&p);
  engine::Object& k = e.createObject("Knife", &weapons);
  auto& knife = k.addComponent<kit::WeaponBehavior>();
  knife.bulletsPerClip = 0;
  knife.bulletsLeft = 0;
  knife.ammo = 0;
  knife.meleeSwingDelay = 0.25f;
  inventory.weaponOrder.emplace_back(&k);
  // Activated last, once the fields are set and both weapons are listed, so that the player's
  // components wake to the finished setup.
  player.setActive(true);

  e.step(0.02f);
  if (c.knifeInHand) {
    inventory.SelectWeapon(1);
    // 30 frames, 0.6 s, give the switch time to finish before the bot takes over. The check after
    // it stops a case whose knife never came out, since its result would then prove nothing.
    for (int i = 0; i < 30; ++i) e.step(0.02f);
    ASSERT_EQ(inventory.currentWeapon, 1);
  }
  bot.begin();
  for (int i = 0; i < 50; ++i) e.step(0.02f);
  EXPECT_EQ(inventory.currentWeapon, c.inHand) << c.what << "; state " << bot.state;
}

// The last two cases differ only in bullets: with 8 the pistol comes back, with 0 the knife stays
// out even though the enemy is 12 m off.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotWeapons,
    testing::Values(WeaponCase{"empty gun, enemy at arm's length", 0, false, 2, 1},
                    WeaponCase{"empty gun, enemy well off", 0, false, 12, 0},
                    WeaponCase{"loaded gun, enemy at arm's length", 8, false, 2, 0},
                    WeaponCase{"knife out, gun loaded, enemy well off", 8, true, 12, 0},
                    WeaponCase{"knife out, gun empty, enemy well off", 0, true, 12, 1}),
    [](const testing::TestParamInfo<WeaponCase>& p) {
      std::string name = p.param.what;
      // GoogleTest allows only letters, digits and underscores here, so "empty gun, enemy well
      // off" becomes "empty_gun__enemy_well_off". Descriptions must still differ after this, as
      // duplicate names are refused.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
