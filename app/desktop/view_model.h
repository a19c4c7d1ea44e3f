#pragma once
// The weapon in hand as the player sees it: one of the weapon models (a pistol, a rifle, a
// knife, held in a hand with its sleeve) placed in camera space (x right, y up, z ahead),
// swaying with the walk, kicked back by a shot with its slide, its magazine dropped and
// replaced through a reload, lowered out of sight and raised again on a switch, with a flash at
// the muzzle just after a shot and spent cases thrown out to the right. No GL here.
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

enum class WeaponKind { Pistol, Rifle, Knife };

// The weapon's model file under content/resources.
const char* weaponModel(WeaponKind kind);

struct ViewModelInputs {
  WeaponKind kind = WeaponKind::Pistol;
  float time = 0;             // a running clock for the sway
  float speed = 0;            // the player's speed over the ground, m/s
  float sinceShot = 1e9f;     // seconds since the last shot or swing
  float reloadProgress = -1;  // 0..1 while reloading, else below 0
  float sinceDrawn = 1e9f;    // seconds since it came into the hand
  bool aiming = false;        // held up to the eye, centred
};

// How far each moving piece of the model is from where it rests, in the model's frame.
struct WeaponPieces {
  glm::vec3 slide{0};
  glm::vec3 magazine{0};
  glm::vec3 support{0};  // the other hand
  bool magazineShown = true;
};

struct ViewModelPose {
  glm::mat4 transform{1};  // the model into camera space
  WeaponPieces pieces;
  bool flash = false;            // draw the muzzle flash
  float flashSpin = 0;           // its turn, different from shot to shot
  glm::vec3 muzzle{0};           // camera-space point of the muzzle
  glm::vec3 ejection{0};         // where spent cases leave, camera space
  glm::vec3 ejectSide{1, 0, 0};  // which way they fly (camera space, unit)
};

// Seconds a weapon takes to come up into view once drawn.
constexpr float kRaiseTime = 0.35f;

ViewModelPose poseViewModel(const ViewModelInputs& in);

}  // namespace desktop
