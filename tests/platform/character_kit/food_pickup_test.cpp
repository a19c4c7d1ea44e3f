// Food: heals at most the missing hit points, lowers hunger only where the level uses it, and
// is gone once eaten.
#include "platform/character_kit/food_pickup.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/engine/engine.h"

namespace {

TEST(FoodPickup, HealsAtMostTheMissingHitPointsAndFeeds) {
  const struct {
    float hitPoints, maximum, healthToAdd;
    bool hungerUsed;
    float healed;
  } cases[] = {
      {100, 200, 10, true, 10},  // plenty missing
      {195, 200, 10, true, 5},   // only 5 missing
      {200, 200, 10, false, 0},  // full: nothing to heal
      {250, 200, 10, false, 0},  // above the ceiling: never a negative heal
  };
  for (const auto& c : cases) {
    engine::Engine e;
    engine::Object& p = e.createObject("Player");
    auto& player = p.addComponent<kit_test::FakePlayer>();
    player.hitPoints = c.hitPoints;
    player.maximumHitPoints = c.maximum;
    player.hunger = c.hungerUsed;
    auto& food = e.createObject("Food").addComponent<kit::FoodPickup>();
    food.healthToAdd = c.healthToAdd;
    food.hungerToRemove = 30;
    food.PickUpItem(&p);
    ASSERT_EQ(player.heals.size(), 1u) << c.hitPoints;
    EXPECT_EQ(player.heals[0].amount, c.healed) << c.hitPoints;
    EXPECT_EQ(player.hungerChanges, c.hungerUsed ? std::vector<float>{-30} : std::vector<float>{});
    EXPECT_TRUE(player.thirstChanges.empty());
    EXPECT_TRUE(food.object().destroyed());
  }
}

TEST(FoodPickup, NothingForADeadPlayer) {
  engine::Engine e;
  engine::Object& p = e.createObject("Player");
  auto& player = p.addComponent<kit_test::FakePlayer>();
  player.hitPoints = 0;
  player.hunger = true;
  auto& food = e.createObject("Food").addComponent<kit::FoodPickup>();
  food.PickUpItem(&p);
  EXPECT_TRUE(player.heals.empty());
  EXPECT_TRUE(player.hungerChanges.empty());
  EXPECT_FALSE(food.object().destroyed());
}

}  // namespace
