#pragma once
// A car the player drives. The box collider and dynamic rigidbody on the same object are its
// chassis; its wheels are rays with suspension and grip. Using it (the use command's
// "PickUpItem" reaches it with the player's object) seats the player; the use input gets them
// out again. While seated the driver's movement input drives it (forward and back: throttle and
// reverse, strafe: steering, eased in and out; jump: the hand brake, on the rear wheels), their own
// walking and looking rest, and the main camera follows from behind and above. Lifting the
// throttle lets the car roll to a stop. A car on its side or roof rights itself after a moment,
// or at once on the reload key. A crash hurts the driver by how much it changed the car's
// velocity, so a graze costs little and a head-on crash a lot; a character struck at speed is
// run down instead. A share of what hurts the car (shots, blasts) reaches the driver: the car is
// cover, not armour.
#include <vector>

#include "platform/character_kit/damageable.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"

namespace kit {

// Trace kinds a vehicle writes, named once here.
namespace vehicle_trace {
inline constexpr std::string_view kEnter = "vehicle.enter";  // {vehicle}
inline constexpr std::string_view kExit = "vehicle.exit";    // {vehicle}
inline constexpr std::string_view kCrash =
    "vehicle.crash";  // {vehicle, with, speed, change, damage}
inline constexpr std::string_view kRunDown = "vehicle.rundown";  // {vehicle, npc, speed}
inline constexpr std::string_view kRight = "vehicle.right";      // {vehicle}: back on its wheels
// {vehicle}: its pose or motion stopped being numbers; put back where it last was whole
inline constexpr std::string_view kRestored = "vehicle.restored";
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
  float steerRate = 5;       // full locks a second the wheels turn: keys ease them round
  float coastBrake = 10;     // rolling resistance and engine braking with the throttle lifted
  float hardHitSpeed = 6;    // change of speed (m/s) in a crash beyond which the driver is hurt
  float damagePerSpeed = 8;  // hit points per m/s beyond it
  float runOverSpeed = 4;    // a character struck faster than this is hurt
  float runOverDamage = 12;  // hit points per m/s of the strike
  float rightAfter = 2;      // seconds on its side or roof before the car rights itself
  float useDelay = 0.5f;     // seconds after getting in before use gets out again
  float driverShare = 0.5f;  // share of a shot or blast on the car that reaches the driver
  bool occupied = false;     // someone drives it
  float speed = 0;           // forward speed, metres per second
  float steer = 0;           // the wheels' turn now, -1 (left lock) to 1 (right lock)
  // Objects drawn as the wheels (front left, front right, rear left, rear right), put every
  // frame where the wheels are, turned as they roll and steer; any of them may be missing.
  std::vector<engine::Ref<engine::Object>> wheelVisuals;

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
  // Back on its wheels where it lies, facing the way it faced.
  void Right();
  engine::Object* driver() const { return driver_.get(); }
  int wheelCount() const { return 4; }
  engine::WheelPose wheel(int index) const;

 private:
  bool attachWheels();
  void getIn(engine::Object& player);
  void setDriverControls(bool on);
  void seatDriver();
  void placeCamera();
  void placeWheelVisuals();
  void hurtDriver(float amount, engine::Transform* attacker);
  void strikeForDriver(const engine::Collision& collision);
  bool runDown(const engine::Collision& collision);
  void watchOverturn();
  bool keepWhole(engine::BodyId body);
  void weighCrash(const engine::Vec3& velocity);
  engine::PhysicsWorld& world();

  engine::Ref<engine::BoxCollider> chassis_;
  engine::Ref<engine::Object> driver_;
  engine::Ref<InputControl> input_;
  engine::Ref<engine::Object> camera_;
  engine::Vec3 cameraLocal_;
  engine::Quat cameraLocalRotation_;
  float boardedAt_ = -100;
  engine::Vec3 velocityBefore_;  // the chassis' velocity before this fixed step
  float overturnedSince_ = -1;   // when it went over; below 0 while upright
  // Where it last stood with a pose and motion that were numbers.
  engine::Vec3 wholeAt_;
  engine::Quat wholeRotation_;
  bool whole_ = false;
  // The crash being weighed: the velocity as it began, the most it has changed since, and when
  // the weighing ends (below 0: none).
  engine::Vec3 crashFrom_;
  float crashChange_ = 0;
  float crashEnds_ = -1;
  std::string crashWith_;
  float crashSpeed_ = 0;
};

}  // namespace kit
