#include "platform/engine/widgets/animator.h"

namespace engine {
namespace {
const Registration<Animator> reg("Animator", [](auto& t) {
  t.field("controller", &Animator::controller);
  t.field("unscaledTime", &Animator::unscaledTime);
});
const Registration<Animation> regAnimation("Animation", [](auto& t) {
  t.field("clip", &Animation::clip);
  t.field("playAutomatically", &Animation::playAutomatically);
  t.op("Play", &Animation::play);
});
}  // namespace
}  // namespace engine
