// Hit zones on a character's body: a weapon that hits the zone hurts the character it belongs
// to, scaled by the zone's multiplier.
#include "platform/character_kit/location_damage.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/camera.h"

namespace {

class HitZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.createObject("Player").addComponent<kit_test::FakePlayer>();
    engine::Object& body = e.createObject("Soldier");
    body.transform().setPosition({0, 0, 5});
    npc = &body.addComponent<kit::NPCAI>();
    // The head is a child of the soldier, which is how its zone can find the character with npcAI
    // unset. It has no offset, so its box sits at the soldier's own position, 5 along z.
    engine::Object& head = e.createObject("Head", &body);
    zone = &head.addComponent<kit::LocationDamage>();
    head.addComponent<engine::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
  }
  engine::Engine e;
  kit::NPCAI* npc = nullptr;
  kit::LocationDamage* zone = nullptr;
};

TEST_F(HitZoneTest, PassesScaledHitsToTheCharacterAbove) {
  zone->damageMultiplier = 2.5f;
  EXPECT_EQ(zone->npc(), npc);
  // 10 times 2.5 is 25, which takes the character from 100 to 75.
  zone->takeDamage(10, nullptr, false);
  EXPECT_EQ(npc->hitPoints, 75);
}

TEST_F(HitZoneTest, WeaponHitOnTheZoneFindsTheZoneFirst) {
  // The camera stays at the origin, and the pistol hangs under it, so the head's small box lies
  // straight ahead along z.
  engine::Object& cam = e.createObject("Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>();
  auto& weapon = e.createObject("Pistol", &cam).addComponent<kit::WeaponBehavior>();
  weapon.damage = 20;
  zone->damageMultiplier = 3;
  e.step(0.02f);
  ASSERT_TRUE(weapon.tryAttack());
  // 20 times 3 is 60, leaving 40 of 100; a hit that bypassed the zone would leave 80.
  EXPECT_EQ(npc->hitPoints, 40) << "three times the weapon's damage";
}

TEST_F(HitZoneTest, NamedCharacterWinsAndNoneHurtsNobody) {
  kit::NPCAI& other = e.createObject("Other").addComponent<kit::NPCAI>();
  // An assigned character goes before the one found above the zone: the other drops from 100 to 70
  // at the default multiplier, and the soldier keeps all 100.
  zone->npcAI = &other;
  zone->takeDamage(30, nullptr, false);
  EXPECT_EQ(other.hitPoints, 70);
  EXPECT_EQ(npc->hitPoints, 100);
  // No parent and no assigned character, so npc() gives null and takeDamage has to cope with that.
  auto& loose = e.createObject("Loose").addComponent<kit::LocationDamage>();
  EXPECT_EQ(loose.npc(), nullptr);
  loose.takeDamage(30, nullptr, false);  // nothing to hurt, nothing happens
  EXPECT_EQ(other.hitPoints, 70);
}

}  // namespace
