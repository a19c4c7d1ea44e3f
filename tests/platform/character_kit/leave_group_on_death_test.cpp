// A character that dies leaves its group, so the level scripts that count a group's children
// see one member fewer; a living or wounded one stays.
#include "platform/character_kit/leave_group_on_death.h"

#include <gtest/gtest.h>

#include "platform/character_kit/npc_ai.h"

namespace {

TEST(LeaveGroupOnDeath, ADeadMemberLeavesTheGroupWhereItFell) {
  engine::Engine e;
  engine::Object& group = e.createObject("Enemies");
  group.transform().setLocalPosition({10, 0, 0});
  engine::Object& a = e.createObject("A", &group);
  engine::Object& b = e.createObject("B", &group);
  a.transform().setLocalPosition({1, 0, 2});
  for (engine::Object* o : {&a, &b}) {
    o->addComponent<kit::NPCAI>().factionNum = 2;
    o->addComponent<kit::LeaveGroupOnDeath>();
  }
  e.step(0.02f);
  a.getComponent<kit::NPCAI>()->takeDamage(40, nullptr, false);
  e.step(0.02f);
  EXPECT_EQ(group.childCount(), 2u) << "wounded, not dead";

  a.getComponent<kit::NPCAI>()->takeDamage(100, nullptr, false);
  e.step(0.02f);
  EXPECT_EQ(group.childCount(), 1u);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_TRUE(a.getComponent<kit::LeaveGroupOnDeath>()->left);
  EXPECT_FLOAT_EQ(a.transform().position().x, 11) << "the body stays where it fell";
  EXPECT_FLOAT_EQ(a.transform().position().z, 2);
}

}  // namespace
