// The bot at the wheel: seated in a car, a drive step takes the car to its destination through
// the driver's movement input alone, brakes to a stop there and marks the step done. And on
// foot: a pickup it cannot aim its use at (it stands on it) does not keep it from its step; as a
// person it goes only for the pickups it has seen, and for one off its way only when hurt.
#include "platform/character_kit/bot.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "fake_player.h"
#include "inactive_object.h"
#include "platform/character_kit/bot_goal.h"
#include "platform/character_kit/character_motor.h"
#include "platform/character_kit/health_pickup.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/vehicle.h"
#include "platform/engine/collider.h"
#include "platform/engine/widgets/camera.h"

namespace {

constexpr float kFrame = 0.02f;

using kit_test::inactive;

TEST(BotDriving, SeatedItDrivesTheCarToTheStepsDestination) {
  engine::Engine e;
  engine::Object& ground = inactive(e, "Ground", {0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>().size = {400, 1, 400};
  ground.setActive(true);
  engine::Object& c = inactive(e, "Car", {0, 1.0f, 0});
  c.setTag("Usable");
  auto& rb = c.addComponent<engine::Rigidbody>();
  rb.isKinematic = false;
  rb.mass = 1200;
  c.addComponent<engine::BoxCollider>().size = {1.8f, 0.8f, 4.2f};
  auto& car = c.addComponent<kit::Vehicle>();
  engine::Object& destination = e.createObject("Destination");
  destination.transform().setPosition({-25, 0, 35});  // ahead and off to the left
  auto& step = c.addComponent<kit::BotGoal>();
  step.action = "drive";
  step.radius = 5;
  step.driveTo = &destination;
  c.setActive(true);

  engine::Object& player = inactive(e, "Player", {-4, 0.95f, 0});
  player.setTag("Player");
  player.setLayer(11);
  player.addComponent<engine::CharacterBody>();
  auto& input = player.addComponent<kit::InputControl>();
  input.readKeyboard = false;
  player.addComponent<kit::CharacterMotor>();
  player.addComponent<kit_test::FakePlayer>();
  auto& bot = player.addComponent<kit::Bot>();
  engine::Object& camera = e.createObject("MainCamera", &player);
  camera.setTag("MainCamera");
  camera.transform().setLocalPosition({0, 0.7f, 0});
  camera.addComponent<engine::Camera>();
  player.setActive(true);

  auto seconds = [&](float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) e.step(kFrame);
  };
  seconds(1);
  car.PickUpItem(&player);
  bot.begin();
  seconds(1);
  EXPECT_EQ(bot.state, "drive");
  EXPECT_GT(input.moveY, 0) << "throttle";
  EXPECT_LT(input.moveX, 0) << "steering left, toward the destination";
  seconds(14);
  engine::Vec3 left = destination.transform().position() - car.transform().position();
  left.y = 0;
  EXPECT_LT(left.length(), 8) << "it stops there, not far past";
  EXPECT_LT(std::fabs(car.speed), 0.5f);
  EXPECT_TRUE(step.done);
  EXPECT_EQ(car.driver(), &player) << "it stays at the wheel";
}

// Standing on a small pickup the bot would have to look straight down to use it, further than
// a look can go (this player has no mouse look at all): it lets the pickup be and walks on.
TEST(BotPickups, APickupItCannotAimAtIsLetBe) {
  engine::Engine e;
  engine::Object& ground = inactive(e, "Ground", {0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>().size = {100, 1, 100};
  ground.setActive(true);
  engine::Object& box = inactive(e, "AmmoBox", {0, 0.2f, 0});
  box.setTag("Usable");
  box.addComponent<engine::BoxCollider>().size = {0.5f, 0.4f, 0.5f};
  box.addComponent<kit::HealthPickup>();
  box.setActive(true);
  engine::Object& finish = e.createObject("Finish");
  finish.transform().setPosition({0, 0, 8});
  auto& step = finish.addComponent<kit::BotGoal>();
  step.action = "reach";

  engine::Object& player = inactive(e, "Player", {0, 1.4f, 0});  // on top of the box
  player.setTag("Player");
  player.setLayer(11);
  player.addComponent<engine::CharacterBody>();
  auto& input = player.addComponent<kit::InputControl>();
  input.readKeyboard = false;
  player.addComponent<kit::CharacterMotor>();
  player.addComponent<kit_test::FakePlayer>();
  auto& bot = player.addComponent<kit::Bot>();
  engine::Object& camera = e.createObject("MainCamera", &player);
  camera.setTag("MainCamera");
  camera.transform().setLocalPosition({0, 0.7f, 0});
  camera.addComponent<engine::Camera>();
  player.setActive(true);

  auto seconds = [&](float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) e.step(kFrame);
  };
  seconds(0.2f);
  bot.begin();
  seconds(1);
  EXPECT_EQ(bot.state, "use") << "it goes for the pickup first";
  seconds(6);
  EXPECT_TRUE(step.done) << "state " << bot.state;
  EXPECT_TRUE(box.activeInHierarchy()) << "the pickup is still there, untaken";
}

// A player with a bot on open ground facing +z, a reach step ahead and one health pack.
struct PickupField {
  engine::Engine e;
  engine::Object* pack = nullptr;
  kit::Bot* bot = nullptr;
  kit_test::FakePlayer* fake = nullptr;
  kit::BotGoal* step = nullptr;

  PickupField(engine::Vec3 packAt, bool person, float hitPoints) {
    engine::Object& ground = inactive(e, "Ground", {0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().size = {100, 1, 100};
    ground.setActive(true);
    pack = &inactive(e, "HealthPack", packAt);
    pack->setTag("Usable");
    pack->addComponent<engine::BoxCollider>().size = {0.5f, 0.4f, 0.5f};
    pack->addComponent<kit::HealthPickup>();
    pack->setActive(true);
    engine::Object& finish = e.createObject("Finish");
    finish.transform().setPosition({0, 0, 30});
    step = &finish.addComponent<kit::BotGoal>();
    step->action = "reach";
    step->radius = 1.5f;
    engine::Object& player = inactive(e, "Player", {0, 0.95f, 0});
    player.setTag("Player");
    player.setLayer(11);
    player.addComponent<engine::CharacterBody>();
    player.addComponent<kit::InputControl>().readKeyboard = false;
    player.addComponent<kit::CharacterMotor>();
    fake = &player.addComponent<kit_test::FakePlayer>();
    fake->hitPoints = hitPoints;
    bot = &player.addComponent<kit::Bot>();
    bot->person = person;
    engine::Object& camera = e.createObject("MainCamera", &player);
    camera.setTag("MainCamera");
    camera.transform().setLocalPosition({0, 0.7f, 0});
    camera.addComponent<engine::Camera>();
    player.setActive(true);
  }
  // Plays until the step is done or `limit` seconds pass; whether it went for the pack.
  bool wentForThePack(float limit) {
    for (int i = 0; i < 20; ++i) e.step(kFrame);
    bot->begin();
    bool went = false;
    for (int i = 0, n = static_cast<int>(std::lround(limit / kFrame)); i < n && !step->done; ++i) {
      e.step(kFrame);
      engine::Vec3 off = pack->transform().position() - bot->transform().position();
      off.y = 0;
      went = went || bot->state == "use" || off.length() < 1.5f;
    }
    return went;
  }
};

struct PickupCase {
  const char* what;
  engine::Vec3 packAt;
  bool person;
  float hitPoints;  // of 200
  bool goesForIt;
};

class BotPickupKnowledge : public ::testing::TestWithParam<PickupCase> {};

TEST_P(BotPickupKnowledge, GoesForThePickupsItKnowsOfAndNeeds) {
  const PickupCase& c = GetParam();
  PickupField field(c.packAt, c.person, c.hitPoints);
  EXPECT_EQ(field.wentForThePack(20), c.goesForIt) << c.what;
  EXPECT_TRUE(field.step->done) << c.what << ": it goes on to its step either way";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotPickupKnowledge,
    ::testing::Values(
        // Close behind it, out of view: the autopilot knows it is there, a person never saw it.
        PickupCase{"behind, autopilot", {0, 0.2f, -3}, false, 150, true},
        PickupCase{"behind, person", {0, 0.2f, -3}, true, 150, false},
        // In view but 8 m off its way: a person at ease walks on, a hurt one goes for it.
        PickupCase{"off the way, well", {8, 0.2f, 6}, true, 150, false},
        PickupCase{"off the way, hurt", {8, 0.2f, 6}, true, 60, true}),
    [](const testing::TestParamInfo<PickupCase>& p) {
      std::string name = p.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
