#pragma once
// The layout rectangle of a UI element: its size. Its position is the object's local position.
#include "platform/engine/type_registry.h"

namespace engine {

class RectTransform : public Component {
 public:
  float width = 100;
  float height = 100;

  Rect rect() const { return {-width * 0.5f, -height * 0.5f, width, height}; }
};

}  // namespace engine
