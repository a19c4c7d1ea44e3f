/*
 * Moves the player's body from input and gives it footsteps, landings and fall damage. update()
 * reads the controls every frame into axes, stance and a pending jump; fixedUpdate() consumes
 * them, adds gravity, moves the physics body, and then settles landing and steps from whether it
 * is grounded. The stance flags and sprintActive link the two halves, since currentSpeed() and
 * stepSounds() choose by them. start() has to run first, because it finds the body, input and
 * player the rest relies on.
 */
#include "platform/character_kit/character_motor.h"

#include <cmath>

#include "platform/character_kit/input_control.h"
#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/surface.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/audio_source.h"

namespace kit {
namespace {

// The grounds with steps of their own; stone's are the stance lists.
constexpr std::array<SurfaceKind, 4> kGrounds = {SurfaceKind::Metal, SurfaceKind::Wood,
                                                 SurfaceKind::Sand, SurfaceKind::Grass};

}  // namespace

void CharacterMotor::start() {
  body_ = getComponent<engine::CharacterBody>();
  input_ = getComponent<InputControl>();
  player_.find(engine());
  groundSteps_.clear();
  if (stepFolder.empty()) return;
  // Sets are added in the order of kGrounds, and stepSounds() indexes both with the same number.
  // For a ground named "wood" the clips would be wood_walk1 to wood_walk3, then wood_run1 to
  // wood_run3.
  for (SurfaceKind k : kGrounds) {
    auto& set = groundSteps_.emplace_back();
    for (int run = 0; run < 2; ++run)
      for (int i = 0; i < 3; ++i)
        set[static_cast<std::size_t>(run)][static_cast<std::size_t>(i)] =
            engine::AudioClip{stepFolder + "/" + std::string(surfaceName(k)) +
                              (run ? "_run" : "_walk") + std::to_string(i + 1)};
  }
}

// What is underfoot: a short ray down from the body's middle, past the body itself.
SurfaceKind CharacterMotor::ground() {
  // A body 1.8 high gives a ray of 2.3 m; starting 0.2 above the object's position, it reaches 2.1
  // below it.
  const float reach = (body_ ? body_->height : 1.8f) + 0.5f;
  engine::Vec3 from = transform().position() + engine::Vec3{0, 0.2f, 0};
  float left = reach;
  for (int i = 0; i < 3 && left > 0; ++i) {
    auto hit = engine().physicsBridge().raycast(from, {0, -1, 0}, left, ~(1u << 5));  // not UI
    if (!hit) break;
    engine::Object* o = hit->object();
    if (o && !o->isDescendantOf(&object())) return surfaceOf(o);
    // The hit was the character's own or had no object, so the ray goes on from 1 cm below it, as
    // starting on the same surface could hit it again. The length used up is taken off, and three
    // tries bound the search.
    from = hit->point + engine::Vec3{0, -0.01f, 0};
    left -= hit->distance + 0.01f;
  }
  return SurfaceKind::Stone;
}

float CharacterMotor::currentSpeed() const {
  // Prone wins over crouched and crouched over sprinting, so a stance sets the pace whatever the
  // sprint flag says.
  float base = prone ? proneSpeed : crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
  return base * speedMultiplier;
}

void CharacterMotor::update() {
  bool acting = player_ && player_->isAlive() && !player_->isRestarting() && input_;
  // Without a living player in control the axes are zeroed, or the last input would keep the body
  // walking. The sprint is ended through updateSprint() so that its stop time is recorded and the
  // weapon shown again.
  if (!acting) {
    inputX = inputY = 0;
    updateSprint(false);
    return;
  }
  readInput();
}

void CharacterMotor::readInput() {
  inputX = input_->moveAxisX();
  inputY = input_->moveAxisY();
  // Crouched and prone exclude each other: each button toggles its own stance and clears the
  // other.
  if (input_->pressed(Button::Crouch)) {
    crouched = !crouched;
    prone = false;
  }
  if (input_->pressed(Button::Prone)) {
    prone = !prone;
    crouched = false;
  }
  if (input_->pressed(Button::Jump) && body_ && body_->grounded() && !prone) {
    // Only noted here; the next fixed step performs the jump and clears the flag, so one press
    // gives one jump however frames and fixed steps fall.
    jumpRequested_ = true;
    crouched = false;
    if (auto* src = getComponent<engine::AudioSource>(); src && player_->jumpSound())
      src->playOneShot(player_->jumpSound());
  }
  proneMove = prone && (inputX != 0 || inputY != 0);
  updateSprint(input_->held(Button::Sprint));
}

void CharacterMotor::updateSprint(bool sprintHeld) {
  // A cancelled sprint stays cancelled while the button is held; letting go allows the next one.
  if (!sprintHeld) cancelSprint = false;
  canRun = sprintHeld && !cancelSprint && allowRun && !crouched && !prone;
  bool want = canRun && inputY > 0;
  // Runs only on the frame a sprint begins, while sprintActive still holds the previous value. The
  // stop time below depends on that too, so the flag must be assigned after both.
  if (want && !sprintActive && player_ && player_->isZoomed()) player_->cancelZoom();
  if (sprintActive && !want) sprintStopTime = engine().now();
  sprintActive = want;
  hideWeapon = sprintActive;
}

// The body's place belongs to the physics world; when something else moved the transform (a
// teleport, the world recentring) the body must follow before it moves on from there.
void CharacterMotor::followTransform() {
  // Needs body_, which fixedUpdate() has checked. Once the body exists, a difference in position
  // triggers the move, and the rotation is carried along with it.
  if (!body_->hasBody()) return;
  engine::PhysicsWorld& world = engine().physics();
  if (!(world.position(body_->body()) == transform().position()))
    world.setPose(body_->body(), transform().position(), transform().rotation());
}

void CharacterMotor::fixedUpdate() {
  if (!body_) return;
  followTransform();
  const float dt = engine().deltaTime();
  engine::Vec3 forward = transform().forward();
  engine::Vec3 right = transform().right();
  // Flattened before being normalized, so looking up or down does not slow the walk.
  forward.y = right.y = 0;
  engine::Vec3 wish = right.normalized() * inputX + forward.normalized() * inputY;
  // Forward and sideways together would be 1.41 times as fast; shorter input, such as a
  // half-tilted stick, keeps its length.
  if (wish.length() > 1) wish = wish.normalized();
  if (jumpRequested_) {
    verticalSpeed = jumpSpeed;
    jumpRequested_ = false;
  }
  verticalSpeed -= gravity * dt;
  float falling = -verticalSpeed;
  body_->move(wish * (currentSpeed() * dt) + engine::Vec3{0, verticalSpeed * dt, 0});
  // Gravity makes the speed negative on standing steps too, so land() runs on each of them and
  // keeps the fall speed from building up. The sign test spares a jump whose first step still
  // counts as grounded.
  if (body_->grounded() && verticalSpeed < 0) land(falling);
  if (body_->grounded()) stepSounds(wish.length() * currentSpeed() * dt);
}

void CharacterMotor::stepSounds(float metres) {
  if (metres <= 0) {
    stepTravel_ = 0;  // the first step after standing comes a full stride on
    return;
  }
  const bool running = sprintActive && !crouched && !prone;
  // Strides lengthen with sprint speed, but less than in proportion: with stepLength 1, walkSpeed
  // 4 and sprintSpeed 8 a running stride is 1 * 8 / 4 * 0.6 = 1.2 m. The floor of 0.1 prevents a
  // division by zero.
  const float stride = running    ? stepLength * sprintSpeed / std::max(walkSpeed, 0.1f) * 0.6f
                       : prone    ? stepLength * 0.6f
                       : crouched ? stepLength * 0.7f
                                  : stepLength;
  stepTravel_ += metres;
  if (stepTravel_ < stride) return;
  stepTravel_ = 0;
  if (prone) {
    playSound(*this, proneStep);
    return;
  }
  // With no ground sets loaded the ray is skipped, and Stone keeps the loop below from indexing
  // the empty list. Grounds outside kGrounds fall through to the stance lists.
  const SurfaceKind underfoot = groundSteps_.empty() ? SurfaceKind::Stone : ground();
  for (std::size_t g = 0; g < kGrounds.size(); ++g) {
    if (kGrounds[g] != underfoot || underfoot == SurfaceKind::Stone) continue;
    playSound(*this, groundSteps_[g][running ? 1 : 0][stepIndex_++ % 3], crouched ? 0.5f : 1.0f);
    return;
  }
  const auto& clips = running ? runSteps : crouched ? crouchSteps : walkSteps;
  if (clips.empty()) return;
  playSound(*this, clips[stepIndex_++ % clips.size()]);
}

// Both limits are compared with the downward speed of this step. With fallDamageSpeed 10 and
// fallDamagePerSpeed 5, landing at 14 m/s costs (14 - 10) * 5 = 20 hit points.
void CharacterMotor::land(float impactSpeed) {
  verticalSpeed = 0;
  if (impactSpeed > landSoundSpeed) playSound(*this, landSound);
  if (impactSpeed > fallDamageSpeed && player_)
    player_->takeDamage((impactSpeed - fallDamageSpeed) * fallDamagePerSpeed, nullptr, false);
}

// Some of these fields are results rather than settings: update() rewrites inputX, inputY, canRun,
// sprintActive and hideWeapon, so a value set from outside lasts until the next frame. stepFolder
// is read in start() only.
void registerCharacterMotor(engine::TypeRegistry& registry) {
  registry.add<CharacterMotor>("CharacterMotor", [](auto& t) {
    t.field("walkSpeed", &CharacterMotor::walkSpeed, "metres per second");
    t.field("sprintSpeed", &CharacterMotor::sprintSpeed, "metres per second");
    t.field("crouchSpeed", &CharacterMotor::crouchSpeed, "metres per second");
    t.field("proneSpeed", &CharacterMotor::proneSpeed, "metres per second");
    t.field("jumpSpeed", &CharacterMotor::jumpSpeed, "upward speed of a jump, m/s");
    t.field("gravity", &CharacterMotor::gravity, "m/s^2");
    t.field("fallDamageSpeed", &CharacterMotor::fallDamageSpeed,
            "landing speed that starts to hurt");
    t.field("fallDamagePerSpeed", &CharacterMotor::fallDamagePerSpeed,
            "hit points per m/s above it");
    t.field("speedMultiplier", &CharacterMotor::speedMultiplier, "set by bullet time");
    t.field("inputX", &CharacterMotor::inputX);
    t.field("inputY", &CharacterMotor::inputY);
    t.field("allowRun", &CharacterMotor::allowRun, "sprinting is allowed");
    t.field("canRun", &CharacterMotor::canRun, "able to run at this moment (set every frame)");
    t.field("sprintActive", &CharacterMotor::sprintActive);
    t.field("sprintStopTime", &CharacterMotor::sprintStopTime, "game time the last sprint ended");
    t.field("cancelSprint", &CharacterMotor::cancelSprint);
    t.field("crouched", &CharacterMotor::crouched);
    t.field("prone", &CharacterMotor::prone);
    t.field("proneMove", &CharacterMotor::proneMove);
    t.field("hideWeapon", &CharacterMotor::hideWeapon);
    t.field("holdingObject", &CharacterMotor::holdingObject);
    t.field("playerHeightMod", &CharacterMotor::playerHeightMod, "metres added to the use reach");
    t.field("holdingBreath", &CharacterMotor::holdingBreath);
    t.field("drowning", &CharacterMotor::drowning);
    t.field("verticalSpeed", &CharacterMotor::verticalSpeed);
    t.field("walkSteps", &CharacterMotor::walkSteps, "footsteps walking, in turn");
    t.field("runSteps", &CharacterMotor::runSteps, "footsteps sprinting");
    t.field("crouchSteps", &CharacterMotor::crouchSteps, "footsteps crouched");
    t.field("proneStep", &CharacterMotor::proneStep, "crawling");
    t.field("landSound", &CharacterMotor::landSound, "landing after a fall");
    t.field("stepLength", &CharacterMotor::stepLength, "metres between footsteps walking");
    t.field("stepFolder", &CharacterMotor::stepFolder,
            "folder of the grounds' footsteps (<ground>_walk1-3, _run1-3); empty: none");
    t.field("landSoundSpeed", &CharacterMotor::landSoundSpeed, "landing speed (m/s) that is heard");
  });
}

}  // namespace kit
