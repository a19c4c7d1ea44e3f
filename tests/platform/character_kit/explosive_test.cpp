// The explosive: weapons wear its hit points down; at 0 it blows up once, hurting what is in
// reach by distance and setting off neighbouring explosives without coming back to itself.
#include "platform/character_kit/explosive.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/character_kit/location_damage.h"
#include "platform/engine/collider.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/visual/mesh_renderer.h"

namespace {

using kit::Explosive;

// Records the blows it takes.
class Target : public engine::Component, public kit::Damageable {
 public:
  float taken = 0;
  int blows = 0;
  void takeDamage(float amount, engine::Transform*, bool) override {
    taken += amount;
    ++blows;
  }
};

class ExplosiveTest : public ::testing::Test {
 protected:
  Explosive& bomb(const std::string& name, engine::Vec3 at) {
    auto& o = e.createObject(name);
    o.transform().setPosition(at);
    auto& x = o.addComponent<Explosive>();
    x.blastRadius = 4;
    x.blastDamage = 100;
    return x;
  }
  Target& target(engine::Vec3 at) {
    auto& o = e.createObject("Target");
    o.transform().setPosition(at);
    return o.addComponent<Target>();
  }
  engine::Engine e;
};

TEST_F(ExplosiveTest, BlowsUpOnceWhenItsHitPointsRunOut) {
  auto& x = bomb("Barrel", {0, 0, 0});
  auto& near = target({1, 0, 0});
  auto& far = target({5, 0, 0});
  x.takeDamage(60, nullptr, false);
  EXPECT_FLOAT_EQ(x.hitPoints, 40);
  EXPECT_FALSE(x.detonated());
  EXPECT_EQ(near.blows, 0);

  x.ApplyDamage(40);
  EXPECT_TRUE(x.detonated());
  EXPECT_FLOAT_EQ(near.taken, 75);  // a quarter of the radius out: three quarters of the damage
  EXPECT_EQ(far.blows, 0);

  x.takeDamage(50, nullptr, false);
  EXPECT_EQ(near.blows, 1);
}

TEST_F(ExplosiveTest, WhatBlewUpNeitherBlocksNorShowsNorTakesShots) {
  auto& x = bomb("Barrel", {0, 0, 5});
  x.object().addComponent<engine::BoxCollider>();
  auto& zone = x.object().addComponent<engine::BoxCollider>();
  zone.isTrigger = true;
  auto& look = x.object().addComponent<engine::MeshRenderer>();
  e.step(0.02f);
  auto ray = [&] {
    return e.physicsBridge().raycast({0, 0, 0}, {0, 0, 1}, 20, engine::kAllLayers);
  };
  ASSERT_TRUE(ray()) << "standing, it is in the way";
  x.takeDamage(x.hitPoints, nullptr, false);
  e.step(0.02f);
  EXPECT_FALSE(ray()) << "a shot at the wreck passes where it stood";
  EXPECT_FALSE(look.enabled());
  EXPECT_TRUE(zone.enabled()) << "a trigger on it is the level's, not the barrel's body";
}

TEST_F(ExplosiveTest, SetsOffNeighboursInReachWithoutLoopingBack) {
  auto& first = bomb("First", {0, 0, 0});
  auto& second = bomb("Second", {2, 0, 0});
  second.hitPoints = 40;  // the first's blast deals it 50
  auto& third = bomb("Third", {3.9f, 0, 0});
  third.hitPoints = 1000;
  auto& witness = target({2, 0, 1});
  first.ApplyDamage(first.hitPoints);
  EXPECT_TRUE(second.detonated());
  EXPECT_FALSE(third.detonated());
  EXPECT_EQ(witness.blows, 2);  // one blow from each blast
}

TEST_F(ExplosiveTest, CreatesItsEffectWhereItBlowsUp) {
  auto effect = std::make_shared<engine::Template>();
  effect->name = "Fireball";
  effect->build = [](engine::Engine& en) -> engine::Object* {
    return &en.createObject("Fireball");
  };
  auto& x = bomb("Barrel", {3, 1, 2});
  x.explosionEffect = effect;
  e.step(1.0f / 60);
  EXPECT_EQ(e.find("Fireball"), nullptr) << "made at start, held back until the blast";
  x.ApplyDamage(1000);
  engine::Object* fire = e.find("Fireball");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->transform().position(), (engine::Vec3{3, 1, 2}));
  EXPECT_EQ(fire->parent(), nullptr) << "left where the charge was, not carried by it";
}

// The scorch lies on fixed ground under the blast, turned onto its slope; nothing is left on
// ground that moves (it would hang in the air), out of reach, or where no template is named.
TEST_F(ExplosiveTest, LeavesAScorchOnTheFixedGroundBeneath) {
  struct Case {
    const char* what;
    bool moving;
    float drop;  // from the barrel down to the ground
    bool named;
    bool scorched;
  };
  const Case cases[] = {{"fixed ground", false, 0.6f, true, true},
                        {"a moving platform", true, 0.6f, true, false},
                        {"ground out of reach", false, 6, true, false},
                        {"no template", false, 0.6f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine en;
    auto& ground = en.createObject("Ground");
    ground.setActive(false);
    ground.transform().setPosition({0, -c.drop - 0.5f, 0});
    ground.transform().setRotation(engine::Quat::euler(0, 0, 20));  // a slope
    ground.addComponent<engine::BoxCollider>().size = {20, 1, 20};
    if (c.moving) ground.addComponent<engine::Rigidbody>().isKinematic = true;
    ground.setActive(true);
    auto& o = en.createObject("Barrel");
    o.addComponent<engine::BoxCollider>().size = {0.8f, 1.2f, 0.8f};
    auto& x = o.addComponent<Explosive>();
    x.blastRadius = 4;
    if (c.named)
      x.scorchMark = std::make_shared<engine::Template>(engine::Template{
          "Scorch",
          [](engine::Engine& in) -> engine::Object* { return &in.createObject("Scorch"); }});
    en.step(0.02f);
    x.ApplyDamage(1000);
    engine::Object* mark = en.find("Scorch");  // the shown one: it was made hidden at start
    ASSERT_EQ(mark != nullptr && mark->activeSelf(), c.scorched);
    if (!c.scorched) continue;
    const engine::Vec3 slope = ground.transform().up();
    EXPECT_GT(mark->transform().up().dot(slope), 0.999f) << "lying on the slope";
    const engine::Vec3 at = ground.transform().inverseTransformPoint(mark->transform().position());
    EXPECT_NEAR(at.y, 0.52f, 0.01f) << "just above its surface";
    // Straight below the barrel: where a vertical line meets the tilted top, half a metre up.
    EXPECT_NEAR(at.x, 0.5f * std::tan(20 * 3.14159265f / 180), 0.01f) << "straight below";
  }
}

// A character with three hit zones is hurt once, by the distance to its centre.
TEST_F(ExplosiveTest, HitZonesAddNothingToABlast) {
  auto& x = bomb("Barrel", {0, 0, 0});
  auto& body = e.createObject("Enemy");
  body.transform().setPosition({1, 0, 0});
  auto& npc = body.addComponent<kit::NPCAI>();
  for (float y : {-0.5f, 0.2f, 0.7f}) {
    auto& zone = e.createObject("Zone", &body);
    zone.transform().setLocalPosition({0, y, 0});
    zone.addComponent<engine::SphereCollider>().radius = 0.2f;
    zone.addComponent<kit::LocationDamage>().damageMultiplier = 2;
  }
  x.ApplyDamage(1000);
  EXPECT_FLOAT_EQ(npc.hitPoints, 25);
}

TEST_F(ExplosiveTest, SolidCollidersShieldAndTriggersDoNot) {
  auto wall = [&](engine::Vec3 at, bool trigger) {
    auto& o = e.createObject("Wall");
    o.setActive(false);
    o.transform().setPosition(at);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.size = {0.2f, 3, 3};
    box.isTrigger = trigger;
    o.setActive(true);
  };
  auto& x = bomb("Barrel", {0, 0, 0});
  auto& behindWall = target({2, 0, 0});
  auto& behindTrigger = target({-2, 0, 0});
  auto& open = target({0, 0, 2});
  wall({1, 0, 0}, false);
  wall({-1, 0, 0}, true);
  x.ApplyDamage(1000);
  EXPECT_EQ(behindWall.blows, 0);
  EXPECT_EQ(behindTrigger.blows, 1);
  EXPECT_EQ(open.blows, 1);
}

}  // namespace
