/*
 * Turns a collision with an object tagged Player into damage on that object's health component. It
 * keeps no state, so each new contact deals the full amount.
 */
#include "level/death_call.h"

#include "platform/character_kit/third_person/third_person_health.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerDeathCall(engine::TypeRegistry& registry) {
  registry.add<deathcall>("deathcall", [](auto& t) {
    t.field("m_DamageAmount", &deathcall::m_DamageAmount, "damage per contact");
    t.field("m_ImpactForce", &deathcall::m_ImpactForce, "strength of the push");
  });
}

void deathcall::onCollisionEnter(const engine::Collision& collision) {
  engine::Object* other = collision.object;
  if (!other || !other->compareTag("Player")) return;
  auto* health = other->getComponent<third_person::ThirdPersonHealth>();
  if (!health) return;
  // The direction ignores the side that was hit: with the default force of 5, a player facing (0,
  // 0, 1) gets (0, 0, -5).
  const engine::Vec3 push = other->transform().forward() * -m_ImpactForce;
  health->damage(static_cast<float>(m_DamageAmount), transform().position(), push, &object(),
                 other);
}

}  // namespace game
