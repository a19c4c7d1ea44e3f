#pragma once
// The weapon in hand as the player sees it: a small model in camera space (x right, y up,
// z ahead), swaying with the walk, kicked back by a shot, dipped while reloading, with a flash
// at the muzzle just after a shot. No GL here.
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

struct BodyPart {
  glm::mat4 transform;  // the unit box to the part
  glm::vec4 color;
};

enum class WeaponKind { Pistol, Rifle, Knife };

struct ViewModelInputs {
  WeaponKind kind = WeaponKind::Pistol;
  float time = 0;             // a running clock for the sway
  float speed = 0;            // the player's speed over the ground, m/s
  float sinceShot = 1e9f;     // seconds since the last shot or swing
  float reloadProgress = -1;  // 0..1 while reloading, else below 0
  bool aiming = false;        // held up to the eye, centred
};

struct ViewModelPose {
  std::vector<BodyPart> parts;  // in camera space
  bool flash = false;           // draw the muzzle flash
  glm::vec3 muzzle{0};          // camera-space point of the muzzle
};

ViewModelPose poseViewModel(const ViewModelInputs& in);

}  // namespace desktop
