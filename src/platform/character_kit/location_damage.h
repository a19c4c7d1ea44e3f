#pragma once
// A hit zone on a character's body (head, chest, limbs), on its own collider below the
// character: weapons that hit the zone hurt the character's AI by `damageMultiplier` times
// their damage, so a head shot can count for more than a hit in the leg.
#include "platform/character_kit/damageable.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/engine/component.h"

namespace kit {

class LocationDamage : public engine::Component, public Damageable {
 public:
  engine::Ref<NPCAI> npcAI;  // empty: the NPC AI on this object or the nearest one above it
  float damageMultiplier = 1;

  // The character this zone belongs to, or null.
  NPCAI* npc();
  void takeDamage(float amount, engine::Transform* attacker, bool melee) override;
};

}  // namespace kit
