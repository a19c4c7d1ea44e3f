// The third-person health: blows lower it down to 0 and stop there; the push reaches a free
// rigid body as an impulse and shoves a character body back by a bounded distance.
#include "platform/character_kit/third_person/third_person_health.h"

#include <gtest/gtest.h>

#include "../fake_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_world.h"

namespace {

using third_person::ThirdPersonHealth;

class ThirdPersonHealthTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(1.0f / 60);
  }
  engine::Engine e;
};

TEST_F(ThirdPersonHealthTest, BlowsLowerHealthToZeroAndNoFurther) {
  auto& o = e.createObject("Hero");
  auto& h = o.addComponent<ThirdPersonHealth>();
  h.damage(30, {}, {}, nullptr, &o);
  EXPECT_FLOAT_EQ(h.health, 70);
  EXPECT_TRUE(h.alive());
  h.damage(1000, {}, {}, nullptr, &o);
  EXPECT_FLOAT_EQ(h.health, 0);
  EXPECT_FALSE(h.alive());
  auto& other = e.createObject("Attacker");
  h.damage(10, {}, {}, &other, &o);
  EXPECT_FLOAT_EQ(h.health, 0);
  EXPECT_EQ(h.lastAttacker(), nullptr);  // a dead character takes no more blows
}

TEST_F(ThirdPersonHealthTest, AtZeroItKillsTheFirstPersonPlayerOnlyWhenSetTo) {
  for (bool kills : {false, true}) {
    auto& o = e.createObject("Player");
    auto& player = o.addComponent<kit_test::FakePlayer>();
    player.hitPoints = 60;
    auto& h = o.addComponent<ThirdPersonHealth>();
    h.killsPlayer = kills;
    auto& wreck = e.createObject("Wreck");
    h.damage(40, {}, {}, &wreck, &o);
    EXPECT_TRUE(player.damage.empty()) << "a blow it survives leaves the player alone";
    h.damage(1000, {}, {}, &wreck, &o);
    EXPECT_EQ(player.isAlive(), !kills) << kills;
    if (kills) {
      EXPECT_EQ(player.damage.at(0).attacker, &wreck.transform());
    }
  }
}

TEST_F(ThirdPersonHealthTest, FreeRigidBodyTakesThePushAsAnImpulse) {
  e.physics().setGravity({0, 0, 0});
  auto& o = e.createObject("Ragdoll");
  o.setActive(false);
  auto& rb = o.addComponent<engine::Rigidbody>();
  rb.isKinematic = false;
  rb.mass = 2;
  o.addComponent<engine::BoxCollider>();
  auto& h = o.addComponent<ThirdPersonHealth>();
  o.setActive(true);
  h.damage(10, {}, {0, 0, -6}, nullptr, &o);
  EXPECT_NEAR(rb.velocity().z, -3, 1e-4);
  EXPECT_EQ(h.pushVelocity(), engine::Vec3{});
}

TEST_F(ThirdPersonHealthTest, CharacterBodyIsShovedBackAndComesToRest) {
  auto& o = e.createObject("Hero");
  o.addComponent<engine::CharacterBody>();
  auto& h = o.addComponent<ThirdPersonHealth>();  // mass 1, drag 4 per second
  h.damage(10, {}, {5, 0, 0}, nullptr, &o);
  frames(240);
  // The speed falls by a share of 4 a second: about 5 / 4 metres in all.
  EXPECT_NEAR(o.transform().position().x, 1.25f, 0.1f);
  EXPECT_EQ(h.pushVelocity(), engine::Vec3{});
  const float rest = o.transform().position().x;
  frames(30);
  EXPECT_EQ(o.transform().position().x, rest);
}

}  // namespace
