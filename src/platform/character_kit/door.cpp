/*
 * Opens a gate once and raises it over time. While the gate is closed, each update looks for an
 * enabled Animator and calls Open, which is also registered as an op. After that, updates advance
 * a progress from 0 to 1, and nothing here lowers it again.
 */
#include "platform/character_kit/door.h"

#include <algorithm>

#include "platform/character_kit/kit_sound.h"
#include "platform/engine/collider.h"
#include "platform/engine/widgets/animator.h"

namespace kit {

void Door::Open() {
  if (open) return;
  open = true;
  playSound(*this, openSound);
  for (engine::Collider* c : object().getComponentsInChildren<engine::Collider>(true))
    if (!c->isTrigger) c->setEnabled(false);
}

void Door::update() {
  if (!open) {
    const engine::Animator* a = object().getComponent<engine::Animator>();
    if (!a || !a->enabled()) return;
    Open();
  }
  if (opened_ >= 1) return;
  const float before = opened_;
  const float dt = engine().time().deltaTime;
  opened_ = openTime > 0 ? std::min(1.0f, opened_ + dt / openTime) : 1.0f;
  // Adds only this frame's share, so the closed position need not be stored: 0.15 s of 1.5 s lifts
  // a 4 m gate by 0.4 m.
  transform().setLocalPosition(transform().localPosition() +
                               engine::Vec3{0, (opened_ - before) * openHeight, 0});
}

void registerDoor(engine::TypeRegistry& registry) {
  registry.add<Door>("Door", [](auto& t) {
    t.field("openHeight", &Door::openHeight, "metres the gate rises");
    t.field("openTime", &Door::openTime, "seconds of game time");
    t.field("open", &Door::open);
    t.field("openSound", &Door::openSound, "heard as it starts to rise");
    t.op("Open", &Door::Open);
  });
}

}  // namespace kit
