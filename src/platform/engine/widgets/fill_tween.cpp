/*
 * Drives the fill amount of the Image beside it from unscaled time. Enabling restarts the fill,
 * and update() adds frame time until the bar is full.
 */
#include "platform/engine/widgets/fill_tween.h"

#include "platform/engine/engine.h"
#include "platform/engine/widgets/image.h"

namespace engine {

void FillTween::onEnable() {
  elapsed_ = 0;
  // Without a positive duration the bar is full at once, which also avoids dividing by zero.
  if (Image* image = object().getComponent<Image>()) image->setFillAmount(duration > 0 ? 0 : 1);
}

void FillTween::update() {
  Image* image = object().getComponent<Image>();
  if (!image || image->fillAmount() >= 1) return;
  // With a duration of 2, an elapsed time of 0.5 gives a fill of 0.25.
  elapsed_ += engine().time().unscaledDeltaTime;
  // Full is exactly 1, never a rounding short of it.
  image->setFillAmount(duration > 0 && elapsed_ < duration ? elapsed_ / duration : 1.0f);
}

void FillTween::reflect(TypeBuilder<FillTween>& t) {
  t.field("duration", &FillTween::duration, "seconds of real time from empty to full");
}

void registerFillTween(engine::TypeRegistry& registry) {
  registry.add<FillTween>("FillTween", [](auto& t) { FillTween::reflect(t); });
}

}  // namespace engine
