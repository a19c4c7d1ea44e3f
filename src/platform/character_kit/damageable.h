#pragma once
// What weapons, explosions and falls hurt: any component that implements this. Weapons look for
// it on the object they hit and its ancestors, so a hit zone below a character counts.
#include "platform/engine/object.h"

namespace kit {

class Damageable {
 public:
  virtual ~Damageable() = default;
  // `attacker` is the transform the blow came from, or null (falls, zones, need damage).
  virtual void takeDamage(float amount, engine::Transform* attacker, bool melee) = 0;
};

// The first damageable component on `o` or one of its ancestors, or null.
inline Damageable* findDamageable(engine::Object* o) {
  return o ? o->getComponentInParent<Damageable>() : nullptr;
}

}  // namespace kit
