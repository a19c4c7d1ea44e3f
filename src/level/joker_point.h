#pragma once
// Ends the cut-scene when the walking character (tagged "jokers") reaches it: the first camera
// comes back and the character is removed.
#include "platform/engine/component.h"

namespace game {

class jokerpoint : public engine::Component {
 public:
  engine::Ref<engine::Object> car;           // scene data; nothing reads it
  engine::Ref<engine::Object> firstcamera;   // the camera in use before the cut-scene
  engine::Ref<engine::Object> camerachange;  // the cut-scene camera
  engine::Ref<engine::Object> firsttrigger;  // the trigger that started the cut-scene
  engine::Ref<engine::Object> joker;         // the walking character

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
