// The NPC registry: characters enter once, leave on request, and drop out when destroyed; the
// player's move order reaches the living followers only.
#include "platform/character_kit/npc_registry.h"

#include <gtest/gtest.h>

#include "platform/character_kit/npc_ai.h"
#include "platform/engine/engine.h"

namespace {

// Checks the list of characters the registry keeps and the move order it hands to them. Objects
// enter by an explicit Register call or, for characters, by themselves when the engine first
// steps. The order goes through that list and returns how many characters took it.
TEST(NPCRegistry, KeepsTheLivingCharacters) {
  engine::Engine e;
  auto& reg = e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
  engine::Object& a = e.createObject("A");
  engine::Object& b = e.createObject("B");
  engine::Object& c = e.createObject("C");
  reg.Register(&a);
  reg.Register(&b);
  reg.Register(&a);
  reg.Register(&c);
  // The second Register of a is ignored, and the list keeps the order of first entry.
  EXPECT_EQ(reg.living(), (std::vector<engine::Object*>{&a, &b, &c}));
  reg.Unregister(&a);
  e.destroy(&b);
  // No frame has run since the destroy call, so the list must leave out a destroyed object without
  // waiting for a step.
  EXPECT_EQ(reg.living(), (std::vector<engine::Object*>{&c})) << "a destroyed one goes at once";
  e.step(0.02f);
  EXPECT_EQ(reg.count(), 1);
}

TEST(NPCRegistry, MoveOrderReachesOnlyLivingFollowers) {
  engine::Engine e;
  auto& reg = e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
  auto character = [&](const char* name) -> kit::NPCAI& {
    return e.createObject(name).addComponent<kit::NPCAI>();
  };
  kit::NPCAI& follower = character("Follower");
  kit::NPCAI& idle = character("Idle");
  kit::NPCAI& fallen = character("Fallen");
  engine::Object& plain = e.createObject("Crate");  // listed, but no character
  reg.Register(&plain);
  e.step(0.02f);
  ASSERT_EQ(reg.count(), 4) << "characters enter when they start";
  follower.FollowPlayer();
  fallen.FollowPlayer();
  // It was following until this moment, so its death is the reason the order passes it by.
  fallen.ApplyDamage(500);
  // Just one of the four entries counts: the crate is no character, one is not following and one
  // is dead.
  EXPECT_EQ(reg.MoveFollowingNPCs({1, 0, 1}), 1);
  EXPECT_TRUE(follower.hasOrder);
  EXPECT_EQ(follower.orderedPoint, (engine::Vec3{1, 0, 1}));
  EXPECT_FALSE(idle.hasOrder);
  EXPECT_FALSE(fallen.hasOrder);
  EXPECT_EQ(reg.MoveFollowingNPCs({2, 0, 2}), 1);
  EXPECT_EQ(follower.orderedPoint, (engine::Vec3{2, 0, 2})) << "a new order replaces the old";
}

}  // namespace
