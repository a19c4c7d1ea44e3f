// The health pack: "PickUpItem" heals the player whose object it receives and removes the pack.
#include "platform/character_kit/health_pickup.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/engine/engine.h"

namespace {

class HealthPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    playerObject = &e.createObject("Player");
    player = &playerObject->addComponent<kit_test::FakePlayer>();
    pack = &e.createObject("HealthPack").addComponent<kit::HealthPickup>();
    pack->healthToAdd = 40;
  }
  engine::Engine e;
  engine::Object* playerObject = nullptr;
  kit_test::FakePlayer* player = nullptr;
  kit::HealthPickup* pack = nullptr;
};

TEST_F(HealthPackTest, HealsTheReceivedPlayerByItsAmountAndGoes) {
  // Only 10 short of the fake's ceiling of 200, so a pack that trimmed its heal would record 10
  // instead of 40.
  player->hitPoints = 190;
  // Sent by name, unlike the direct calls in the next test; a true result means that something on
  // the pack took the message.
  EXPECT_TRUE(pack->object().sendMessage("PickUpItem", playerObject));
  ASSERT_EQ(player->heals.size(), 1u);
  EXPECT_EQ(player->heals[0].amount, 40) << "the whole amount: the player keeps to its ceiling";
  EXPECT_FALSE(player->heals[0].isHungryThirsty);
  EXPECT_TRUE(pack->object().destroyed());
}

TEST_F(HealthPackTest, StaysForNoPlayerOrADeadOneOrWhenKept) {
  engine::Object& crate = e.createObject("Crate");
  pack->PickUpItem(&crate);
  pack->PickUpItem(nullptr);
  // Under the 1 point that isAlive asks for but still above 0, so a plain check for more than zero
  // would wrongly heal here.
  player->hitPoints = 0.5f;
  pack->PickUpItem(playerObject);
  EXPECT_TRUE(player->heals.empty());
  EXPECT_FALSE(pack->object().destroyed());
  player->hitPoints = 50;
  // The same call now heals, which shows that the refusals above came from the receiver; only the
  // removal is switched off.
  pack->removeOnUse = false;
  pack->PickUpItem(playerObject);
  EXPECT_EQ(player->heals.size(), 1u);
  EXPECT_FALSE(pack->object().destroyed());
}

}  // namespace
