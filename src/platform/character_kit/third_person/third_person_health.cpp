#include "platform/character_kit/third_person/third_person_health.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <algorithm>

namespace third_person {

void ThirdPersonHealth::damage(float amount, const engine::Vec3& /*position*/,
                               const engine::Vec3& force, engine::Object* attacker,
                               engine::Object* /*hitObject*/) {
  if (!alive()) return;
  lastAttacker_ = attacker;
  health = std::max(0.0f, health - amount);
  push(force);
}

void ThirdPersonHealth::push(const engine::Vec3& force) {
  if (auto* rb = getComponent<engine::Rigidbody>(); rb && !rb->isKinematic) {
    rb->addForce(force);
    return;
  }
  if (getComponent<engine::CharacterBody>() && mass > 0) push_ += force / mass;
}

void ThirdPersonHealth::fixedUpdate() {
  if (push_ == engine::Vec3{}) return;
  auto* body = getComponent<engine::CharacterBody>();
  const float dt = engine().deltaTime();
  if (body) body->move(push_ * dt);
  push_ = push_ * std::max(0.0f, 1.0f - pushDrag * dt);
  if (push_.length() < 1e-3f) push_ = {};
}

void registerThirdPersonHealth(engine::TypeRegistry& registry) {
  registry.add<ThirdPersonHealth>("ThirdPersonHealth", [](auto& t) {
    t.field("health", &ThirdPersonHealth::health, "hit points left; 0 is dead");
    t.field("mass", &ThirdPersonHealth::mass, "shares a push into speed for a character body");
    t.field("pushDrag", &ThirdPersonHealth::pushDrag, "share of the push speed lost per second");
  });
}

}  // namespace third_person
