// The NPC registry: characters enter once, leave on request, and drop out when destroyed.
#include "platform/character_kit/npc_registry.h"

#include <gtest/gtest.h>

namespace {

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
  EXPECT_EQ(reg.living(), (std::vector<engine::Object*>{&a, &b, &c}));
  reg.Unregister(&a);
  e.destroy(&b);
  EXPECT_EQ(reg.living(), (std::vector<engine::Object*>{&c})) << "a destroyed one goes at once";
  e.step(0.02f);
  EXPECT_EQ(reg.count(), 1);
}

}  // namespace
