/*
 * Registers two separate components from one function: Animator with data only, and Animation with
 * a "Play" operation as well.
 */
#include "platform/engine/widgets/animator.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerAnimator(engine::TypeRegistry& registry) {
  registry.add<Animator>("Animator", [](auto& t) {
    t.field("controller", &Animator::controller);
    t.field("unscaledTime", &Animator::unscaledTime);
  });
  registry.add<Animation>("Animation", [](auto& t) {
    t.field("clip", &Animation::clip);
    t.field("playAutomatically", &Animation::playAutomatically);
    // play() only sets a flag; isPlaying() also asks for an active, enabled component.
    t.op("Play", &Animation::play);
  });
}
}  // namespace engine
