#include "view_model.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace desktop {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFlashTime = 0.06f;

glm::mat4 box(const glm::mat4& m, glm::vec3 at, glm::vec3 size) {
  return glm::scale(glm::translate(m, at), size);
}

}  // namespace

ViewModelPose poseViewModel(const ViewModelInputs& in) {
  ViewModelPose out;
  // Sway grows with speed up to a sprint; a small breath is always there.
  const float pace = std::clamp(in.speed / 7.0f, 0.0f, 1.0f);
  const float stride = in.time * 2 * kPi * (1.2f + pace);
  const float bobX = 0.012f * pace * std::sin(stride) + 0.002f * std::sin(in.time * 1.3f);
  const float bobY = 0.010f * pace * std::abs(std::cos(stride)) + 0.002f * std::sin(in.time * 2.1f);
  // Recoil: a kick back and up that settles over a fifth of a second.
  const float kick = in.sinceShot < 0.2f ? 1 - in.sinceShot / 0.2f : 0.0f;
  const float recoilBack = (in.kind == WeaponKind::Knife ? -0.12f : 0.05f) * kick;
  const float recoilUp = (in.kind == WeaponKind::Knife ? -0.6f : 0.25f) * kick;
  // Reload: the weapon dips and tilts, then comes back.
  const float dip =
      in.reloadProgress >= 0 ? std::sin(std::clamp(in.reloadProgress, 0.0f, 1.0f) * kPi) : 0.0f;

  glm::vec3 rest = in.aiming ? glm::vec3(0, -0.075f, 0.3f) : glm::vec3(0.12f, -0.12f, 0.34f);
  glm::mat4 m =
      glm::translate(glm::mat4(1), rest + glm::vec3(bobX, bobY - 0.12f * dip, -recoilBack));
  // Turned a little in, towards the crosshair, at the hip.
  if (!in.aiming) m = glm::rotate(m, -0.12f, {0, 1, 0});
  m = glm::rotate(m, recoilUp - 0.6f * dip, {1, 0, 0});
  m = glm::rotate(m, 0.5f * dip, {0, 0, 1});

  const glm::vec4 metal{0.30f, 0.31f, 0.34f, 1}, dark{0.13f, 0.13f, 0.14f, 1};
  const glm::vec4 wood{0.42f, 0.27f, 0.15f, 1}, skin{0.80f, 0.63f, 0.50f, 1};
  const glm::vec4 sleeve{0.28f, 0.33f, 0.22f, 1}, steel{0.70f, 0.72f, 0.75f, 1};
  auto add = [&](glm::vec3 at, glm::vec3 size, glm::vec4 c) {
    out.parts.push_back({box(m, at, size), c});
  };
  switch (in.kind) {
    case WeaponKind::Pistol:
      add({0, 0.02f, 0.05f}, {0.035f, 0.04f, 0.2f}, metal);        // slide
      add({0, -0.045f, -0.02f}, {0.032f, 0.1f, 0.05f}, dark);      // grip
      add({0, -0.005f, 0.02f}, {0.03f, 0.02f, 0.06f}, dark);       // trigger guard
      add({0, -0.07f, -0.06f}, {0.07f, 0.07f, 0.12f}, skin);       // hand
      add({0.02f, -0.09f, -0.2f}, {0.08f, 0.08f, 0.22f}, sleeve);  // forearm
      out.muzzle = glm::vec3(m * glm::vec4(0, 0.02f, 0.16f, 1));
      break;
    case WeaponKind::Rifle:
      add({0, 0.0f, 0.12f}, {0.04f, 0.05f, 0.5f}, metal);  // receiver and barrel
      add({0, 0.0f, 0.42f}, {0.02f, 0.02f, 0.14f}, dark);
      add({0, -0.02f, -0.2f}, {0.04f, 0.07f, 0.18f}, wood);  // stock
      add({0, -0.06f, 0.06f}, {0.03f, 0.08f, 0.04f}, dark);  // magazine
      add({0, -0.05f, -0.06f}, {0.07f, 0.07f, 0.1f}, skin);
      add({-0.06f, -0.05f, 0.2f}, {0.07f, 0.06f, 0.09f}, skin);  // supporting hand
      add({0.02f, -0.08f, -0.22f}, {0.08f, 0.08f, 0.22f}, sleeve);
      out.muzzle = glm::vec3(m * glm::vec4(0, 0.0f, 0.5f, 1));
      break;
    case WeaponKind::Knife:
      add({0, 0.0f, 0.1f}, {0.01f, 0.03f, 0.16f}, steel);     // blade
      add({0, -0.01f, 0.0f}, {0.025f, 0.035f, 0.09f}, dark);  // handle
      add({0, -0.03f, -0.04f}, {0.07f, 0.07f, 0.1f}, skin);
      add({0.02f, -0.06f, -0.18f}, {0.08f, 0.08f, 0.22f}, sleeve);
      out.muzzle = glm::vec3(m * glm::vec4(0, 0, 0.18f, 1));
      break;
  }
  out.flash = in.kind != WeaponKind::Knife && in.sinceShot < kFlashTime;
  return out;
}

}  // namespace desktop
