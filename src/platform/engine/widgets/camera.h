#pragma once
// A camera. The main camera is the first active object tagged "MainCamera" that has an enabled
// one. It is found once and kept until a camera is switched on or off or a tag changes, so
// asking for it every frame costs a check, no search.
#include "platform/engine/type_registry.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClip = 0.1f;
  float farClip = 1000;

  static Camera* main(const Engine& e);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
