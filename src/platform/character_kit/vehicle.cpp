#include "platform/character_kit/vehicle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/character_kit/camera_control.h"
#include "platform/character_kit/character_motor.h"
#include "platform/character_kit/input_control.h"
#include "platform/character_kit/mouse_look.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/engine/widgets/camera.h"

namespace kit {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180;
constexpr float kRadToDeg = 180 / std::numbers::pi_v<float>;
constexpr float kParkedBrake = 40;     // an empty car does not roll away
constexpr float kOverturnedUp = 0.5f;  // the roof's up below this: on its side or roof
constexpr float kSettledSpeed = 2;     // rights itself only once it has about stopped
constexpr float kRightLift = 1;        // metres above where it lay, to drop onto its wheels
constexpr float kCrashWindow = 0.1f;   // seconds over which a crash is weighed

template <class T>
void enableIn(engine::Object& root, bool on) {
  if (T* c = root.getComponentInChildren<T>(true)) c->setEnabled(on);
}

}  // namespace

engine::PhysicsWorld& Vehicle::world() {
  return engine().physics();
}

void Vehicle::start() {
  chassis_ = getComponent<engine::BoxCollider>();
  if (!chassis_ || chassis_->motion() != engine::Motion::Dynamic)
    engine().logError("Vehicle on " + object().name() +
                      " needs a BoxCollider and a Rigidbody that is not kinematic");
  // attachWheels() repeats the chassis test, so a car without a fitting body stays without wheels
  // and fixedUpdate() leaves it alone.
  attachWheels();
}

// The chassis body goes when the car is switched off and comes back new when it is switched on,
// so the wheels are attached to whichever body it has now.
bool Vehicle::attachWheels() {
  if (!chassis_ || !chassis_->hasBody() || chassis_->motion() != engine::Motion::Dynamic)
    return false;
  // This runs every physics step, so a body that already has its wheels must not get a second set.
  if (world().isVehicle(chassis_->body())) return true;
  engine::VehicleDesc d;
  d.suspensionRest = suspensionRest;
  d.suspensionStiffness = suspensionStiffness;
  d.frictionSlip = frictionSlip;
  // The front pair comes first, each pair running from -halfTrack to +halfTrack. The test z ==
  // frontAxle marks the front wheels, so the two axles need different values.
  for (float z : {frontAxle, rearAxle})
    for (float x : {-halfTrack, halfTrack})
      d.wheels.push_back({{x, axleHeight, z}, wheelRadius, z == frontAxle, true});
  world().addVehicle(chassis_->body(), d);
  return true;
}

void Vehicle::fixedUpdate() {
  if (!attachWheels()) return;
  const engine::BodyId body = chassis_->body();
  if (!keepWhole(body)) return;
  speed = world().vehicleSpeed(body);
  velocityBefore_ = world().velocity(body);
  weighCrash(velocityBefore_);
  watchOverturn();
  if (!occupied || !input_) {
    steer = 0;
    world().driveVehicle(body, 0, kParkedBrake, 0);
    return;
  }
  const float throttle = std::clamp(input_->moveAxisY(), -1.0f, 1.0f);
  const float wantSteer = std::clamp(input_->moveAxisX(), -1.0f, 1.0f);
  const float most = steerRate * engine().deltaTime();
  steer += std::clamp(wantSteer - steer, -most, most);
  float force = 0, brake = 0;
  const bool reversing = throttle * speed < 0 && std::fabs(speed) > 1;
  if (reversing) {
    brake = brakeForce * std::fabs(throttle);
  } else {
    const float headroom = std::max(0.0f, 1 - std::fabs(speed) / maxSpeed);
    force = throttle * engineForce * headroom;
  }
  if (std::fabs(throttle) < 0.05f) brake = std::max(brake, coastBrake);
  // The hand brake locks the rear wheels only: all four locked at speed trip the car over. It
  // takes the drive off too, as the wheels' drive would override their brake.
  const bool handBrake = input_->held(Button::Jump);
  const float rearBrake = handBrake ? handBrakeForce : 0;
  if (handBrake) force = 0;
  // Steering eases off with speed so a full turn at top speed does not roll the car.
  const float steerScale = 1 / (1 + std::fabs(speed) / 15);
  world().driveVehicle(body, force, brake, steer * maxSteerAngle * kDegToRad * steerScale,
                       rearBrake);
  seatDriver();
}

// A car squeezed between bodies the solver cannot part can come out of a step with a pose that
// is not numbers, and would then never move again; it is put back where it last stood whole,
// at rest, so the level can still be driven.
bool Vehicle::keepWhole(engine::BodyId body) {
  const auto finite = [](const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  const engine::Vec3 at = transform().position();
  const engine::Quat r = transform().rotation();
  if (finite(at) && finite(world().velocity(body)) && std::isfinite(r.x + r.y + r.z + r.w)) {
    wholeAt_ = at;
    wholeRotation_ = r;
    whole_ = true;
    return true;
  }
  if (!whole_) return false;
  const engine::Vec3 back = wholeAt_ + engine::Vec3{0, kRightLift, 0};
  world().resetVehicle(body, back, wholeRotation_);
  transform().setPosition(back);
  transform().setRotation(wholeRotation_);
  speed = 0;
  velocityBefore_ = {};
  engine().trace().emit(vehicle_trace::kRestored, {{"vehicle", object().name()}});
  return false;
}

// Wheels up, a car goes nowhere; once it has come to rest so, it is put back on them.
void Vehicle::watchOverturn() {
  const bool over = transform().up().y < kOverturnedUp;
  if (!over) {
    overturnedSince_ = -1;
    return;
  }
  const float now = engine().now();
  if (overturnedSince_ < 0 || velocityBefore_.length() > kSettledSpeed) overturnedSince_ = now;
  if (now >= overturnedSince_ + rightAfter) Right();
}

void Vehicle::Right() {
  if (!chassis_ || !chassis_->hasBody()) return;
  const engine::BodyId body = chassis_->body();
  engine::Vec3 f = transform().forward();
  f.y = 0;
  if (f.length() < 1e-3f) f = transform().up();  // nose straight down: the roof shows the way
  const float yaw = std::atan2(f.x, f.z) * kRadToDeg;
  const engine::Vec3 at = transform().position() + engine::Vec3{0, kRightLift, 0};
  const engine::Quat upright = engine::Quat::euler(0, yaw, 0);
  world().setPose(body, at, upright);
  world().setVelocity(body, {});
  world().setAngularVelocity(body, {});
  transform().setPosition(at);
  transform().setRotation(upright);
  overturnedSince_ = -1;
  engine().trace().emit(vehicle_trace::kRight, {{"vehicle", object().name()}});
}

void Vehicle::update() {
  if (!occupied) return;
  if (!driver_ || !input_) {
    occupied = false;
    return;
  }
  if (input_->pressed(Button::Reload) && transform().up().y < kOverturnedUp) Right();
  if (input_->pressed(Button::Use) && engine().now() >= boardedAt_ + useDelay) GetOut();
}

void Vehicle::lateUpdate() {
  placeWheelVisuals();
  if (!occupied || !driver_) return;
  seatDriver();
  placeCamera();
}

void Vehicle::placeWheelVisuals() {
  if (wheelVisuals.empty() || !chassis_ || !chassis_->hasBody() ||
      !world().isVehicle(chassis_->body()))
    return;
  const int n = std::min(wheelCount(), static_cast<int>(wheelVisuals.size()));
  for (int i = 0; i < n; ++i)
    if (engine::Object* w = wheelVisuals[static_cast<std::size_t>(i)].get()) {
      const engine::WheelPose pose = wheel(i);
      w->transform().setPosition(pose.position);
      w->transform().setRotation(pose.rotation);
    }
}

void Vehicle::onDisable() {
  // Leaving through GetOut() gives the driver back their controls, their collisions with the car
  // and their camera before the car goes inactive.
  if (occupied) GetOut();
}

void Vehicle::PickUpItem(engine::Object* player) {
  // A use message is ignored while someone drives; the way out is the press read in update().
  if (occupied || !player || !isActiveAndEnabled()) return;
  PlayerLink* link = player->getComponent<PlayerLink>();
  if (!link || !link->isAlive()) return;
  getIn(*player);
}

void Vehicle::getIn(engine::Object& player) {
  driver_ = &player;
  input_ = player.getComponent<InputControl>();
  occupied = true;
  boardedAt_ = engine().now();
  if (auto* body = player.getComponent<engine::CharacterBody>();
      body && body->hasBody() && chassis_)
    world().setPairIgnored(body->body(), chassis_->body(), true);
  engine::Camera* cam = engine::Camera::main(engine());
  camera_ = cam ? &cam->object() : nullptr;
  if (camera_) {
    cameraLocal_ = camera_->transform().localPosition();
    cameraLocalRotation_ = camera_->transform().localRotation();
  }
  setDriverControls(false);
  seatDriver();
  engine().trace().emit(vehicle_trace::kEnter, {{"vehicle", object().name()}});
}

void Vehicle::GetOut() {
  if (!occupied) return;
  occupied = false;
  engine::Object* d = driver_.get();
  if (d) {
    if (auto* body = d->getComponent<engine::CharacterBody>();
        body && body->hasBody() && chassis_ && chassis_->hasBody())
      world().setPairIgnored(body->body(), chassis_->body(), false);
    d->transform().setPosition(transform().transformPoint(exitOffset));
    setDriverControls(true);
  }
  if (camera_) {
    camera_->transform().setLocalPosition(cameraLocal_);
    camera_->transform().setLocalRotation(cameraLocalRotation_);
  }
  driver_ = nullptr;
  input_ = nullptr;
  engine().trace().emit(vehicle_trace::kExit, {{"vehicle", object().name()}});
}

// The driver's own walking and looking would fight the seat and the chase camera.
void Vehicle::setDriverControls(bool on) {
  engine::Object* d = driver_.get();
  if (!d) return;
  if (auto* motor = d->getComponent<CharacterMotor>()) {
    motor->setEnabled(on);
    motor->hideWeapon = !on;
  }
  enableIn<MouseLook>(*d, on);
  enableIn<CameraControl>(*d, on);
}

// Seated upright, facing where the car faces.
void Vehicle::seatDriver() {
  engine::Object* d = driver_.get();
  if (!d) return;
  const engine::Vec3 f = transform().forward();
  d->transform().setPosition(transform().transformPoint(seat));
  // Takes just the heading and drops the car's pitch and roll: a forward of (1, 0, 0) gives a yaw
  // of 90 degrees.
  d->transform().setRotation(engine::Quat::euler(0, std::atan2(f.x, f.z) * kRadToDeg, 0));
}

void Vehicle::placeCamera() {
  if (!camera_) return;
  engine::Vec3 back = transform().forward();
  back.y = 0;
  // Holds the car's forward direction laid flat; the eye is then set against it. A car standing on
  // its nose or tail has no flat direction left, so +z stands in and nothing is divided by zero.
  back = back.length() > 1e-4f ? back.normalized() : engine::Vec3{0, 0, 1};
  const engine::Vec3 target = transform().position() + engine::Vec3{0, 1, 0};
  const engine::Vec3 eye =
      transform().position() - back * cameraDistance + engine::Vec3{0, cameraHeight, 0};
  const engine::Vec3 look = target - eye;
  const float flat = std::sqrt(look.x * look.x + look.z * look.z);
  const float yaw = std::atan2(look.x, look.z) * kRadToDeg;
  // Positive pitch looks down. By default the eye is 7 behind and 3 up and the target 1 up, a drop
  // of 2 over 7, or about 16 degrees.
  const float pitchDown = std::atan2(-look.y, flat) * kRadToDeg;
  camera_->transform().setPosition(eye);
  camera_->transform().setRotation(engine::Quat::euler(pitchDown, yaw, 0));
}

// The contact is seen as the car touches; the world resolves it over the next steps, so the
// crash is weighed once that has happened.
void Vehicle::onCollisionEnter(const engine::Collision& collision) {
  if (!occupied || collision.object == driver_.get()) return;
  if (runDown(collision)) return;
  strikeForDriver(collision);
  if (!occupied || crashEnds_ >= 0 || !chassis_ || !chassis_->hasBody()) return;
  crashFrom_ = world().velocity(chassis_->body());
  crashChange_ = 0;
  crashEnds_ = engine().now() + kCrashWindow;
  crashWith_ = collision.object ? collision.object->name() : std::string();
  crashSpeed_ = collision.relativeSpeed;
}

// What the crash did to the car's motion, not how fast it met the other thing: scraping a rail
// barely changes it, a wall stops it.
void Vehicle::weighCrash(const engine::Vec3& velocity) {
  if (crashEnds_ < 0) return;
  crashChange_ = std::max(crashChange_, engine::Vec3::distance(velocity, crashFrom_));
  if (engine().now() < crashEnds_) return;
  crashEnds_ = -1;
  if (!occupied) return;
  const float damage = std::max(0.0f, crashChange_ - hardHitSpeed) * damagePerSpeed;
  engine().trace().emit(vehicle_trace::kCrash, {{"vehicle", object().name()},
                                                {"with", crashWith_},
                                                {"speed", double{crashSpeed_}},
                                                {"change", double{crashChange_}},
                                                {"damage", double{damage}}});
  if (damage > 0) hurtDriver(damage, &transform());
}

// A person is no wall: the car knocks them down and the driver feels nothing of it.
bool Vehicle::runDown(const engine::Collision& collision) {
  auto* person = collision.object ? collision.object->getComponentInParent<NPCAI>() : nullptr;
  if (!person) return false;
  if (!person->dead() && collision.relativeSpeed > runOverSpeed) {
    engine::Transform* by = driver_ ? &driver_->transform() : &transform();
    person->takeDamage(collision.relativeSpeed * runOverDamage, by, false);
    engine().trace().emit(vehicle_trace::kRunDown, {{"vehicle", object().name()},
                                                    {"npc", collision.object->name()},
                                                    {"speed", double{collision.relativeSpeed}}});
  }
  return true;
}

// The driver sits inside the car's body, so what the car strikes the driver strikes: a deadly
// object on the road answers the driver as it would a player walking into it.
void Vehicle::strikeForDriver(const engine::Collision& collision) {
  engine::Object* other = collision.object;
  auto* body = driver_ ? driver_->getComponent<engine::CharacterBody>() : nullptr;
  if (!other || !body || !other->activeInHierarchy()) return;
  // Tells the struck object that the driver's body hit it, at the car's impact speed, so its hook
  // sees the player and not a car.
  const engine::Collision asDriver{body, driver_.get(), collision.relativeSpeed};
  // A hook may destroy the car, after which its own members could not be read; this local
  // reference is therefore tested before occupied.
  engine::Ref<engine::Object> self = &object();
  for (const auto& c : other->components()) {
    if (c->isActiveAndEnabled() && (c->hooks() & engine::kHookCollisionEnter))
      c->onCollisionEnter(asDriver);
    if (!self || !occupied) return;  // a hook may end the drive
  }
}

void Vehicle::takeDamage(float amount, engine::Transform* attacker, bool /*melee*/) {
  // An empty car ignores damage. With the default share of 0.5, a blast of 40 costs the driver 20.
  if (occupied) hurtDriver(amount * driverShare, attacker);
}

void Vehicle::hurtDriver(float amount, engine::Transform* attacker) {
  if (auto* link = driver_ ? driver_->getComponent<PlayerLink>() : nullptr)
    link->takeDamage(amount, attacker, false);
}

engine::WheelPose Vehicle::wheel(int index) const {
  if (!chassis_ || !chassis_->hasBody() || !engine().physics().isVehicle(chassis_->body()))
    return {};
  return engine().physics().wheelPose(chassis_->body(), index);
}

void registerVehicle(engine::TypeRegistry& registry) {
  registry.add<Vehicle>("Vehicle", [](auto& t) {
    t.field("engineForce", &Vehicle::engineForce, "newtons on each driven wheel at full throttle");
    t.field("brakeForce", &Vehicle::brakeForce, "brake when the throttle opposes the motion");
    t.field("handBrakeForce", &Vehicle::handBrakeForce, "brake while jump is held");
    t.field("maxSteerAngle", &Vehicle::maxSteerAngle, "degrees of the front wheels at full lock");
    t.field("maxSpeed", &Vehicle::maxSpeed, "metres per second; the throttle fades toward it");
    t.field("wheelRadius", &Vehicle::wheelRadius);
    t.field("halfTrack", &Vehicle::halfTrack, "wheel distance from the centre line");
    t.field("frontAxle", &Vehicle::frontAxle, "front wheels' distance ahead of the origin");
    t.field("rearAxle", &Vehicle::rearAxle, "rear wheels' place along the car (negative: behind)");
    t.field("axleHeight", &Vehicle::axleHeight, "wheel connection height in the chassis");
    t.field("suspensionRest", &Vehicle::suspensionRest, "suspension length at rest, metres");
    t.field("suspensionStiffness", &Vehicle::suspensionStiffness);
    t.field("frictionSlip", &Vehicle::frictionSlip, "tyre grip");
    t.field("seat", &Vehicle::seat, "the driver's place in the car");
    t.field("exitOffset", &Vehicle::exitOffset, "where the driver steps out, in car space");
    t.field("cameraDistance", &Vehicle::cameraDistance, "chase camera distance behind");
    t.field("cameraHeight", &Vehicle::cameraHeight, "chase camera height above the car");
    t.field("wheelVisuals", &Vehicle::wheelVisuals,
            "objects drawn as the wheels (front left, front right, rear left, rear right)");
    t.field("steerRate", &Vehicle::steerRate, "full lock per second as the keys turn the wheels");
    t.field("coastBrake", &Vehicle::coastBrake, "rolling resistance with the throttle lifted");
    t.field("hardHitSpeed", &Vehicle::hardHitSpeed,
            "change of speed in a crash beyond which the driver is hurt");
    t.field("damagePerSpeed", &Vehicle::damagePerSpeed, "hit points per m/s beyond it");
    t.field("useDelay", &Vehicle::useDelay, "seconds after getting in before use gets out");
    t.field("runOverSpeed", &Vehicle::runOverSpeed, "a character struck faster is hurt");
    t.field("runOverDamage", &Vehicle::runOverDamage, "hit points per m/s of the strike");
    t.field("rightAfter", &Vehicle::rightAfter, "seconds overturned before it rights itself");
    t.field("driverShare", &Vehicle::driverShare,
            "share of a shot or blast that reaches the driver");
    t.field("occupied", &Vehicle::occupied);
    t.field("speed", &Vehicle::speed);
    t.field("steer", &Vehicle::steer, "the wheels' turn, -1 to 1");
    t.op("PickUpItem", &Vehicle::PickUpItem);
    t.op("GetOut", &Vehicle::GetOut);
    t.op("Right", &Vehicle::Right);
  });
}

}  // namespace kit
