#include "level/auto_destory.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/particle_system.h"

namespace game {

void AutoDestory::reflect(engine::TypeBuilder<AutoDestory>& t) {
  t.field("delaytime", &AutoDestory::delaytime, "seconds of game time between two checks");
  t.routine("CheckIfAlive", &AutoDestory::CheckIfAlive);
}

void registerAutoDestory(engine::TypeRegistry& registry) {
  registry.add<AutoDestory>("AutoDestory", [](auto& t) { AutoDestory::reflect(t); });
}

// Started by its registered name, as scene data could start it too; each activation gets a
// fresh loop, since switching the object off ended the last one.
void AutoDestory::onEnable() {
  engine::callOperation(*this, "CheckIfAlive", {});
}

// The first check comes one delay after activation, never in the frame of activation. An
// object without a particle system is never switched off.
engine::Routine AutoDestory::CheckIfAlive() {
  for (;;) {
    co_await engine::waitSeconds(delaytime);
    auto* effect = getComponent<engine::ParticleSystem>();
    if (effect && !effect->isAlive(true)) {
      object().setActive(false);
      co_return;
    }
  }
}

}  // namespace game
