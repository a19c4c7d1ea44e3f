/*
 * Moves the overlay's alpha from a routine that wakes once a frame: fade() shows the starting
 * colour at once, then run() works out the progress from the clock until it reaches 1 and destroys
 * the object.
 */
#include "platform/character_kit/screen_fade.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <algorithm>

namespace kit {

void ScreenFade::show(const engine::Color& color, float alphaShare) {
  if (auto* g = getComponent<engine::GuiTexture>()) {
    g->color = color;
    g->color.a = color.a * alphaShare;
  }
}

void ScreenFade::fade(engine::Color color, float length, bool fadeIn) {
  progress_ = 0;
  show(color, fadeIn ? 1.0f : 0.0f);
  startRoutine(run(color, length, fadeIn));
}

engine::Routine ScreenFade::run(engine::Color color, float length, bool fadeIn) {
  const float start = engine().now();
  while (progress_ < 1) {
    co_await engine::nextFrame();
    // A length of 0 or less finishes on the first pass and never divides. With length 2, half a
    // second gives 0.25, so a fade in shows 0.75 of the alpha.
    progress_ = length > 0 ? std::min(1.0f, (engine().now() - start) / length) : 1.0f;
    show(color, fadeIn ? 1 - progress_ : progress_);
  }
  if (!fadeIn) co_await engine::waitSeconds(holdAfterFadeOut);
  engine().destroy(&object());
}

void registerScreenFade(engine::TypeRegistry& registry) {
  registry.add<ScreenFade>("ScreenFade", [](auto& t) {
    t.field("holdAfterFadeOut", &ScreenFade::holdAfterFadeOut,
            "seconds the colour stays after a fade out");
  });
}

}  // namespace kit
