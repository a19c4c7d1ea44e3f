// A trap: the use message arms and disarms it; armed, the first damageable body entering its
// volume takes its damage and springs it; the player sets off only a trap meant for it.
#include "platform/character_kit/trap.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/character_kit/damage_receiver.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

namespace {

class TrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object& o = e.createObject("Trap");
    o.setActive(false);  // joins the physics world as a trigger, as a loaded scene's would
    trap = &o.addComponent<kit::Trap>();
    auto& box = o.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    o.setActive(true);
    trap->damage = 30;
  }
  // A body in its own lane at `x`, well away from the volume.
  engine::Object& walker(const char* name, float x = 0) {
    engine::Object& o = e.createObject(name);
    o.transform().setPosition({x, 0, -10});
    o.addComponent<engine::CharacterBody>();
    return o;
  }
  void walk(engine::Object& who, engine::Vec3 to) {
    who.getComponent<engine::CharacterBody>()->move(to - who.transform().position());
    for (int i = 0; i < 2; ++i) e.step(0.02f);
  }
  void passThrough(engine::Object& who) {
    const float x = who.transform().position().x;
    walk(who, {x, 0, 0});
    walk(who, {x, 0, -10});
  }
  engine::Engine e;
  kit::Trap* trap = nullptr;
};

TEST_F(TrapTest, UseMessageArmsAndDisarms) {
  EXPECT_TRUE(trap->object().sendMessage("ActivateObject"));
  EXPECT_TRUE(trap->armed);
  trap->ActivateObject();
  EXPECT_FALSE(trap->armed);
}

TEST_F(TrapTest, ArmedTrapSpringsOnTheFirstVictim) {
  engine::Object& soldier = walker("Soldier");
  auto& hp = soldier.addComponent<kit::DamageReceiver>();
  passThrough(soldier);
  EXPECT_EQ(hp.hitsTaken, 0) << "not armed";
  trap->ActivateObject();
  passThrough(soldier);
  EXPECT_EQ(hp.hitPoints, 70);
  EXPECT_EQ(trap->timesSprung, 1);
  EXPECT_FALSE(trap->armed);
  passThrough(soldier);
  EXPECT_EQ(hp.hitsTaken, 1) << "sprung, it waits to be set again";
  trap->rearms = true;
  trap->ActivateObject();
  passThrough(soldier);
  passThrough(soldier);
  EXPECT_EQ(hp.hitsTaken, 3);
  EXPECT_TRUE(trap->armed);
}

TEST_F(TrapTest, PlayerAndHarmlessBodiesDoNotSpringIt) {
  engine::Object& p = walker("Player", 0.6f);
  auto& player = p.addComponent<kit_test::FakePlayer>();
  engine::Object& crate = walker("Crate", -0.6f);
  trap->ActivateObject();
  passThrough(crate);
  passThrough(p);
  EXPECT_TRUE(trap->armed);
  EXPECT_TRUE(player.damage.empty());
  trap->hurtsPlayer = true;
  passThrough(p);
  ASSERT_EQ(player.damage.size(), 1u);
  EXPECT_EQ(player.damage[0].amount, 30);
  EXPECT_EQ(player.damage[0].attacker, &trap->transform());
  EXPECT_FALSE(trap->armed);
}

}  // namespace
