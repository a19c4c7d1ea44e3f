#pragma once
// Takes a character that has died out of the group it was placed in: level scripts count the
// living members of an enemy or friend group as the group object's direct children, and a body
// that stays where it fell must stop counting. The body moves to the scene's root, where it
// lies on as it was.
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;

class LeaveGroupOnDeath : public engine::Component {
 public:
  bool left = false;  // set once the character has left its group

  void update() override;

 private:
  engine::Ref<NPCAI> npc_;  // looked up once rather than every frame
};

}  // namespace kit
