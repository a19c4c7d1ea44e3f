#include "level/freeze_after_second.h"

#include "level/level_outcome.h"
#include "platform/engine/engine.h"

namespace game {

namespace level {

// The reference is taken by value: the routine outlives the caller's frame. The engine outlives
// every routine.
engine::Routine freezeAfterSecond(engine::Engine& e, engine::Ref<engine::Object> scripts) {
  co_await engine::waitSeconds(1);
  setActive(scripts, false);
  e.setTimeScale(0);
}

}  // namespace level

}  // namespace game
