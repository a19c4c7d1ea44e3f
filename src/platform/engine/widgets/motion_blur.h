#pragma once
// The camera's motion-blur image effect: on while enabled, with a blur amount.
#include "platform/engine/type_registry.h"

namespace engine {

class MotionBlur : public Component {
 public:
  float blurAmount = 0;
};

}  // namespace engine
