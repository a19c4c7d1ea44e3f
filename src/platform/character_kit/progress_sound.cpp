/*
 * Turns a bar's fill into sounds: follow() remembers the part last reached and ticks when a higher
 * one comes, then plays the done sound once until the fill drops back to 0.
 */
#include "platform/character_kit/progress_sound.h"
#include "platform/engine/type_registry.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/kit_sound.h"

namespace kit {

void ProgressSound::follow(float fill) {
  if (!(fill > 0)) {
    reached_ = 0;
    done_ = false;
    return;
  }
  if (fill >= 1) {
    if (!done_) playSound(*this, doneSound);
    done_ = true;
    reached_ = steps;
    return;
  }
  const int parts = std::max(1, steps);
  // With 4 steps a fill of 0.6 is part 2; a jump over several parts still gives one tick.
  const int now =
      std::clamp(static_cast<int>(std::floor(fill * static_cast<float>(parts))), 0, parts);
  if (now > reached_) playSound(*this, tickSound);
  reached_ = now;
}

void ProgressSound::update() {
  if (engine::Image* b = bar.get()) follow(b->fillAmount());
}

void ProgressSound::onDisable() {
  // A bar that fills and is hidden before the next update still reaches follow() here; done_ stops
  // a second done sound.
  if (engine::Image* b = bar.get(); b && b->fillAmount() >= 1) follow(1);
}

void registerProgressSound(engine::TypeRegistry& registry) {
  registry.add<ProgressSound>("ProgressSound", [](auto& t) {
    t.field("bar", &ProgressSound::bar, "the filled image watched");
    t.field("steps", &ProgressSound::steps, "ticks on the way to full");
    t.field("tickSound", &ProgressSound::tickSound);
    t.field("doneSound", &ProgressSound::doneSound, "when the bar is full");
  });
}

}  // namespace kit
