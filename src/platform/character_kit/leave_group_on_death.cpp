/*
 * Polls the character's AI each frame and, once it is dead, detaches the object from its parent a
 * single time.
 */
#include "platform/character_kit/leave_group_on_death.h"

#include "platform/character_kit/npc_ai.h"

namespace kit {

void LeaveGroupOnDeath::update() {
  if (left) return;
  // Looks the AI up again if it is missing or destroyed, so one added later is still found.
  if (const NPCAI* had = npc_.get(); !had || had->destroyed())
    npc_ = object().getComponent<NPCAI>();
  const NPCAI* npc = npc_.get();
  if (!npc || !npc->dead()) return;
  left = true;
  if (object().parent()) object().setParent(nullptr, true);
}

void registerLeaveGroupOnDeath(engine::TypeRegistry& registry) {
  registry.add<LeaveGroupOnDeath>("LeaveGroupOnDeath", [](auto& t) {
    t.field("left", &LeaveGroupOnDeath::left, "set once the character has left its group");
  });
}

}  // namespace kit
