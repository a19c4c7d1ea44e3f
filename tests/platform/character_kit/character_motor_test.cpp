// Movement on the kinematic character body: speeds and the multiplier, sprinting with its stop
// time and cancel flag, prone-moving, falls that hurt, and a player that cannot act.
#include "platform/character_kit/character_motor.h"

#include <gtest/gtest.h>

#include "fake_player.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/surface.h"
#include "platform/engine/engine.h"
#include "platform/engine/visual/mesh_renderer.h"

namespace {

class MotorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floor = &e.createObject("Floor");
    floor->setActive(false);  // the body takes its shape when it is switched on
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<engine::BoxCollider>().size = {200, 1, 200};
    floor->setActive(true);
    engine::Object& p = e.createObject("Player");
    p.transform().setPosition({0, 0.9f + 1e-3f, 0});
    p.addComponent<engine::CharacterBody>();
    player = &p.addComponent<kit_test::FakePlayer>();
    input = &p.addComponent<kit::InputControl>();
    motor = &p.addComponent<kit::CharacterMotor>();
    seconds(0.2f);  // settle on the floor
  }
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) e.step(0.02f);
  }
  float z() { return motor->transform().position().z; }
  engine::Engine e;
  kit_test::FakePlayer* player = nullptr;
  kit::InputControl* input = nullptr;
  kit::CharacterMotor* motor = nullptr;
  engine::Object* floor = nullptr;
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

namespace {

// Footsteps are those of the ground underfoot: its Surface, else its look; stone (and anything
// unknown) keeps the stance lists. Crouched steps are the walking ones, softer.
TEST_F(MotorTest, FootstepsAreTheGroundsOwn) {
  struct Case {
    const char* what;
    const char* look;
    const char* surface;
    bool crouch;
    const char* first;  // the clip, less its number
    double volume;
  } cases[] = {
      {"bare floor", "", "", false, "player/step_walk", 1},
      {"concrete", "concrete", "", false, "player/step_walk", 1},
      {"grass", "grass", "", false, "steps/grass_walk", 1},
      {"a metal deck", "", "metal", false, "steps/metal_walk", 1},
      {"wood crouched", "wood", "", true, "steps/wood_walk", 0.5},
      {"stone crouched", "", "stone", true, "player/step_crouch", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (auto* r = floor->getComponent<engine::MeshRenderer>()) e.destroy(r);
    if (auto* f = floor->getComponent<kit::Surface>()) e.destroy(f);
    e.step(0.02f);
    if (*c.look) floor->addComponent<engine::MeshRenderer>().material = c.look;
    if (*c.surface) floor->addComponent<kit::Surface>().material = c.surface;
    input->crouch = c.crouch;
    seconds(0.3f);
    e.trace().clear();
    input->moveY = 1;
    seconds(1.5f);
    input->moveY = 0;
    seconds(0.1f);
    const engine::TraceRecord* step = nullptr;
    for (const auto& r : e.trace().records())
      if (r.kind == "audio.one_shot") {
        step = &r;
        break;
      }
    ASSERT_NE(step, nullptr);
    const std::string clip = std::get<std::string>(*step->find("clip"));
    EXPECT_EQ(clip.substr(0, clip.size() - 1), c.first) << clip;  // less the 1-3 taken in turn
    EXPECT_NEAR(std::get<double>(*step->find("volume")), c.volume, 1e-6);
  }
}

}  // namespace
