#include "view_model.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace desktop {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFlashTime = 0.06f;

float smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

const char* weaponModel(WeaponKind kind) {
  switch (kind) {
    case WeaponKind::Rifle:
      return "models/rifle.gltf";
    case WeaponKind::Knife:
      return "models/knife.gltf";
    case WeaponKind::Pistol:
      break;
  }
  return "models/pistol.gltf";
}

ViewModelPose poseViewModel(const ViewModelInputs& in) {
  ViewModelPose out;
  const bool knife = in.kind == WeaponKind::Knife;
  const bool rifle = in.kind == WeaponKind::Rifle;
  // Sway grows with speed up to a sprint; a small breath is always there.
  const float pace = std::clamp(in.speed / 7.0f, 0.0f, 1.0f);
  const float stride = in.time * 2 * kPi * (1.2f + pace);
  const float bobX = 0.012f * pace * std::sin(stride) + 0.002f * std::sin(in.time * 1.3f);
  const float bobY = 0.010f * pace * std::abs(std::cos(stride)) + 0.002f * std::sin(in.time * 2.1f);
  // Recoil: a kick back and up that settles over a fifth of a second (a knife swings instead).
  const float kick = in.sinceShot < 0.2f ? 1 - in.sinceShot / 0.2f : 0.0f;
  const float snap = kick * kick;
  const float recoilBack = (knife ? -0.14f : rifle ? 0.035f : 0.05f) * snap;
  const float recoilUp = (knife ? -0.7f : rifle ? 0.12f : 0.3f) * snap;
  const float swingSide = knife ? 0.5f * std::sin(kick * kPi) : 0.0f;
  // Reload: the weapon tips to show its side, then comes back.
  const float r = in.reloadProgress >= 0 ? std::clamp(in.reloadProgress, 0.0f, 1.0f) : -1.0f;
  const float tip = r >= 0 ? smooth(0, 0.15f, r) * (1 - smooth(0.8f, 1, r)) : 0.0f;
  // Drawn: up from below the view.
  const float lowered = 1 - smooth(0, kRaiseTime, in.sinceDrawn);

  // A knife is held lower and further off, its blade up into the view.
  const glm::vec3 rest = in.aiming ? glm::vec3(0, rifle ? -0.083f : -0.075f, 0.3f)
                         : knife   ? glm::vec3(0.17f, -0.16f, 0.42f)
                                   : glm::vec3(rifle ? 0.11f : 0.12f, -0.12f, rifle ? 0.3f : 0.34f);
  glm::mat4 m = glm::translate(
      glm::mat4(1), rest + glm::vec3(bobX, bobY - 0.05f * tip - 0.3f * lowered, -recoilBack));
  // Turned a little in, towards the crosshair, at the hip.
  if (!in.aiming) m = glm::rotate(m, -0.1f, {0, 1, 0});
  if (knife) m = glm::rotate(m, -0.35f, {1, 0, 0});
  m = glm::rotate(m, recoilUp - 0.25f * tip - 1.2f * lowered, {1, 0, 0});
  m = glm::rotate(m, 0.4f * tip + swingSide, {0, 0, 1});
  out.transform = m;

  // The slide runs back with the shot; a rifle's charging handle is worked at a reload's end.
  if (!knife) {
    const float slide = in.sinceShot < 0.08f ? std::sin(in.sinceShot / 0.08f * kPi) : 0.0f;
    out.pieces.slide = {0, 0, -(rifle ? 0.015f : 0.03f) * slide};
    if (r >= 0 && rifle)
      out.pieces.slide.z -= 0.05f * smooth(0.78f, 0.85f, r) * (1 - smooth(0.85f, 0.95f, r));
  }
  // The magazine: out and away, then a fresh one up from below and home.
  if (r >= 0 && !knife) {
    const float out1 = smooth(0.1f, 0.3f, r);
    const float in1 = smooth(0.45f, 0.7f, r);
    if (r < 0.4f) {
      out.pieces.magazine = {0, -0.25f * out1, 0.02f * out1};
      out.pieces.magazineShown = out1 < 0.98f;
    } else {
      out.pieces.magazine = {0, -0.2f * (1 - in1), 0.02f * (1 - in1)};
    }
    // The other hand goes down for the fresh magazine, brings it in and goes back.
    if (rifle) {
      const float w = smooth(0.15f, 0.3f, r) * (1 - smooth(0.7f, 0.85f, r));
      const glm::vec3 onMagazine = glm::vec3(0, -0.03f, -0.15f) +
                                   (r < 0.4f ? glm::vec3(0, -0.2f, 0.02f) : out.pieces.magazine);
      out.pieces.support = onMagazine * w;
    }
  }

  const auto at = [&m](glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1)); };
  out.muzzle = knife ? at({0, 0, 0.18f}) : rifle ? at({0, 0.025f, 0.56f}) : at({0, 0.03f, 0.15f});
  out.ejection = rifle ? at({0.02f, 0.03f, 0.06f}) : at({0.015f, 0.035f, 0.03f});
  out.ejectSide = glm::normalize(glm::vec3(m * glm::vec4(1, 0.6f, -0.2f, 0)));
  out.flash = !knife && in.sinceShot < kFlashTime;
  out.flashSpin = std::fmod(in.time * 37.0f, 2 * kPi);
  return out;
}

}  // namespace desktop
