#include "platform/character_kit/location_damage.h"

namespace kit {

NPCAI* LocationDamage::npc() {
  if (!npcAI) npcAI = object().getComponentInParent<NPCAI>();
  return npcAI.get();
}

void LocationDamage::takeDamage(float amount, engine::Transform* attacker, bool melee) {
  if (NPCAI* ai = npc()) ai->takeDamage(amount * damageMultiplier, attacker, melee);
}

namespace {
const engine::Registration<LocationDamage> reg("LocationDamage", [](auto& t) {
  t.field("npcAI", &LocationDamage::npcAI, "the character hurt; empty: the nearest above");
  t.field("damageMultiplier", &LocationDamage::damageMultiplier, "times the weapon's damage");
});
}  // namespace

}  // namespace kit
