#pragma once
// The main camera's placement: first person at the eye, or third person behind the player at
// the zoom distance plus the player's extra distance. The eye sinks as the character under it
// crouches or goes prone. A camera kick (a turn of the camera's own
// rotation) eases back to straight ahead.
#include "platform/engine/component.h"
#include "platform/engine/widgets/camera.h"

namespace kit {

class CharacterMotor;

class CameraControl : public engine::Component {
 public:
  bool thirdPersonActive = false;
  float zoomDistance = 2.5f;              // distance behind the player in third person
  float currentDistance = 0;              // extra distance the player has zoomed out to
  engine::Ref<engine::Object> weaponObj;  // the object carrying the weapons
  float distanceSpeed = 6;                // share of the distance change per second
  float kickRecovery = 4;                 // share of a camera kick undone per second
  float crouchDrop = 0.6f;                // metres the eye sinks while crouched
  float proneDrop = 1.2f;                 // metres the eye sinks while prone
  float stanceSpeed = 10;                 // share of the eye-height change per second

  void start() override;
  void lateUpdate() override;

  // Distance from the view point to the camera.
  float viewDistance() const { return thirdPersonActive ? zoomDistance + currentDistance : 0; }

 private:
  engine::Vec3 basePosition_;  // the camera's place within its parent as the scene sets it
  float shownDistance_ = 0;
  float shownDrop_ = 0;
  engine::Ref<CharacterMotor> motor_;  // the character whose stance lowers the eye, if any
};

// The screen position in pixels of a world point seen by `cam` on a w × h screen: x to the right,
// y up, z the distance in front of the camera (negative: behind it).
engine::Vec3 worldToScreenPoint(const engine::Camera& cam, const engine::Vec3& world, int w, int h);

}  // namespace kit
