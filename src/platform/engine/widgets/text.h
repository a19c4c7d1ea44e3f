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
};

}  // namespace engine
