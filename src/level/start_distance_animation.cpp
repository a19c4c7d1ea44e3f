/*
 * Switches the walk animation on at start, then moves the object a frame's worth of distance
 * toward the target. The target's position is read again on each update, so a moving target is
 * followed.
 */
#include "level/start_distance_animation.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/animator.h"

namespace game {

void registerStartDistanceAnimation(engine::TypeRegistry& registry) {
  registry.add<startdistanceanimation>("startdistanceanimation", [](auto& t) {
    t.field("target", &startdistanceanimation::target, "where the object walks to");
    t.field("speed", &startdistanceanimation::speed, "metres per second");
  });
}
namespace {

// Moves by at most `maxDelta` toward `to`, never past it.
engine::Vec3 moveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxDelta) {
  const engine::Vec3 gap = to - from;
  const float distance = gap.length();
  // The zero test still matters when maxDelta is negative, where it prevents a division by zero.
  if (distance <= maxDelta || distance == 0) return to;
  // With a gap 4 long and maxDelta 1, the gap is scaled by 0.25, giving a step of length 1.
  return from + gap * (maxDelta / distance);
}
}  // namespace

void startdistanceanimation::start() {
  if (auto* walk = getComponent<engine::Animation>()) walk->setEnabled(true);
}

void startdistanceanimation::update() {
  if (!target) return;
  engine::Transform& t = transform();
  t.setPosition(
      moveTowards(t.position(), target->transform().position(), speed * engine().deltaTime()));
}

}  // namespace game
