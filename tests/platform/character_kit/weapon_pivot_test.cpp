// The weapon pivot: its child follows the mouse look's dead-zone offset, and it tells the player
// whether the aim may leave the screen centre.
#include "platform/character_kit/weapon_pivot.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/character_kit/mouse_look.h"
#include "platform/engine/engine.h"

namespace {

TEST(WeaponPivot, FollowsTheDeadZoneAndReportsIt) {
  engine::Engine e;
  auto& player = e.createObject("Player").addComponent<kit_test::FakePlayer>();
  engine::Object& rig = e.createObject("Rig");
  auto& look = rig.addComponent<kit::MouseLook>();
  auto& pivot = e.createObject("Pivot", &rig).addComponent<kit::WeaponPivot>();
  engine::Object& child = e.createObject("Aim", &pivot.object());
  e.step(0.02f);
  EXPECT_EQ(player.pivot, &pivot);
  EXPECT_FALSE(player.dzAiming);
  EXPECT_FALSE(player.crosshairFollows);
  EXPECT_NEAR(pivot.aimForward().z, 1, 1e-6f);

  look.dzAiming = true;
  look.look(4, 0);
  e.step(0.02f);
  EXPECT_TRUE(player.dzAiming);
  EXPECT_TRUE(player.crosshairFollows);
  EXPECT_NEAR(child.transform().localEulerAngles().y, 4, 1e-3f);
  EXPECT_GT(pivot.aimForward().x, 0.06f);

  look.dzAiming = false;
  pivot.swayLeading = true;
  e.step(0.02f);
  EXPECT_FALSE(player.dzAiming);
  EXPECT_TRUE(player.crosshairFollows) << "sway leading moves the crosshair too";
}

}  // namespace
