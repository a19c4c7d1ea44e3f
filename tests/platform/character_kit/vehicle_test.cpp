// The drivable car: resting on its suspension, driven by the driver's movement input, steering,
// getting in and out, the chase camera, hard hits, and the chassis switched off under a driver.
#include "platform/character_kit/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_player.h"
#include "platform/character_kit/character_motor.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/engine/widgets/camera.h"

namespace {

// Each fixture test puts a car and a player on flat ground, seats the player by calling the car's
// pick-up method, writes the driver's input fields by hand and steps the engine. Results are read
// from the car's pose and speed, from the player's components and from the damage the fake player
// records. Parameterised suites repeat a scenario for both steering sides, two crash angles, two
// speeds and two ways of righting the car. The last test talks to the physics world directly,
// without an engine.
constexpr float kFrame = 0.02f;

class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One metre thick and centred at -0.5, so the top of the ground is at y = 0.
    box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    engine::Object& c = e.createObject("Car");
    // Starts above its resting height, so each test first lets it settle on its springs.
    c.transform().setPosition({0, 1.0f, 0});
    c.setTag("Usable");
    c.setActive(false);  // as a scene builds it: the body is made once every field is set
    auto& rb = c.addComponent<engine::Rigidbody>();
    rb.isKinematic = false;
    rb.mass = 1200;
    c.addComponent<engine::BoxCollider>().size = {1.8f, 0.8f, 4.2f};
    car = &c.addComponent<kit::Vehicle>();
    c.setActive(true);

    player = &e.createObject("Player");
    player->setTag("Player");
    player->setLayer(11);
    player->transform().setPosition({-4, 0.95f, 0});
    player->addComponent<engine::CharacterBody>();
    input = &player->addComponent<kit::InputControl>();
    // The tests write the input fields themselves.
    input->readKeyboard = false;
    motor = &player->addComponent<kit::CharacterMotor>();
    link = &player->addComponent<kit_test::FakePlayer>();
    // A child of the player, as a first-person camera is; the car has to take it over and give it
    // back.
    camera = &e.createObject("MainCamera", player);
    camera->setTag("MainCamera");
    camera->transform().setLocalPosition({0, 0.7f, 0});
    camera->addComponent<engine::Camera>();
  }
  engine::Object& box(const char* name, engine::Vec3 at, engine::Vec3 size, float yaw = 0) {
    engine::Object& o = e.createObject(name);
    o.transform().setPosition(at);
    o.transform().setRotation(engine::Quat::euler(0, yaw, 0));
    // Switched off while the size is set, so that the body is made with the final shape.
    o.setActive(false);
    o.addComponent<engine::BoxCollider>().size = size;
    o.setActive(true);
    return o;
  }
  void seconds(float s) {
    // Rounded rather than cut off, so a quotient just under a whole number does not lose a step:
    // 0.1 s is 5 steps.
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) e.step(kFrame);
  }
  // Lets the car settle for a second, then seats the player directly, with no walking up to it or
  // aiming at it. No step follows the boarding.
  void board() {
    seconds(1);
    car->PickUpItem(player);
  }
  // Held for 5 frames and released for 5, so that the next tap counts as a new press.
  void tapUse() {
    input->useHold = true;
    seconds(0.1f);
    input->useHold = false;
    seconds(0.1f);
  }
  engine::Vec3 carAt() const { return car->transform().position(); }
  engine::BodyId chassis() const { return car->getComponent<engine::BoxCollider>()->body(); }
  // Throttle on until the car reaches `v`, then held about there for `s` more seconds.
  void cruise(float v, float s) {
    input->moveY = 1;
    // At most 1000 steps, 20 s, so a car that cannot reach the speed fails the test's checks
    // instead of hanging it.
    for (int i = 0; i < 1000 && car->speed < v; ++i) e.step(kFrame);
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) {
      // Simple on-off control around the target speed. The last throttle value stays set on
      // return, and with s = 0 that is full throttle, so callers that want to coast must clear it.
      input->moveY = car->speed < v ? 1.0f : 0.0f;
      e.step(kFrame);
    }
  }
  float damageTaken() const {
    float sum = 0;
    for (const auto& d : link->damage) sum += d.amount;
    return sum;
  }
  // Puts the car upside down at the origin, heading 30 degrees to the right; the half turn is
  // about its own length, so it does not change the heading.
  void flip() {
    seconds(1);
    const engine::Quat roof = engine::Quat::euler(0, 30, 180);
    // The physics body and the transform are both moved, so that neither overwrites the other with
    // the old pose.
    e.physics().setPose(chassis(), {0, 1.5f, 0}, roof);
    car->transform().setPosition({0, 1.5f, 0});
    car->transform().setRotation(roof);
  }

  engine::Engine e;
  kit::Vehicle* car = nullptr;
  engine::Object* player = nullptr;
  engine::Object* camera = nullptr;
  kit::InputControl* input = nullptr;
  kit::CharacterMotor* motor = nullptr;
  kit_test::FakePlayer* link = nullptr;
};

TEST_F(VehicleTest, AParkedCarRestsOnItsWheels) {
  seconds(3);
  for (int i = 0; i < car->wheelCount(); ++i) EXPECT_TRUE(car->wheel(i).onGround) << i;
  // The chassis box is 0.8 m high, so its centre would be at 0.4 if it lay flat on the ground.
  EXPECT_GT(carAt().y, 0.4f) << "held up by the suspension, not lying on the ground";
  EXPECT_LT(carAt().y, 1.0f) << "it settled under its weight";
  EXPECT_NEAR(carAt().x, 0, 0.05f);
  EXPECT_NEAR(carAt().z, 0, 0.05f);
  EXPECT_NEAR(car->speed, 0, 0.05f);
}

// A level frozen from its first frame (under its briefing) never steps the physics: the wheels
// must still sit under the car, at their rest length, not wherever their memory held.
TEST_F(VehicleTest, BeforeAnyStepTheWheelsHangAtRestUnderTheCar) {
  // The frames still run, but no game time passes in them.
  e.setTimeScale(0);
  seconds(0.5f);
  ASSERT_EQ(car->wheelCount(), 4);
  int front = 0, rear = 0;
  for (int i = 0; i < car->wheelCount(); ++i) {
    const engine::Vec3 at = car->wheel(i).position - carAt();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << i;
    EXPECT_LT(at.y, -0.2f) << i;
    EXPECT_GT(at.y, -1.5f) << i;
    EXPECT_NEAR(std::fabs(at.x), car->halfTrack, 0.2f) << i;
    // Each comparison adds 1 when true, which counts the wheels ahead of and behind the middle.
    front += at.z > 0.5f;
    rear += at.z < -0.5f;
  }
  EXPECT_EQ(front, 2);
  EXPECT_EQ(rear, 2);
}

// A step that leaves the chassis' pose as not-a-number (a car squeezed between bodies the solver
// cannot part) puts it back where it last stood whole, at rest and on its wheels, so it can be
// driven again.
TEST_F(VehicleTest, ACarThrownIntoNotANumberIsPutBackWhereItWasWhole) {
  // Time to settle first, so there is a whole pose to return to.
  seconds(2);
  const engine::Vec3 was = carAt();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  e.physics().setPose(chassis(), {nan, nan, nan}, engine::Quat::identity());
  // The transform is spoiled as well as the body, so the good pose cannot simply be read back from
  // it.
  car->transform().setPosition({nan, nan, nan});
  seconds(0.1f);
  EXPECT_TRUE(std::isfinite(carAt().x) && std::isfinite(carAt().y) && std::isfinite(carAt().z));
  seconds(2);
  EXPECT_NEAR(carAt().x, was.x, 0.1f);
  EXPECT_NEAR(carAt().z, was.z, 0.1f);
  EXPECT_NEAR(carAt().y, was.y, 0.2f) << "back on its wheels";
  for (int i = 0; i < car->wheelCount(); ++i) EXPECT_TRUE(car->wheel(i).onGround) << i;
  board();
  input->moveY = 1;
  seconds(2);
  EXPECT_GT(car->speed, 2) << "it drives again";
}

TEST_F(VehicleTest, ThrottleDrivesItForwardWithTheDriverSeatedAndTheCameraBehind) {
  board();
  ASSERT_TRUE(car->occupied);
  EXPECT_FALSE(motor->enabled()) << "the driver does not walk while seated";
  input->moveY = 1;
  seconds(4);
  // At that rate the car would cover about 40 m (half of 5 times 4 squared); the bound leaves
  // ample room for a slower start.
  EXPECT_GT(carAt().z, 15) << "about 5 m/s² for 4 s";
  EXPECT_NEAR(carAt().x, 0, 0.5f) << "straight ahead";
  EXPECT_GT(car->speed, 8);
  const engine::Vec3 seat = car->transform().transformPoint(car->seat);
  EXPECT_LT(engine::Vec3::distance(player->transform().position(), seat), 0.05f);
  const engine::Vec3 toCar = (carAt() - camera->transform().position()).normalized();
  EXPECT_LT(camera->transform().position().z, carAt().z - 3) << "the camera follows behind";
  // A dot product of 0.95 allows about 18 degrees between the view and the direction to the car.
  EXPECT_GT(camera->transform().forward().dot(toCar), 0.95f) << "and looks at the car";
}

TEST_F(VehicleTest, TheWheelsDrawnFollowTheWheelsRollingAndTheFrontOnesSteer) {
  std::vector<engine::Object*> drawn;
  // The order is the wheel index: even is left, odd is right, and the first two are at the front.
  // The checks below rely on it.
  for (const char* name : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
    drawn.push_back(&e.createObject(name, &car->object()));
    car->wheelVisuals.emplace_back(drawn.back());
  }
  car->wheelVisuals[1] = nullptr;  // one missing is left alone
  seconds(2);
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    const engine::Vec3 local =
        car->transform().inverseTransformPoint(drawn[i]->transform().position());
    EXPECT_NEAR(local.x, i % 2 ? car->halfTrack : -car->halfTrack, 0.05f);
    EXPECT_NEAR(local.z, i < 2 ? car->frontAxle : car->rearAxle, 0.05f);
    EXPECT_LT(local.y, car->axleHeight) << "hanging below where it joins, on its spring";
  }
  // Still at the local origin where it was created, since its slot in the list is null.
  EXPECT_EQ(drawn[1]->transform().localPosition(), engine::Vec3{}) << "never placed";

  // Rolling turns each wheel about its axle: a spoke's way round changes, the axle's stays.
  board();
  input->moveY = 1;
  seconds(1);
  const engine::Vec3 spoke = drawn[2]->transform().up(), axle = drawn[2]->transform().right();
  seconds(0.1f);
  // Below 0.9 means the spoke has turned by more than about 26 degrees.
  EXPECT_LT(drawn[2]->transform().up().dot(spoke), 0.9f) << "rolled on";
  EXPECT_GT(std::fabs(drawn[2]->transform().right().dot(axle)), 0.99f);

  // Steering turns the front wheels' axle against the car's, not the rear wheels'.
  input->moveX = 1;
  seconds(0.5f);
  // 1 when the wheel's axle is parallel to the car's own; 0.97 is about 14 degrees of lock. The
  // sign is dropped because an axle has no front end.
  const auto across = [&](int i) {
    return std::fabs(drawn[i]->transform().right().dot(car->transform().right()));
  };
  EXPECT_LT(across(0), 0.97f) << "turned by the lock";
  EXPECT_GT(across(2), 0.999f);
}

class VehicleSteerTest : public VehicleTest, public ::testing::WithParamInterface<float> {};

TEST_P(VehicleSteerTest, StrafeInputSteersTowardItsSide) {
  const float side = GetParam();
  board();
  input->moveY = 1;
  input->moveX = side;
  seconds(3);
  // Multiplying by the side mirrors the left run, so one set of bounds serves both: x = -5 with
  // side -1 gives 5.
  EXPECT_GT(carAt().x * side, 2);
  EXPECT_GT(car->transform().forward().x * side, 0.5f) << "heading turned that way";
  EXPECT_GT(car->transform().up().y, 0.9f) << "upright";
}

INSTANTIATE_TEST_SUITE_P(RightAndLeft, VehicleSteerTest, ::testing::Values(1.0f, -1.0f));

TEST_F(VehicleTest, ReverseBrakesFirstThenBacksUp) {
  board();
  input->moveY = 1;
  seconds(2);
  const float fast = car->speed;
  // The same input does two jobs: it brakes while the car rolls forward and drives it backward
  // once it has stopped.
  input->moveY = -1;
  seconds(0.5f);
  EXPECT_LT(car->speed, fast - 1) << "braking";
  seconds(5);
  EXPECT_LT(car->speed, -0.5f) << "then reversing";
}

TEST_F(VehicleTest, UseGetsTheDriverOutBesideTheCarWithControlsBack) {
  board();
  const engine::Vec3 cameraLocal = camera->transform().localPosition();
  // The first tap comes 0.2 s after boarding and must be ignored; the second comes about 0.9 s
  // after and must work. Without the delay, the press that got the driver in could also get them
  // out.
  seconds(0.2f);
  tapUse();
  EXPECT_TRUE(car->occupied) << "a press right after getting in does not get out";
  seconds(0.5f);
  tapUse();
  EXPECT_FALSE(car->occupied);
  EXPECT_TRUE(motor->enabled());
  EXPECT_EQ(camera->transform().localPosition(), cameraLocal);
  const engine::Vec3 local = car->transform().inverseTransformPoint(player->transform().position());
  // The car is 1.8 m wide, so its side is at -0.9 and this point is clear of it.
  EXPECT_LT(local.x, -1.5f) << "stepped out on the driver's side";
  input->moveY = 1;
  seconds(1);
  EXPECT_NEAR(car->speed, 0, 0.2f) << "the input no longer drives the car";
}

TEST_F(VehicleTest, AHardHitHurtsTheDriverAndAGentleOneDoesNot) {
  box("Wall", {0, 1, 40}, {20, 2, 1});
  board();
  input->moveY = 1;
  seconds(8);
  ASSERT_FALSE(link->damage.empty()) << "hit the wall at speed";
  EXPECT_GT(link->damage.front().amount, 10);
  EXPECT_EQ(link->damage.front().attacker, &car->transform());
  // From here on the count must not grow, neither while the car stands against the wall nor when
  // it creeps into it.
  const std::size_t hits = link->damage.size();
  input->moveY = 0;
  seconds(2);
  input->moveY = 0.3f;  // creeping back into the wall
  seconds(2);
  EXPECT_EQ(link->damage.size(), hits);
}

// The driver is hurt by what the crash did to the car's motion: a rail scraped at road speed turns
// the car a little, a wall at the same speed stops it.
struct Crash {
  const char* what;
  float yaw;  // of a 40 m wall whose middle stands across or beside the lane 70 m on
  float x;
  // Bounds on the damage summed over the whole run, both inclusive.
  float least, most;
};

class VehicleCrashTest : public VehicleTest, public ::testing::WithParamInterface<Crash> {};

TEST_P(VehicleCrashTest, DamageFollowsHowMuchTheCrashChangedTheCarsMotion) {
  const Crash& c = GetParam();
  // At yaw 90 the 40 m wall lies straight across the lane. At -6 its near end is about 3.6 m to
  // the right at z = 50 and its far end about 0.6 m to the left at z = 90, so the car meets the
  // slanting side and not the end.
  box("Rail", {c.x, 1, 70}, {0.5f, 2, 40}, c.yaw);
  board();
  // Four seconds at about 14 m/s is 56 m on top of the run-up, enough to reach the barrier.
  cruise(14, 4);
  EXPECT_GE(damageTaken(), c.least) << c.what;
  EXPECT_LE(damageTaken(), c.most) << c.what;
  // The graze accepts zero damage, so without this a car that never arrived would pass.
  EXPECT_GT(carAt().z, 40) << c.what << ": it got there";
}

INSTANTIATE_TEST_SUITE_P(GrazeAndHeadOn, VehicleCrashTest,
                         ::testing::Values(Crash{"a rail grazed at 6 degrees", -6, 1.5f, 0, 15},
                                           Crash{"a wall met head-on", 90, 0, 40, 200}));

TEST_F(VehicleTest, ACharacterStruckAtSpeedFallsAndTheDriverIsUnhurt) {
  engine::Object& guard = e.createObject("Guard");
  // Half the height of the box, so the guard stands on the ground.
  guard.transform().setPosition({0, 0.9f, 60});
  guard.addComponent<engine::BoxCollider>().size = {0.6f, 1.8f, 0.6f};
  auto& ai = guard.addComponent<kit::NPCAI>();
  board();
  cruise(15, 3);
  EXPECT_TRUE(ai.dead());
  EXPECT_LT(damageTaken(), 5);
  EXPECT_GT(carAt().z, 62) << "the fallen guard does not stop the car";
}

class VehicleHandBrakeTest : public VehicleTest, public ::testing::WithParamInterface<float> {};

TEST_P(VehicleHandBrakeTest, AtRoadSpeedTheHandBrakeSpinsItButKeepsItOnItsWheels) {
  board();
  // Returns as soon as the speed is reached, with the throttle still on; the next line lifts it.
  cruise(GetParam(), 0);
  input->moveY = 0;
  // The jump input is the hand brake while driving.
  input->jump = true;
  input->moveX = 1;
  float lowest = 1;
  for (int i = 0; i < 150; ++i) {
    e.step(kFrame);
    // The worst lean over 3 s is kept, because a car that tipped and fell back would look fine at
    // the end. 0.8 is about 37 degrees.
    lowest = std::min(lowest, car->transform().up().y);
  }
  EXPECT_GT(lowest, 0.8f);
  EXPECT_LT(std::fabs(car->speed), 6) << "and it brakes";
}

INSTANTIATE_TEST_SUITE_P(Speeds, VehicleHandBrakeTest, ::testing::Values(14.0f, 17.0f));

class VehicleOverturnTest : public VehicleTest, public ::testing::WithParamInterface<bool> {};

// The parameter chooses the way: true presses reload, false leaves the car alone until it rights
// itself.
TEST_P(VehicleOverturnTest, OverturnedItRightsItselfAfterAMomentOrAtOnceOnReload) {
  const bool key = GetParam();
  board();
  flip();
  seconds(0.5f);
  ASSERT_LT(car->transform().up().y, 0) << "on its roof";
  if (key) {
    input->reload = true;
    seconds(0.1f);
    input->reload = false;
    EXPECT_GT(car->transform().up().y, 0.9f) << "the key rights it at once";
  } else {
    input->moveY = 1;
    seconds(1);
    EXPECT_LT(car->transform().up().y, 0) << "throttle does nothing on its roof";
    input->moveY = 0;
    // Waits the full delay and a second more, counted from after the throttle check.
    seconds(car->rightAfter + 1);
  }
  seconds(1);
  EXPECT_GT(car->transform().up().y, 0.95f);
  // The heading was 30 degrees, so the forward x must still be about 0.5.
  EXPECT_NEAR(car->transform().forward().x, std::sin(30 * 3.14159f / 180), 0.05f)
      << "facing the way it faced";
  const float z = carAt().z;
  input->moveY = 1;
  seconds(2);
  EXPECT_GT(carAt().z - z, 3) << "it drives again";
}

INSTANTIATE_TEST_SUITE_P(WaitOrKey, VehicleOverturnTest, ::testing::Bool());

TEST_F(VehicleTest, LiftedThrottleRollsItToAStopAndTheKeysEaseTheSteering) {
  board();
  cruise(12, 0);
  input->moveY = 0;
  seconds(10);
  EXPECT_LT(std::fabs(car->speed), 1);
  input->moveX = 1;
  // A single frame, to catch the steering while it is still on its way to full lock.
  e.step(kFrame);
  EXPECT_GT(car->steer, 0);
  EXPECT_LT(car->steer, 0.2f) << "not at full lock at once";
  seconds(0.5f);
  EXPECT_FLOAT_EQ(car->steer, 1);
  input->moveX = 0;
  seconds(0.5f);
  EXPECT_FLOAT_EQ(car->steer, 0) << "and back again";
}

TEST_F(VehicleTest, ShotsOnTheCarHurtItsDriverByTheShareAndAnEmptyCarHurtsNoOne) {
  // Nobody has boarded yet, so the fake player must record nothing.
  car->takeDamage(20, nullptr, false);
  EXPECT_TRUE(link->damage.empty());
  board();
  // The camera's transform serves as a shooter distinct from the car, which shows that the
  // attacker is passed on to the driver as given.
  car->takeDamage(20, &camera->transform(), false);
  ASSERT_EQ(link->damage.size(), 1u);
  EXPECT_FLOAT_EQ(link->damage[0].amount, 20 * car->driverShare);
  EXPECT_EQ(link->damage[0].attacker, &camera->transform());
}

TEST_F(VehicleTest, SwitchingTheCarOffLetsTheDriverOut) {
  board();
  // No step runs before the checks: the driver must be out by the time the call returns.
  car->object().setActive(false);
  EXPECT_FALSE(car->occupied);
  EXPECT_TRUE(motor->enabled());
  car->object().setActive(true);
  seconds(1);
  // Boards directly, as the second of settling has already passed.
  car->PickUpItem(player);
  input->moveY = 1;
  seconds(2);
  EXPECT_GT(carAt().z, 3) << "the new chassis body got its wheels";
}

TEST(VehicleWorld, RejectsAChassisThatIsNotDynamicAndForgetsARemovedOne) {
  engine::PhysicsWorld w;
  engine::BodyDesc d;
  // A default body is not dynamic, so it cannot be a chassis even with a valid wheel list.
  const engine::BodyId wall = w.add(d, {}, {});
  engine::VehicleDesc car;
  car.wheels.push_back({{0, 0, 0}});
  EXPECT_THROW(w.addVehicle(wall, car), std::invalid_argument);
  d.motion = engine::Motion::Dynamic;
  const engine::BodyId chassis = w.add(d, {0, 2, 0}, {});
  // The body is right this time, but a vehicle without wheels is refused too.
  EXPECT_THROW(w.addVehicle(chassis, engine::VehicleDesc{}), std::invalid_argument);
  w.addVehicle(chassis, car);
  EXPECT_TRUE(w.isVehicle(chassis));
  // Gives the chassis an entry in the ignored pairs before it is removed, so the removal has that
  // to deal with as well.
  w.setPairIgnored(chassis, wall, true);
  w.remove(chassis);
  EXPECT_FALSE(w.isVehicle(chassis));
  EXPECT_THROW(w.driveVehicle(chassis, 1, 0, 0), std::out_of_range);
  // No expectation follows: the step only has to get through with the chassis and its vehicle
  // gone.
  w.step(0.02f);
}

}  // namespace
