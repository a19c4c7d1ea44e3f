/*
 * Writes a number into a text element in the late step, so a value set during update shows in the
 * same frame.
 */
#include "platform/character_kit/hud_readout.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <cmath>
#include <cstdio>

namespace kit {

void HudReadout::awake() {
  if (!textElement) textElement = getComponent<engine::Text>();
  // Set once here and not repeated in lateUpdate, so a colour that an owner gives the text later
  // stays.
  if (engine::Text* t = textElement.get()) t->color = textColor;
}

void HudReadout::lateUpdate() {
  if (engine::Text* t = textElement.get()) t->text = prefix + format(value);
}

std::string HudReadout::format(float v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "-" : (v > 0 ? "inf" : "-inf");
  char buf[48];
  if (v == std::trunc(v) && std::fabs(v) < 1e9f)
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
  else
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  // Only a fraction is trimmed: 100 keeps its zeros, 12.50 becomes 12.5, and 3.999, printed as
  // 4.00, becomes 4.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative such as -0.001 prints as -0.00 and trims to -0, so the sign is dropped here.
  return s == "-0" ? "0" : s;
}

void registerHudReadout(engine::TypeRegistry& registry) {
  registry.add<HudReadout>("HudReadout", [](auto& t) {
    t.field("value", &HudReadout::value, "the number shown");
    t.field("textColor", &HudReadout::textColor, "the readout's own text colour");
    t.field("textElement", &HudReadout::textElement, "text written to; empty: the Text here");
    t.field("prefix", &HudReadout::prefix, "text before the number");
  });
}

}  // namespace kit
