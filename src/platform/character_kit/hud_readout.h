#pragma once
// A HUD text that shows one number: its displayed value, its own text colour, and the text
// element it writes to, whose colour (the text material's colour) owners may change.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/widgets/text.h"

namespace kit {

class HudReadout : public engine::Component {
 public:
  float value = 0;
  engine::Color textColor = engine::Color::white();  // the readout's own colour
  engine::Ref<engine::Text> textElement;             // empty: the Text on this object
  std::string prefix;                                // shown before the number

  void awake() override;
  void lateUpdate() override;

  engine::Text* text() const { return textElement.get(); }
  // The value as shown: whole numbers without a fraction, others with up to two decimals.
  static std::string format(float v);
};

}  // namespace kit
