// Drink: heals at most the missing hit points and lowers thirst, not hunger, where the level
// uses it.
#include "platform/character_kit/drink_pickup.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/engine/engine.h"

namespace {

TEST(DrinkPickup, QuenchesThirstAndHealsAtMostTheMissingPoints) {
  for (bool thirstUsed : {true, false}) {
    engine::Engine e;
    engine::Object& p = e.createObject("Player");
    auto& player = p.addComponent<kit_test::FakePlayer>();
    player.hitPoints = 196;
    player.thirst = thirstUsed;
    player.hunger = true;
    auto& drink = e.createObject("Drink").addComponent<kit::DrinkPickup>();
    drink.thirstToRemove = 45;
    drink.PickUpItem(&p);
    ASSERT_EQ(player.heals.size(), 1u);
    EXPECT_EQ(player.heals[0].amount, 4) << "10 offered, 4 missing";
    EXPECT_EQ(player.thirstChanges, thirstUsed ? std::vector<float>{-45} : std::vector<float>{});
    EXPECT_TRUE(player.hungerChanges.empty());
    EXPECT_TRUE(drink.object().destroyed());
  }
}

}  // namespace
