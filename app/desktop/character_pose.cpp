/*
 * Chooses what a character is doing and builds its body as a list of coloured boxes for that
 * moment. stateFrom() picks the state; posedHumanoid() first turns state and time into a few
 * numbers such as swing, lean and fall, then hangs the parts on a chain of joints from root to
 * hips to torso to neck. A change to a joint moves all that hangs from it. Nothing is remembered
 * between calls, so the caller has to supply the time since the state began.
 */
#include "character_pose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace desktop {
namespace {

constexpr float kPi = 3.14159265f;

// A limb hanging from a joint: the unit box is moved so its top sits at the joint, then swung
// about x by `swing` radians.
glm::mat4 limb(const glm::mat4& parent, glm::vec3 joint, float swing, glm::vec3 size) {
  // Matrices apply to the box from the last to the first: scale, drop by half the height, swing,
  // move to the joint. With the drop after the swing, the limb would turn about its middle.
  glm::mat4 m = glm::translate(parent, joint);
  m = glm::rotate(m, swing, {1, 0, 0});
  m = glm::translate(m, {0, -size.y / 2, 0});
  return glm::scale(m, size);
}

}  // namespace

const char* stateName(CharacterState s) {
  switch (s) {
    case CharacterState::Idle:
      return "idle";
    case CharacterState::Walk:
      return "walk";
    case CharacterState::Run:
      return "run";
    case CharacterState::Shoot:
      return "shoot";
    case CharacterState::Hit:
      return "hit";
    case CharacterState::Die:
      return "die";
  }
  return "idle";
}

// The order is the priority: a character hit 0.2 s ago that fired 0.1 s ago shows the hit. The
// 0.35 s and 0.4 s match the lengths of the flinch and of one recoil in posedHumanoid().
CharacterState stateFrom(const StateInputs& in) {
  if (in.dead) return CharacterState::Die;
  if (in.sinceHurt < 0.35f) return CharacterState::Hit;
  if (in.sinceShot < 0.4f) return CharacterState::Shoot;
  // The floor of 0.5 keeps a run speed of zero from turning the slightest movement into a run, and
  // leaves walking the range from 0.3 to 0.5.
  if (in.speed > std::max(in.runSpeed, 0.5f)) return CharacterState::Run;
  if (in.speed > 0.3f) return CharacterState::Walk;
  return CharacterState::Idle;
}

std::vector<BodyPart> posedHumanoid(CharacterState state, float t, float height,
                                    const HumanoidColors& c) {
  const float k = height / 1.8f;  // parts are laid out for 1.8 m and scaled
  float legSwing = 0, armSwing = 0, bob = 0, lean = 0, fall = 0, aim = 0, flinch = 0;
  switch (state) {
    case CharacterState::Idle:
      bob = 0.01f * std::sin(t * 2);
      break;
    case CharacterState::Walk:
      // 1.6 full swings a second. The arms take the opposite sign, so each moves against the leg
      // on its side. The absolute value makes the body rise twice a cycle, once for each step.
      legSwing = 0.45f * std::sin(t * 2 * kPi * 1.6f);
      armSwing = -0.35f * std::sin(t * 2 * kPi * 1.6f);
      bob = 0.025f * std::abs(std::sin(t * 2 * kPi * 1.6f));
      break;
    case CharacterState::Run:
      legSwing = 0.8f * std::sin(t * 2 * kPi * 2.4f);
      armSwing = -0.7f * std::sin(t * 2 * kPi * 2.4f);
      bob = 0.05f * std::abs(std::sin(t * 2 * kPi * 2.4f));
      lean = 0.18f;
      break;
    case CharacterState::Shoot:
      aim = 1;
      // A kick backwards that fades over the first 0.1 s of every 0.4 s: -0.06 at the start, -0.03
      // after 0.05 s, then 0 until the next shot.
      lean = -0.06f * std::max(0.0f, 1 - std::fmod(t, 0.4f) / 0.1f);
      break;
    case CharacterState::Hit:
      // Half a sine wave: strongest at 0.175 s and back to upright at 0.35 s, where the cap on the
      // time holds it.
      flinch = std::sin(std::min(t / 0.35f, 1.0f) * kPi);
      lean = -0.35f * flinch;
      break;
    case CharacterState::Die:
      fall = std::clamp(t / 0.8f, 0.0f, 1.0f);
      // Halfway through, at 0.4 s, the fall is already 1 - 0.5 * 0.5 = 0.75 done.
      fall = 1 - (1 - fall) * (1 - fall);  // quick at first, settling
      break;
  }
  // The whole body tips backwards about the heels when it dies.
  glm::mat4 root = glm::scale(glm::mat4(1), glm::vec3(k));
  root = glm::translate(root, {0, bob, -0.15f * fall});
  // A full fall is 98 percent of a quarter turn, about 88 degrees. The small shifts before and
  // after it move the body back and off the pivot.
  root = glm::rotate(root, -fall * kPi / 2 * 0.98f, {1, 0, 0});
  root = glm::translate(root, {0, 0.1f * fall, 0});
  const glm::mat4 hips = glm::translate(root, {0, 0.95f, 0});
  // Only the torso leans. The legs hang from the hips, so they stay under the body when it recoils
  // or flinches.
  const glm::mat4 torso = glm::rotate(hips, lean, {1, 0, 0});

  std::vector<BodyPart> parts;
  auto add = [&](const glm::mat4& m, glm::vec4 col) { parts.push_back({m, col}); };
  // Legs and boots.
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    const float swing = legSwing * s;
    add(limb(hips, {0.1f * s, 0, 0}, swing, {0.15f, 0.82f, 0.17f}), c.trousers);
    // The boot repeats the leg's joint and swing, so it stays at the end of the leg. Standing, its
    // sole is at 0.95 - 0.88 - 0.06 = 0.01 m.
    glm::mat4 foot = glm::translate(hips, {0.1f * s, 0, 0});
    foot = glm::rotate(foot, swing, {1, 0, 0});
    add(glm::scale(glm::translate(foot, {0, -0.88f, 0.04f}), {0.16f, 0.12f, 0.27f}), c.boots);
  }
  // Torso, belt, head, helmet.
  add(glm::scale(glm::translate(torso, {0, 0.3f, 0}), {0.42f, 0.58f, 0.24f}), c.shirt);
  add(glm::scale(glm::translate(torso, {0, 0.02f, 0}), {0.44f, 0.07f, 0.26f}), c.boots);
  // The head tips back further than the torso in a flinch, as this turn adds to the lean.
  const glm::mat4 neck =
      glm::rotate(glm::translate(torso, {0, 0.62f, 0}), -flinch * 0.4f, {1, 0, 0});
  add(glm::scale(glm::translate(neck, {0, 0.13f, 0}), {0.22f, 0.25f, 0.23f}), c.skin);
  if (c.wearsHelmet) {
    add(glm::scale(glm::translate(neck, {0, 0.26f, 0}), {0.27f, 0.1f, 0.29f}), c.helmet);
  }
  // A dark band where eyes would be, so one can tell where it faces.
  add(glm::scale(glm::translate(neck, {0, 0.17f, 0.115f}), {0.16f, 0.035f, 0.01f}),
      {0.08f, 0.07f, 0.06f, 1});
  // Arms: swinging at the sides, or raised to hold the rifle forward when aiming.
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    const float raise = aim > 0 || c.carriesRifle ? (aim > 0 ? 1.45f : 0.6f) : 0.0f;
    // A negative swing lifts the arm forwards. With a rifle both arms hold still at 1.45 rad when
    // aiming, about 83 degrees, or 0.6 rad otherwise, and the walking swing is left out.
    const float swing = c.carriesRifle ? -raise : armSwing * s;
    add(limb(torso, {0.27f * s, 0.56f, 0}, swing - flinch * 0.8f, {0.12f, 0.6f, 0.13f}), c.shirt);
  }
  if (c.carriesRifle) {
    // Level when aiming; otherwise the muzzle points down by 0.5 rad, about 29 degrees.
    const float raise = aim > 0 ? 0.0f : 0.5f;
    glm::mat4 gun = glm::translate(torso, {0.05f, 0.42f, 0.38f});
    gun = glm::rotate(gun, raise, {1, 0, 0});
    add(glm::scale(gun, {0.06f, 0.09f, 0.7f}), {0.1f, 0.1f, 0.1f, 1});
  }
  return parts;
}

}  // namespace desktop
