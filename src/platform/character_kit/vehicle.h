#pragma once
// A car the player drives. The box collider and dynamic rigidbody on the same object are its
// chassis; its wheels are rays with suspension and grip. Using it (the use command's
// "PickUpItem" reaches it with the player's object) seats the player; the use input gets them
// out again. While seated the driver's movement input drives it (forward and back: throttle and
// reverse, strafe: steering, jump: hand brake), their own walking and looking rest, and the main
// camera follows from behind and above. A hard hit hurts the driver, and so does a share of what
// hurts the car (shots, blasts): the car is cover, not armour.
#include "platform/character_kit/damageable.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

namespace kit {

// Trace kinds a vehicle writes, named once here.
namespace vehicle_trace {
inline constexpr std::string_view kEnter = "vehicle.enter";  // {vehicle}
inline constexpr std::string_view kExit = "vehicle.exit";    // {vehicle}
inline constexpr std::string_view kCrash = "vehicle.crash";  // {vehicle, ...}
}  // namespace vehicle_trace

class InputControl;

class Vehicle : public engine::Component, public Damageable {
 public:
  float engineForce = 1500;  // newtons on each driven wheel at full throttle
  float brakeForce = 120;
  float handBrakeForce = 300;
  float maxSteerAngle = 28;  // degrees
  float maxSpeed = 28;       // metres per second; throttle fades out toward it
  float wheelRadius = 0.4f;
  float halfTrack = 0.85f;  // wheel distance from the centre line
  float frontAxle = 1.35f;  // forward of the chassis origin
  float rearAxle = -1.3f;
  float axleHeight = -0.25f;  // wheel connection height in the chassis
  float suspensionRest = 0.35f;
  float suspensionStiffness = 30;
  float frictionSlip = 2.2f;
  engine::Vec3 seat{-0.4f, 0.55f, -0.2f};   // the driver's place in the car
  engine::Vec3 exitOffset{-2.4f, 0.4f, 0};  // where the driver steps out
  float cameraDistance = 7;
  float cameraHeight = 3;
  float hardHitSpeed = 6;    // impact speed (m/s) beyond which the driver is hurt
  float damagePerSpeed = 8;  // hit points per m/s beyond it
  float useDelay = 0.5f;     // seconds after getting in before use gets out again
  float driverShare = 0.5f;  // share of a shot or blast on the car that reaches the driver
  bool occupied = false;     // someone drives it
  float speed = 0;           // forward speed, metres per second

  void start() override;
  void fixedUpdate() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void takeDamage(float amount, engine::Transform* attacker, bool melee) override;

  // The use command: gets the player in, or out when they already drive it.
  void PickUpItem(engine::Object* player);
  void GetOut();
  engine::Object* driver() const { return driver_.get(); }
  int wheelCount() const { return 4; }
  engine::WheelPose wheel(int index) const;

 private:
  bool attachWheels();
  void getIn(engine::Object& player);
  void setDriverControls(bool on);
  void seatDriver();
  void placeCamera();
  void hurtDriver(float amount, engine::Transform* attacker);
  void strikeForDriver(const engine::Collision& collision);
  engine::PhysicsWorld& world();

  engine::Ref<engine::BoxCollider> chassis_;
  engine::Ref<engine::Object> driver_;
  engine::Ref<InputControl> input_;
  engine::Ref<engine::Object> camera_;
  engine::Vec3 cameraLocal_;
  engine::Quat cameraLocalRotation_;
  float boardedAt_ = -100;
};

}  // namespace kit
