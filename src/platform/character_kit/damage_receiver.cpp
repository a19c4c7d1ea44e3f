/*
 * Takes damage off an object's hit points and retires the object when they run out; the
 * ApplyDamage operation goes the same way, with no attacker.
 */
#include "platform/character_kit/damage_receiver.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

void DamageReceiver::takeDamage(float amount, engine::Transform*, bool) {
  // Later hits neither count in hitsTaken nor retire the object a second time.
  if (hitPoints <= 0) return;
  ++hitsTaken;
  hitPoints -= amount;
  if (hitPoints > 0) return;
  if (destroyOnDeath)
    engine().destroy(&object());
  else
    object().setActive(false);
}

void registerDamageReceiver(engine::TypeRegistry& registry) {
  registry.add<DamageReceiver>("DamageReceiver", [](auto& t) {
    t.field("hitPoints", &DamageReceiver::hitPoints);
    t.field("destroyOnDeath", &DamageReceiver::destroyOnDeath, "false: deactivate instead");
    t.field("hitsTaken", &DamageReceiver::hitsTaken);
    t.op("ApplyDamage", &DamageReceiver::ApplyDamage);
  });
}

}  // namespace kit
