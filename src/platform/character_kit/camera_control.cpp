/*
 * Eases the camera towards its place for the current view and stance. start() records the local
 * position the scene gave it, and lateUpdate() rebuilds the position from that base each frame, so
 * the offsets do not pile up. worldToScreenPoint() stands apart from the component and projects a
 * world point to pixels.
 */
#include "platform/character_kit/camera_control.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/character_motor.h"
#include "platform/character_kit/kit_math.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void CameraControl::start() {
  basePosition_ = transform().localPosition();
  motor_ = object().getComponentInParent<CharacterMotor>();
}

void CameraControl::lateUpdate() {
  const float dt = engine().deltaTime();
  // The share is capped at 1 so that a long frame lands on the target instead of overshooting: at
  // distanceSpeed 6, a 0.25 s frame would give 1.5.
  shownDistance_ = lerp(shownDistance_, viewDistance(), std::min(1.0f, distanceSpeed * dt));
  const CharacterMotor* m = motor_.get();
  const float drop = !m ? 0 : m->prone ? proneDrop : m->crouched ? crouchDrop : 0;
  shownDrop_ = lerp(shownDrop_, drop, std::min(1.0f, stanceSpeed * dt));
  transform().setLocalPosition(basePosition_ + engine::Vec3{0, -shownDrop_, -shownDistance_});
  transform().setLocalRotation(
      slerp(transform().localRotation(), {}, std::min(1.0f, kickRecovery * dt)));
}

// With a 90 degree field of view f is 1; on a 200 x 100 screen a point at local (10, 0, 10) gets
// nx = 10 / (2 * 10) = 0.5, so x = 150 and y = 50.
engine::Vec3 worldToScreenPoint(const engine::Camera& cam, const engine::Vec3& world, int w,
                                int h) {
  const engine::Transform& t = cam.transform();
  engine::Vec3 local = t.rotation().inverse() * (world - t.position());
  float f = 1.0f / std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  // Keeps the divisions finite for a point level with the camera. The z returned is the untouched
  // local.z, whose sign callers need, since points behind also get an x and y.
  float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
  float nx = local.x * f / (aspect * z);
  float ny = local.y * f / z;
  return {(nx + 1) * 0.5f * static_cast<float>(w), (ny + 1) * 0.5f * static_cast<float>(h),
          local.z};
}

void registerCameraControl(engine::TypeRegistry& registry) {
  registry.add<CameraControl>("CameraControl", [](auto& t) {
    t.field("thirdPersonActive", &CameraControl::thirdPersonActive);
    t.field("zoomDistance", &CameraControl::zoomDistance,
            "metres behind the player in third person");
    t.field("currentDistance", &CameraControl::currentDistance, "extra metres zoomed out");
    t.field("weaponObj", &CameraControl::weaponObj, "object carrying the weapon inventory");
    t.field("distanceSpeed", &CameraControl::distanceSpeed,
            "share of the distance change per second");
    t.field("kickRecovery", &CameraControl::kickRecovery,
            "share of a camera kick undone per second");
    t.field("crouchDrop", &CameraControl::crouchDrop, "metres the eye sinks while crouched");
    t.field("proneDrop", &CameraControl::proneDrop, "metres the eye sinks while prone");
    t.field("stanceSpeed", &CameraControl::stanceSpeed,
            "share of the eye-height change per second");
  });
}

}  // namespace kit
