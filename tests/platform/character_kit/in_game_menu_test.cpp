// The in-game menu: its panel shows while it is enabled; its buttons reach the player.
#include "platform/character_kit/in_game_menu.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace {

TEST(InGameMenu, PanelFollowsTheEnabledFlagAndButtonsReachThePlayer) {
  engine::Engine e;
  auto& player = e.createObject("Player").addComponent<kit_test::FakePlayer>();
  engine::Object& panel = e.createObject("Panel");
  panel.setActive(false);
  engine::Object& rig = e.createObject("Rig");
  auto& menu = rig.addComponent<kit::InGameMenu>();
  // Switched off before the panel is assigned, so the step below checks that a disabled menu
  // leaves a hidden panel hidden.
  menu.setEnabled(false);
  menu.menuPanel = &panel;
  e.step(0.02f);
  EXPECT_FALSE(panel.activeSelf());
  // No step follows: enabling must show the panel within this call, and disabling at the end must
  // hide it just as directly.
  menu.setEnabled(true);
  EXPECT_TRUE(panel.activeSelf());
  // The menu is never handed the player, which sits on another object, so the operations have to
  // find it themselves.
  EXPECT_TRUE(engine::callOperation(menu, "ToggleInvulnerable", {}));
  EXPECT_TRUE(engine::callOperation(menu, "ToggleHunger", {}));
  EXPECT_TRUE(engine::callOperation(menu, "Restart", {}));
  EXPECT_TRUE(player.invulnerable);
  EXPECT_TRUE(player.hunger);
  // Guards against ToggleHunger switching both needs at once.
  EXPECT_FALSE(player.thirst);
  EXPECT_EQ(player.restarts, 1);
  menu.setEnabled(false);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
