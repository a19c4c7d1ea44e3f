#pragma once
// The level's list of non-player characters, kept on the "NPC Manager" object. Characters enter
// it themselves when they wake and leave it when they go; entries of destroyed characters drop
// out on their own. The player orders the characters that follow it about through it.
#include <vector>

#include "platform/character_kit/character_grid.h"
#include "platform/character_kit/crowd.h"
#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;

class NPCRegistry : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> npcs;  // scene data may list some up front
  // The level's one difficulty knob: the characters' damage is multiplied by it and the spread
  // of their shots divided by it.
  float difficulty = 1;
  // Multiplies every character's reaction time before its first shot: above 1 slower.
  float reactionScale = 1;
  Crowd crowd;  // the walking characters, kept apart from each other

  void Register(engine::Object* npc);
  void Unregister(engine::Object* npc);
  // The characters still alive in the scene, in registration order.
  std::vector<engine::Object*> living();
  int count() { return static_cast<int>(living().size()); }
  // Sends every living character that follows the player to `point`; returns how many went.
  int MoveFollowingNPCs(const engine::Vec3& point);
  // The AI of every character that entered, dead ones included; kept without copying so a
  // character can look over its enemies every look.
  const std::vector<engine::Ref<NPCAI>>& characters() const { return characters_; }
  // Calls `fn(NPCAI&)` for the characters that entered (dead ones included) standing within
  // `radius` of `at`, and perhaps a few more beyond it, in registration order: a look or a
  // shot pays for its neighbourhood, not for the whole level.
  template <class Fn>
  void forEachNear(const engine::Vec3& at, float radius, Fn fn) {
    grid_.file(characters_, engine().time().frameCount, engine().time().fixedTime);
    for (std::uint32_t i : grid_.near(at, radius))
      if (NPCAI* ai = characters_[i].get()) fn(*ai);
  }
  // A shot fired at `at` by `shooter`: every character within hearing hears it.
  void reportShot(const engine::Vec3& at, const engine::Object* shooter);
  // The scene's player, looked for at most once a second for all characters together.
  const PlayerHandle& player();

 private:
  void prune();
  std::vector<engine::Ref<NPCAI>> characters_;
  CharacterGrid grid_;  // characters_ by place; invalidated whenever characters_ changes
  std::int64_t hearingFrame_ = -1;
  float hearingReach_ = 0;  // the widest hearing radius among them, as of hearingFrame_
  PlayerHandle player_;
};

}  // namespace kit
