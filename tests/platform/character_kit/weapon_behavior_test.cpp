// A weapon in hand: shots as rays that damage what they hit and confirm the hit to the player,
// the fire rate, reloading (whole clips and shell by shell), melee swings, blocking.
#include "platform/character_kit/weapon_behavior.h"

#include <gtest/gtest.h>

#include <limits>

#include "fake_player.h"
#include "platform/character_kit/damage_receiver.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/iron_sights.h"
#include "platform/character_kit/weapon_effects.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/widgets/camera.h"

namespace {

constexpr float kFrame = 0.02f;

class WeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object& p = e.createObject("Player");
    player = &p.addComponent<kit_test::FakePlayer>();
    input = &p.addComponent<kit::InputControl>();
    sights = &p.addComponent<kit::IronSights>();
    engine::Object& cam = e.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    weapon = &e.createObject("Pistol", &cam).addComponent<kit::WeaponBehavior>();
    target = addBox("Target", {0, 0, 5}, true);
    step();
  }
  kit::DamageReceiver* addBox(const char* name, engine::Vec3 at, bool damageable) {
    engine::Object& o = e.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>();
    return damageable ? &o.addComponent<kit::DamageReceiver>() : nullptr;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  engine::Engine e;
  kit_test::FakePlayer* player = nullptr;
  kit::InputControl* input = nullptr;
  kit::IronSights* sights = nullptr;
  kit::WeaponBehavior* weapon = nullptr;
  kit::DamageReceiver* target = nullptr;
};

TEST_F(WeaponTest, ShotDamagesWhatItHitsAndConfirmsTheHit) {
  input->fire = true;
  step();
  EXPECT_EQ(target->hitPoints, 75);
  EXPECT_EQ(player->hits, 1);
  EXPECT_EQ(weapon->bulletsLeft, 11);
  EXPECT_EQ(weapon->shootStartTime, e.now());
  EXPECT_TRUE(weapon->shooting);
  input->fire = false;
  step();
  EXPECT_FALSE(weapon->shooting);
}

TEST_F(WeaponTest, FireRateSpacesTheShots) {
  input->fire = true;
  step(25);  // 0.5 s at 0.15 s a shot: 0, 0.15, 0.30, 0.45
  EXPECT_EQ(weapon->bulletsLeft, 8);
  EXPECT_EQ(target->hitsTaken, 4);
}

TEST_F(WeaponTest, WallsAndMissesAreNoHits) {
  addBox("Wall", {0, 0, 2}, false);
  input->fire = true;
  step();
  EXPECT_EQ(target->hitsTaken, 0) << "the wall is in the way";
  EXPECT_EQ(player->hits, 0);
  EXPECT_EQ(weapon->bulletsLeft, 11);
}

// Marks stay where they are put, so only fixed ground and walls take them, just off the surface.
TEST_F(WeaponTest, ImpactMarksGoOnlyOnFixedSurfaces) {
  auto& fx = e.find("Camera")->addComponent<kit::WeaponEffects>();
  fx.impactMark = std::make_shared<engine::Template>(engine::Template{
      "Mark", [](engine::Engine& en) -> engine::Object* { return &en.createObject("Mark"); }});
  engine::Object& gate = e.createObject("Gate");
  gate.transform().setPosition({0, 0, 3});
  gate.addComponent<engine::Rigidbody>();
  gate.addComponent<engine::BoxCollider>();
  struct Case {
    const char* what;
    bool gateThere, wallThere;
    int marks;
  } cases[] = {
      {"a character (the target)", false, false, 0},
      {"a moving gate", true, false, 0},
      {"a fixed wall", false, true, 1},
  };
  engine::Object& wall = e.createObject("Wall");
  wall.transform().setPosition({0, 0, 2});
  wall.addComponent<engine::BoxCollider>();
  for (const Case& c : cases) {
    gate.setActive(c.gateThere);
    wall.setActive(c.wallThere);
    step(10);
    const int before = fx.impactMarkCount();
    input->fire = true;
    step();
    input->fire = false;
    EXPECT_EQ(fx.impactMarkCount() - before, c.marks) << c.what;
  }
  engine::Object* mark = e.find("Mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_LT(mark->transform().position().z, 1.5f) << "on the wall's near face, not inside it";
  EXPECT_GT(mark->transform().position().z, 1.45f);
}

TEST_F(WeaponTest, DamageIsTheIntegerValue) {
  weapon->damage = 50;  // a reward doubles this
  input->fire = true;
  step();
  EXPECT_EQ(target->hitPoints, 50);
}

TEST_F(WeaponTest, EmptyClipReloadsAWholeClip) {
  weapon->bulletsLeft = 0;
  weapon->ammo = 30;
  input->fire = true;
  step();
  input->fire = false;
  EXPECT_TRUE(sights->reloading);
  EXPECT_TRUE(weapon->lastReload);
  EXPECT_EQ(weapon->lastReloadStartTime, e.now());
  EXPECT_EQ(weapon->lastReloadTime, 1.5f);
  EXPECT_EQ(target->hitsTaken, 0);
  step(74);
  EXPECT_TRUE(sights->reloading);
  step(2);
  EXPECT_FALSE(sights->reloading);
  EXPECT_FALSE(weapon->lastReload);
  EXPECT_EQ(weapon->bulletsLeft, 12);
  EXPECT_EQ(weapon->ammo, 18);
}

TEST_F(WeaponTest, ShellByShellReloadMarksTheLastShell) {
  weapon->bulletsPerClip = 3;
  weapon->bulletsToReload = 1;
  weapon->bulletsLeft = 1;
  weapon->reloadTime = 0.5f;
  input->reload = true;
  step();
  input->reload = false;
  EXPECT_FALSE(weapon->lastReload) << "two shells to go";
  EXPECT_FALSE(weapon->reloadDone());
  step(26);
  EXPECT_EQ(weapon->bulletsLeft, 2);
  EXPECT_TRUE(weapon->lastReload);
  step(25);
  EXPECT_EQ(weapon->bulletsLeft, 3);
  EXPECT_FALSE(sights->reloading);
  step();
  EXPECT_TRUE(weapon->reloadDone());
}

TEST_F(WeaponTest, MeleeSwingLandsAfterItsDelay) {
  target->object().transform().setPosition({0, 0, 1.2f});
  e.physicsBridge().syncAll();  // a static target moved by hand
  weapon->meleeSwingDelay = 0.25f;
  weapon->range = 1.5f;
  input->fire = true;
  step();
  input->fire = false;
  EXPECT_TRUE(weapon->meleeActive);
  EXPECT_EQ(target->hitsTaken, 0);
  step(13);
  EXPECT_FALSE(weapon->meleeActive);
  EXPECT_EQ(target->hitsTaken, 1);
  EXPECT_EQ(player->hits, 1);
  EXPECT_EQ(weapon->bulletsLeft, 12) << "a swing uses no bullets";
}

TEST_F(WeaponTest, NoAttackWhileBlockingOrDead) {
  weapon->zoomIsBlock = true;
  player->zoomed = true;
  input->fire = true;
  step(3);
  EXPECT_EQ(target->hitsTaken, 0);
  player->zoomed = false;
  player->hitPoints = 0.5f;
  step(3);
  EXPECT_EQ(target->hitsTaken, 0);
}

TEST_F(WeaponTest, InstanceIsTheLastWeaponToWake) {
  EXPECT_EQ(kit::WeaponBehavior::Instance(e).get(), weapon);
  engine::Object& knife = e.createObject("Knife");
  knife.setActive(false);
  auto& second = knife.addComponent<kit::WeaponBehavior>();
  EXPECT_EQ(kit::WeaponBehavior::Instance(e).get(), weapon) << "not awake while inactive";
  knife.setActive(true);
  EXPECT_EQ(kit::WeaponBehavior::Instance(e).get(), &second);
}

// Each damage reward doubles the value; it must stop at the int range's ends, never wrap.
TEST_F(WeaponTest, DoubleDamageSaturates) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    int before, after;
  } cases[] = {{25, 50},
               {0, 0},
               {-7, -14},
               {1 << 29, 1 << 30},
               {1 << 30, kMax},
               {kMax, kMax},
               {kMax / 2, kMax - 1},  // the last doubling that fits
               {kMin / 2, kMin},      // exactly the smallest int
               {kMin / 2 - 1, kMin},
               {kMin, kMin}};
  for (const auto& c : cases) {
    weapon->damage = c.before;
    weapon->DoubleDamage();
    EXPECT_EQ(weapon->damage, c.after) << c.before;
  }
  // From 25 the 27th reward would wrap; it ends at the largest int, and so do the rest.
  weapon->damage = 25;
  for (int i = 0; i < 40; ++i) weapon->DoubleDamage();
  EXPECT_EQ(weapon->damage, kMax);
  input->fire = true;
  step();
  ASSERT_EQ(target->hitsTaken, 1);
  EXPECT_LT(target->hitPoints, 0) << "a saturated hit still hurts";
}

}  // namespace
