/*
 * Tints the object's GuiTexture and runs one routine that lowers its alpha each frame, then hides
 * or destroys the object.
 */
#include "platform/character_kit/pain_fade.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <algorithm>

namespace kit {

void PainFade::fadeIn(engine::Color color, engine::Texture texture, float length) {
  if (auto* g = getComponent<engine::GuiTexture>()) {
    g->texture = std::move(texture);
    g->color = color;
  }
  // Two routines would both write the alpha, and the older would end the object early.
  if (fading_) stopRoutine(fading_);
  fading_ = startRoutine(run(color, length));
}

engine::Routine PainFade::run(engine::Color color, float length) {
  const float start = engine().now();
  for (;;) {
    co_await engine::nextFrame();
    // A length of 0 or less ends the fade on its first step, without dividing by it.
    float t = length > 0 ? std::min(1.0f, (engine().now() - start) / length) : 1.0f;
    if (auto* g = getComponent<engine::GuiTexture>()) g->color.a = color.a * (1 - t);
    if (t >= 1) break;
  }
  fading_ = 0;
  if (reusable)
    object().setActive(false);
  else
    engine().destroy(&object());
}

void registerPainFade(engine::TypeRegistry& registry) {
  registry.add<PainFade>("PainFade", [](auto&) {});
}

}  // namespace kit
