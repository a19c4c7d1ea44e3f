/*
 * Forwards a hit on one body zone to the character's AI, scaled by the zone's multiplier: 20
 * damage at 2.5 arrives as 50.
 */
#include "platform/character_kit/location_damage.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace kit {

NPCAI* LocationDamage::npc() {
  // Searched on first need and then kept. Without an AI the hit is dropped and the next one
  // searches again.
  if (!npcAI) npcAI = object().getComponentInParent<NPCAI>();
  return npcAI.get();
}

void LocationDamage::takeDamage(float amount, engine::Transform* attacker, bool melee) {
  if (NPCAI* ai = npc()) ai->takeDamage(amount * damageMultiplier, attacker, melee);
}

void registerLocationDamage(engine::TypeRegistry& registry) {
  registry.add<LocationDamage>("LocationDamage", [](auto& t) {
    t.field("npcAI", &LocationDamage::npcAI, "the character hurt; empty: the nearest above");
    t.field("damageMultiplier", &LocationDamage::damageMultiplier, "times the weapon's damage");
  });
}

}  // namespace kit
