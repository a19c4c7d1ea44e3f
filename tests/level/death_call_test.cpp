// The deadly object: every new contact with the player's body deals its damage through the
// character's health, with a push against the player's facing.
#include "level/death_call.h"

#include "level_fixture.h"
#include "platform/character_kit/third_person/third_person_health.h"

using namespace game;

namespace level_test {
namespace {

using third_person::ThirdPersonHealth;

class DeathCallTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(2);
    blade = &object("Blade", false);
    blade->transform().setPosition(kAway);
    blade->addComponent<engine::Rigidbody>();  // kinematic: it moves into the player
    blade->addComponent<engine::BoxCollider>();
    killer = &blade->addComponent<deathcall>();
    blade->setActive(true);
  }

  // A character facing +x, well clear of the blade's resting place.
  engine::Object& victim(const std::string& tag, bool withHealth = true) {
    engine::Object& o = body(tag, {0, 0, 0});
    o.transform().setRotation(engine::Quat::euler(0, 90, 0));
    if (withHealth) o.addComponent<ThirdPersonHealth>().health = 5000;
    frames(2);
    return o;
  }
  // Swings the blade into the victim and back out.
  void strike() {
    blade->transform().setPosition({0.8f, 0, 0});
    frames(2);
    blade->transform().setPosition(kAway);
    frames(2);
  }

  static constexpr engine::Vec3 kAway{6, 0, 0};
  engine::Object* blade = nullptr;
  deathcall* killer = nullptr;
};

TEST_F(DeathCallTest, DefaultsDealAThousandAndPushFiveAgainstTheFacing) {
  auto& player = victim("Player");
  auto* health = player.getComponent<ThirdPersonHealth>();
  const engine::Vec3 start = player.transform().position();
  blade->transform().setPosition({0.8f, 0, 0});
  frames(2);
  EXPECT_FLOAT_EQ(health->health, 4000);
  EXPECT_EQ(health->lastAttacker(), blade);
  const engine::Vec3 push = health->pushVelocity();
  EXPECT_LT(push.x, -4.0f);  // backwards: the player faces +x
  EXPECT_NEAR(push.z, 0, 1e-4);
  seconds(2);
  EXPECT_LT(player.transform().position().x, start.x - 0.5f);
  EXPECT_NEAR(player.transform().position().z, start.z, 1e-3);
}

TEST_F(DeathCallTest, EveryNewContactDealsTheDamageAgain) {
  auto& player = victim("Player");
  strike();
  seconds(2);  // let the push die away and the player come to rest
  player.getComponent<engine::CharacterBody>()->move(engine::Vec3{0, 0, 0} -
                                                     player.transform().position());
  strike();
  EXPECT_FLOAT_EQ(player.getComponent<ThirdPersonHealth>()->health, 3000);
}

TEST_F(DeathCallTest, OtherTagsAndPlayersWithoutHealthAreLeftAlone) {
  auto& npc = victim("player");
  strike();
  EXPECT_FLOAT_EQ(npc.getComponent<ThirdPersonHealth>()->health, 5000);
  e.destroy(&npc);
  frames(1);
  auto& bare = victim("Player", false);
  strike();  // no health component: no effect, no fault
  EXPECT_EQ(bare.getComponent<ThirdPersonHealth>(), nullptr);
  EXPECT_EQ(e.timeScale(), 1.0f);
}

}  // namespace
}  // namespace level_test
