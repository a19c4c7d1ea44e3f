/*
 * Drives a panel's x and y scale from one openness value between 0 and 1. A toggle only flips the
 * direction, and updates then move the value until it reaches its end.
 */
#include "platform/engine/widgets/ui_tween.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace engine {

bool UITween::isPlaying() const {
  return opening_ ? openness_ < 1 : openness_ > 0;
}

void UITween::toggle() {
  opening_ = !opening_;
  // Activated before any scaling.
  if (opening_) object().setActive(true);
  if (duration <= 0)
    advance(0);
  else
    apply();  // a panel about to open must not show at its scene size first
}

void UITween::update() {
  if (isPlaying()) advance(engine().time().unscaledDeltaTime);
}

void UITween::advance(float seconds) {
  // With duration 0.25, 0.1 s adds 0.4; a duration of zero or less finishes in one step.
  const float step = duration > 0 ? seconds / duration : 1.0f;
  // The clamp lands exactly on 0 or 1, which ends isPlaying().
  openness_ = std::clamp(openness_ + (opening_ ? step : -step), 0.0f, 1.0f);
  apply();
  if (!opening_ && openness_ <= 0) object().setActive(false);
}

void UITween::apply() {
  transform().setLocalScale({openness_, openness_, transform().localScale().z});
}

void UITween::reflect(TypeBuilder<UITween>& t) {
  t.field("duration", &UITween::duration, "seconds of real time for a whole opening or closing");
  t.op("Toggle", &UITween::toggle);
}

void registerUiTween(engine::TypeRegistry& registry) {
  registry.add<UITween>("UITween", [](auto& t) { UITween::reflect(t); });
}

}  // namespace engine
