#pragma once
// Starts the first checkpoint's cut-scene: the view switches to the cut-scene camera and the
// character starts walking to its point.
#include "platform/engine/component.h"

namespace game {

class firstcheckpoint : public engine::Component {
 public:
  engine::Ref<engine::Object> car;           // scene data; nothing reads it
  engine::Ref<engine::Object> firstcamera;   // the camera in use before the cut-scene
  engine::Ref<engine::Object> camerachange;  // the cut-scene camera
  engine::Ref<engine::Object> joker;         // the walking character

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
