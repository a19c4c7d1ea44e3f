// Movement on the kinematic character body: speeds and the multiplier, sprinting with its stop
// time and cancel flag, prone-moving, falls that hurt, and a player that cannot act.
#include "platform/character_kit/character_motor.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/character_kit/input_control.h"
#include "platform/engine/engine.h"

namespace {

// Drives the character motor on a real floor through its input component and reads back position,
// state flags and recorded damage. SetUp creates the floor and the player, then lets the body
// settle. Tests set input fields, which stay set until changed, and call seconds() to run the
// engine in steps of 0.02.
class MotorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object& floor = e.createObject("Floor");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().size = {200, 1, 200};
    engine::Object& p = e.createObject("Player");
    p.transform().setPosition({0, 0.9f + 1e-3f, 0});
    p.addComponent<engine::CharacterBody>();
    player = &p.addComponent<kit_test::FakePlayer>();
    input = &p.addComponent<kit::InputControl>();
    motor = &p.addComponent<kit::CharacterMotor>();
    seconds(0.2f);  // settle on the floor
  }
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest step count; without it, a quotient just below 10 would be
    // cut to 9.
    for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) e.step(0.02f);
  }
  float z() { return motor->transform().position().z; }
  engine::Engine e;
  kit_test::FakePlayer* player = nullptr;
  kit::InputControl* input = nullptr;
  kit::CharacterMotor* motor = nullptr;
};

TEST_F(MotorTest, WalksAtWalkSpeedTimesTheMultiplier) {
  input->moveY = 1;
  seconds(1);
  EXPECT_NEAR(z(), 4, 0.1f);
  motor->speedMultiplier = 2;
  seconds(1);
  // 4 units from the first second plus 8 at double speed.
  EXPECT_NEAR(z(), 12, 0.2f);
  EXPECT_TRUE(player->damage.empty());
}

TEST_F(MotorTest, SprintRecordsItsStopTime) {
  player->zoomed = true;
  input->moveY = 1;
  input->sprint = true;
  seconds(0.5f);
  EXPECT_TRUE(motor->sprintActive);
  EXPECT_TRUE(motor->hideWeapon);
  EXPECT_FALSE(player->zoomed) << "sprinting ends the zoom";
  // Walking covers only 2 units in half a second, so passing 3 needs the sprint speed.
  EXPECT_GT(z(), 3);
  input->sprint = false;
  seconds(0.1f);
  EXPECT_FALSE(motor->sprintActive);
  // Five steps ran since the release and the first of them ended the sprint, about 0.08 before
  // now. The tolerance allows one step either way.
  EXPECT_NEAR(motor->sprintStopTime, e.now() - 0.08f, 0.021f);
}

TEST_F(MotorTest, CancelledSprintWaitsForTheInputToBeLetGo) {
  input->moveY = 1;
  input->sprint = true;
  seconds(0.1f);
  // Set while the sprint input is still held. The flag blocks sprinting until the input is
  // released, and that release clears it.
  motor->cancelSprint = true;
  seconds(0.5f);
  EXPECT_FALSE(motor->sprintActive);
  input->sprint = false;
  seconds(0.1f);
  EXPECT_FALSE(motor->cancelSprint);
  input->sprint = true;
  seconds(0.1f);
  EXPECT_TRUE(motor->sprintActive);
}

TEST_F(MotorTest, ProneMoving) {
  input->prone = true;
  seconds(0.1f);
  // Prone outlasts the input: a short press is enough to stay down.
  input->prone = false;
  EXPECT_TRUE(motor->prone);
  EXPECT_FALSE(motor->proneMove);
  input->moveX = 1;
  seconds(1);
  EXPECT_TRUE(motor->proneMove);
  EXPECT_NEAR(motor->transform().position().x, 1, 0.1f) << "prone speed";
}

TEST_F(MotorTest, HardLandingHurts) {
  // Placed high up (as a teleport or a world shift would): the body follows its transform.
  motor->object().transform().setPosition({0, 30, 0});
  seconds(3);
  ASSERT_EQ(player->damage.size(), 1u);
  EXPECT_GT(player->damage[0].amount, 0);
  // A fall has no attacker, so the damage carries a null one.
  EXPECT_EQ(player->damage[0].attacker, nullptr);
  motor->object().transform().setPosition({0, 2, 0});
  seconds(2);
  // The list still holds the one entry from the high fall, so the drop from 2 added none.
  EXPECT_EQ(player->damage.size(), 1u) << "a short drop does not";
}

TEST_F(MotorTest, DeadOrRestartingPlayerStandsStill) {
  input->moveY = 1;
  player->restarting = true;
  seconds(0.5f);
  EXPECT_NEAR(z(), 0, 1e-3f);
  player->restarting = false;
  // Restarting is cleared first, so this half shows that zero hit points alone hold the player
  // still.
  player->hitPoints = 0;
  seconds(0.5f);
  EXPECT_NEAR(z(), 0, 1e-3f);
  // The motor reports no input although moveY is still 1.
  EXPECT_EQ(motor->inputY, 0);
}

}  // namespace
