#pragma once
// Walking, sprinting, crouching, going prone and jumping on the engine's kinematic character
// body on the same object. Input comes from the InputControl on the same object each frame; the
// body moves in fixed steps, so it stands still while the time scale is 0.
#include <array>
#include <string>
#include <vector>

#include "platform/character_kit/player_link.h"
#include "platform/character_kit/surface.h"
#include "platform/engine/asset.h"
#include "platform/engine/collider.h"
#include "platform/engine/component.h"

namespace kit {

class InputControl;

class CharacterMotor : public engine::Component {
 public:
  static constexpr bool kMovesItsObject = true;
  float walkSpeed = 4;
  float sprintSpeed = 7;
  float crouchSpeed = 2;
  float proneSpeed = 1;
  float jumpSpeed = 5;
  float gravity = 20;
  float fallDamageSpeed = 15;    // landing faster than this (m/s) hurts
  float fallDamagePerSpeed = 5;  // hit points per m/s above it
  float speedMultiplier = 1;     // bullet time moves the player faster than the slowed world
  float inputX = 0;              // this frame's strafe input
  float inputY = 0;              // this frame's forward input
  bool allowRun = true;          // a setting: sprinting is allowed at all
  // Able to run at this moment: the sprint input held (and not cancelled), running allowed, not
  // crouched or prone. Set every frame; with forward input it is the sprint itself.
  bool canRun = false;
  bool sprintActive = false;
  float sprintStopTime = -10;  // game time at which the last sprint ended
  bool cancelSprint = false;   // ends the sprint; holds until the sprint input is let go
  bool crouched = false;
  bool prone = false;
  bool proneMove = false;      // prone and moving
  bool hideWeapon = false;     // the weapon is lowered (while sprinting)
  bool holdingObject = false;  // an object is being carried or dragged
  float playerHeightMod = 0;   // extra eye height of this character, metres
  bool holdingBreath = false;  // head under water
  bool drowning = false;       // out of breath under water
  float verticalSpeed = 0;
  // Footsteps by stance, taken in turn, one each `stepLength` metres walked (sprint steps are
  // longer by the speed ratio, crouched and prone ones shorter); the landing after a fall. On a
  // ground other than stone (kit::surfaceOf what is underfoot) the steps are that ground's:
  // `<stepFolder>/<ground>_walk1-3` and `_run1-3`, crouched ones the walking ones played softer.
  // An empty `stepFolder` keeps these lists on every ground.
  std::vector<engine::AudioClip> walkSteps{
      {"player/step_walk1"}, {"player/step_walk2"}, {"player/step_walk3"}};
  std::vector<engine::AudioClip> runSteps{
      {"player/step_run1"}, {"player/step_run2"}, {"player/step_run3"}};
  std::vector<engine::AudioClip> crouchSteps{
      {"player/step_crouch1"}, {"player/step_crouch2"}, {"player/step_crouch3"}};
  engine::AudioClip proneStep{"player/step_prone"};
  engine::AudioClip landSound{"player/land"};
  std::string stepFolder = "steps";
  float stepLength = 1.8f;   // metres between footsteps at walking speed
  float landSoundSpeed = 4;  // landing faster than this (m/s) is heard

  void start() override;
  void update() override;
  void fixedUpdate() override;

  // Metres per second for the current stance, with the speed multiplier.
  float currentSpeed() const;

 private:
  void readInput();
  void updateSprint(bool sprintHeld);
  void land(float impactSpeed);
  void followTransform();
  void stepSounds(float metres);
  SurfaceKind ground();

  engine::Ref<engine::CharacterBody> body_;
  engine::Ref<InputControl> input_;
  PlayerHandle player_;
  bool jumpRequested_ = false;
  float stepTravel_ = 0;  // metres since the last footstep
  std::size_t stepIndex_ = 0;
  // The ground's steps, named once: [ground][0 walk, 1 run][1-3].
  std::vector<std::array<std::array<engine::AudioClip, 3>, 2>> groundSteps_;
};

}  // namespace kit
