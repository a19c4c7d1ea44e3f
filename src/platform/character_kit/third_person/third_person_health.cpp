/*
 * Turns a blow into lost health and a push. A push on a character body is kept as a speed in
 * push_, which fixedUpdate() spends and shrinks step by step.
 */
#include "platform/character_kit/third_person/third_person_health.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

#include <algorithm>

#include "platform/character_kit/player_link.h"

namespace third_person {

void ThirdPersonHealth::damage(float amount, const engine::Vec3& /*position*/,
                               const engine::Vec3& force, engine::Object* attacker,
                               engine::Object* /*hitObject*/) {
  if (!alive()) return;
  lastAttacker_ = attacker;
  // Stops at exactly 0, and the test above turns away later blows, so one death calls killPlayer()
  // at most once.
  health = std::max(0.0f, health - amount);
  push(force);
  if (!alive() && killsPlayer) killPlayer(attacker);
}

// Through the player's own damage, so its death, pain and level-failed path run as for any blow.
void ThirdPersonHealth::killPlayer(engine::Object* attacker) {
  auto* player = getComponent<kit::PlayerLink>();
  if (!player || !player->isAlive()) return;
  player->takeDamage(player->currentHitPoints(), attacker ? &attacker->transform() : nullptr,
                     false);
}

void ThirdPersonHealth::push(const engine::Vec3& force) {
  if (auto* rb = getComponent<engine::Rigidbody>(); rb && !rb->isKinematic) {
    rb->addForce(force);
    return;
  }
  // Speeds add up until they fade: a force of 50 on mass 2 adds 25 metres per second. A mass of 0
  // or less takes no push, which keeps the division valid.
  if (getComponent<engine::CharacterBody>() && mass > 0) push_ += force / mass;
}

void ThirdPersonHealth::fixedUpdate() {
  if (push_ == engine::Vec3{}) return;
  auto* body = getComponent<engine::CharacterBody>();
  const float dt = engine().deltaTime();
  if (body) body->move(push_ * dt);
  // With a drag of 4 and a step of 0.02 s, 0.92 of the speed is left. The floor of 0 keeps a long
  // step from reversing the push.
  push_ = push_ * std::max(0.0f, 1.0f - pushDrag * dt);
  if (push_.length() < 1e-3f) push_ = {};
}

void registerThirdPersonHealth(engine::TypeRegistry& registry) {
  registry.add<ThirdPersonHealth>("ThirdPersonHealth", [](auto& t) {
    t.field("health", &ThirdPersonHealth::health, "hit points left; 0 is dead");
    t.field("mass", &ThirdPersonHealth::mass, "shares a push into speed for a character body");
    t.field("pushDrag", &ThirdPersonHealth::pushDrag, "share of the push speed lost per second");
    t.field("killsPlayer", &ThirdPersonHealth::killsPlayer,
            "at 0 the first-person player on this object dies too");
  });
}

}  // namespace third_person
