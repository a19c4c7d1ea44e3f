#pragma once
// The level's list of non-player characters, kept on the "NPC Manager" object. Characters enter
// it themselves when they wake and leave it when they go; entries of destroyed characters drop
// out on their own. The player orders the characters that follow it about through it.
#include <vector>

#include "platform/character_kit/crowd.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCRegistry : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> npcs;  // scene data may list some up front
  Crowd crowd;  // the walking characters, kept apart from each other

  void Register(engine::Object* npc);
  void Unregister(engine::Object* npc);
  // The characters still alive in the scene, in registration order.
  std::vector<engine::Object*> living();
  int count() { return static_cast<int>(living().size()); }
  // Sends every living character that follows the player to `point`; returns how many went.
  int MoveFollowingNPCs(const engine::Vec3& point);

 private:
  void prune();
};

}  // namespace kit
