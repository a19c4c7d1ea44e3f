#pragma once
// A horizontal layout group: lays its children out in a row with a spacing. Margins are kept as
// data; the carousel and the front-end read them.
#include "platform/engine/type_registry.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 0;
  Rect padding;  // left (x), top (y), right (width), bottom (height)
};

}  // namespace engine
