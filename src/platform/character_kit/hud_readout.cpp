#include "platform/character_kit/hud_readout.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kit {

void HudReadout::awake() {
  if (!textElement) textElement = getComponent<engine::Text>();
  // Set once here and not repeated in lateUpdate, so a colour that an owner gives the text later
  // stays.
  if (engine::Text* t = textElement.get()) t->color = textColor;
}

namespace {
// The value as shown, written into `buf` (no heap: the readout is rewritten every frame).
const char* formatInto(float v, char (&buf)[48]) {
  if (!std::isfinite(v)) return std::isnan(v) ? "-" : (v > 0 ? "inf" : "-inf");
  const bool whole = v == std::trunc(v) && std::fabs(v) < 1e9f;
  int n = std::snprintf(buf, sizeof buf, whole ? "%.0f" : "%.2f", static_cast<double>(v));
  if (n < 0) return "-";
  if (n >= static_cast<int>(sizeof buf)) n = static_cast<int>(sizeof buf) - 1;
  if (std::memchr(buf, '.', static_cast<std::size_t>(n))) {
    while (buf[n - 1] == '0') buf[--n] = 0;
    if (buf[n - 1] == '.') buf[--n] = 0;
  }
  return std::strcmp(buf, "-0") == 0 ? "0" : buf;
}
}  // namespace

void HudReadout::lateUpdate() {
  // A ceiling of zero or less has no share to show: the bar reads empty.
  if (engine::Image* b = bar.get()) b->setFillAmount(second > 0 ? value / second : 0);
  engine::Text* t = textElement.get();
  if (!t) return;
  char buf[48];
  t->text.assign(prefix);  // keeps the text's capacity
  if (!bar) {
    t->text.append(formatInto(value, buf));
    if (showSecond) t->text.append(" / ").append(formatInto(second, buf));
  }
  // Only on a change: owners colour the text too (health by how low it is).
  if (warn != warned_) {
    warned_ = warn;
    t->color = warn ? warnColor : textColor;
  }
}

std::string HudReadout::format(float v) {
  char buf[48];
  return formatInto(v, buf);
}

void registerHudReadout(engine::TypeRegistry& registry) {
  registry.add<HudReadout>("HudReadout", [](auto& t) {
    t.field("value", &HudReadout::value, "the number shown");
    t.field("textColor", &HudReadout::textColor, "the readout's own text colour");
    t.field("textElement", &HudReadout::textElement, "text written to; empty: the Text here");
    t.field("prefix", &HudReadout::prefix, "text before the number");
    t.field("showSecond", &HudReadout::showSecond, "shows \"value / second\"");
    t.field("second", &HudReadout::second, "the number after the slash");
    t.field("warn", &HudReadout::warn, "the text takes warnColor while set");
    t.field("warnColor", &HudReadout::warnColor, "the text's colour while warn is set");
    t.field("bar", &HudReadout::bar, "filled to value / second in place of the numbers");
  });
}

}  // namespace kit
