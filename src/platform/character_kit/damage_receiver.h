#pragma once
// Hit points on a plain object (a shooting-range target, a crate): weapons damage it through
// kit::Damageable; at 0 it switches its object off, or destroys it.
#include "platform/character_kit/damageable.h"
#include "platform/engine/component.h"

namespace kit {

class DamageReceiver : public engine::Component, public Damageable {
 public:
  float hitPoints = 100;
  bool destroyOnDeath = false;  // false: deactivate the object instead
  int hitsTaken = 0;

  void takeDamage(float amount, engine::Transform* attacker, bool melee) override;
  void ApplyDamage(float amount) { takeDamage(amount, nullptr, false); }
};

}  // namespace kit
