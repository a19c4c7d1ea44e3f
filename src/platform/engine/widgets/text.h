#pragma once
// A UI text label.
#include <string>

#include "platform/engine/type_registry.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 14;
  // HUD texts only: the text's point is its position plus `screenAnchor` (shares of the window,
  // x right, y up) plus `pixelOffset` (reference pixels, y up), so a display created at the
  // origin still lands where its template puts it.
  Vec2 screenAnchor;
  Vec2 pixelOffset;
};

}  // namespace engine
