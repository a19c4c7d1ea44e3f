// The bot's eye for barrels: fighting an enemy that stands well inside a barrel's blast, it
// aims at the barrel instead, but not when the enemy is at the blast's edge, when it would be
// caught in the blast itself, or when the barrel has already gone up.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "fake_player.h"
#include "inactive_object.h"
#include "platform/character_kit/bot.h"
#include "platform/character_kit/explosive.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/collider.h"
#include "platform/engine/widgets/camera.h"

namespace {

using kit_test::inactive;

struct BarrelCase {
  const char* what;
  float blastRadius;
  bool detonated;
  bool aimsAtBarrel;
};

class BotBarrels : public testing::TestWithParam<BarrelCase> {};

TEST_P(BotBarrels, AimsAtTheBarrelOnlyWhenItPays) {
  const BarrelCase& c = GetParam();
  engine::Engine e;
  e.createObject("NPC Manager").addComponent<kit::NPCRegistry>();
  // Ahead of the bot: the enemy a little to the right, the barrel 2.5 m to its left.
  engine::Object& enemy = inactive(e, "Enemy", {1.5f, 0.9f, 14});
  enemy.setLayer(13);
  enemy.addComponent<engine::BoxCollider>().size = {0.6f, 1.8f, 0.6f};
  auto& ai = enemy.addComponent<kit::NPCAI>();
  ai.factionNum = 2;
  ai.followOnUse = false;
  enemy.setActive(true);
  engine::Object& b = inactive(e, "Barrel", {-1, 0.6f, 14});
  b.addComponent<engine::BoxCollider>().size = {0.8f, 1.2f, 0.8f};
  auto& barrel = b.addComponent<kit::Explosive>();
  barrel.blastRadius = c.blastRadius;
  barrel.hitPoints = 50;
  b.setActive(true);

  engine::Object& player = inactive(e, "Player", {0, 0.95f, 0});
  player.setTag("Player");
  player.setLayer(11);
  auto& input = player.addComponent<kit::InputControl>();
  input.readKeyboard = false;
  player.addComponent<kit_test::FakePlayer>();
  auto& bot = player.addComponent<kit::Bot>();
  engine::Object& camera = e.createObject("MainCamera", &player);
  camera.setTag("MainCamera");
  camera.transform().setLocalPosition({0, 0.7f, 0});
  camera.addComponent<engine::Camera>();
  player.setActive(true);

  e.step(0.02f);
  if (c.detonated) barrel.ApplyDamage(100);
  ASSERT_EQ(barrel.detonated(), c.detonated);
  bot.begin();
  e.step(0.02f);
  ASSERT_EQ(bot.state, "fight");
  if (c.aimsAtBarrel)
    EXPECT_LT(input.lookX, 0) << "turning left, to the barrel";
  else
    EXPECT_GT(input.lookX, 0) << "turning right, to the enemy";
}

INSTANTIATE_TEST_SUITE_P(Cases, BotBarrels,
                         testing::Values(BarrelCase{"enemy well inside the blast", 6, false, true},
                                         BarrelCase{"enemy at the blast's edge", 4, false, false},
                                         BarrelCase{"the bot inside the blast", 14, false, false},
                                         BarrelCase{"already gone up", 6, true, false}),
                         [](const testing::TestParamInfo<BarrelCase>& p) {
                           std::string name = p.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
