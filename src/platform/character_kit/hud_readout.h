#pragma once
// A HUD text that shows a number, and with `showSecond` a second one after a slash (the reserve
// beside a clip, the ceiling a need rises to): its displayed values, its own text colour, and
// the text element it writes to, whose colour (the text material's colour) owners may change.
// While `warn` is set its text takes `warnColor` (a low count), and its own colour again after.
// With a `bar` the number shows as the bar's fill (value over second, the ceiling at full
// length) and the text keeps only the prefix, the bar's label.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/text.h"

namespace kit {

class HudReadout : public engine::Component {
 public:
  float value = 0;
  engine::Color textColor = engine::Color::white();  // the readout's own colour
  engine::Ref<engine::Text> textElement;             // empty: the Text on this object
  std::string prefix;                                // shown before the number
  bool showSecond = false;                           // "value / second"
  float second = 0;
  bool warn = false;
  engine::Color warnColor{1, 0.25f, 0.2f, 1};
  engine::Ref<engine::Image> bar;  // empty: the number is written out

  void awake() override;
  void lateUpdate() override;

  engine::Text* text() const { return textElement.get(); }
  // The value as shown: whole numbers without a fraction, others with up to two decimals.
  static std::string format(float v);

 private:
  bool warned_ = false;
};

}  // namespace kit
