#pragma once
// The main camera's placement: first person at the eye, or third person behind the player at
// the zoom distance plus the player's extra distance. A camera kick (a turn of the camera's own
// rotation) eases back to straight ahead.
#include "platform/engine/component.h"
#include "platform/engine/widgets/camera.h"

namespace kit {

class CameraControl : public engine::Component {
 public:
  bool thirdPersonActive = false;
  float zoomDistance = 2.5f;              // distance behind the player in third person
  float currentDistance = 0;              // extra distance the player has zoomed out to
  engine::Ref<engine::Object> weaponObj;  // the object carrying the weapons
  float distanceSpeed = 6;                // share of the distance change per second
  float kickRecovery = 4;                 // share of a camera kick undone per second

  void start() override;
  void lateUpdate() override;

  // Distance from the view point to the camera.
  float viewDistance() const { return thirdPersonActive ? zoomDistance + currentDistance : 0; }

 private:
  engine::Vec3 basePosition_;  // the camera's place within its parent as the scene sets it
  float shownDistance_ = 0;
};

// The screen position in pixels of a world point seen by `cam` on a w × h screen: x to the right,
// y up, z the distance in front of the camera (negative: behind it).
engine::Vec3 worldToScreenPoint(const engine::Camera& cam, const engine::Vec3& world, int w, int h);

}  // namespace kit
