#pragma once
// A camera. The main camera is the first active object tagged "MainCamera" that has one.
#include "platform/engine/type_registry.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClip = 0.1f;
  float farClip = 1000;

  static Camera* main(const Engine& e);
};

}  // namespace engine
