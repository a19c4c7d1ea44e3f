#pragma once
// The level's list of non-player characters, kept on the "NPC Manager" object. Characters enter
// it themselves when they wake and leave it when they go; entries of destroyed characters drop
// out on their own. The player orders the characters that follow it about through it. It keeps
// the level's cover (made when it starts) and forms the characters into squads.
#include <utility>
#include <vector>

#include "platform/character_kit/character_grid.h"
#include "platform/character_kit/cover_map.h"
#include "platform/character_kit/crowd.h"
#include "platform/character_kit/player_link.h"
#include "platform/character_kit/squad.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;

// A mark over a character's head that the player can read: it has just noticed something
// (`Alert`), or it is searching (`Search`). `age` is the seconds since the mark appeared.
struct NPCMark {
  enum Kind { Alert = 1, Search = 2 };
  engine::Vec3 at;
  Kind kind = Alert;
  float age = 0;
};

class NPCRegistry : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> npcs;  // scene data may list some up front
  // The level's one difficulty knob: the characters' damage is multiplied by it and the spread
  // of their shots divided by it.
  float difficulty = 1;
  // Multiplies every character's reaction time before its first shot: above 1 slower.
  float reactionScale = 1;
  float squadRadius = 10;     // characters of a side this close at the start form a squad
  int squadSize = 4;          // at most this many to a squad
  float retreatShare = 0.5f;  // a squad falls back once fewer than this share of it live
  int coverMask = -10273;     // layers whose static colliders give cover: all but 5, 11, 13
  Crowd crowd;                // the walking characters, kept apart from each other
  CoverMap cover;             // made when the registry starts

  void start() override;
  void onDestroy() override;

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

  // The character's squad, forming squads first among those that have none; null for one that
  // fights alone.
  Squad* squadOf(NPCAI& ai);
  // Its squad meets an enemy at `enemyAt`: the first time, each member gets its role.
  void engage(NPCAI& who, const engine::Vec3& enemyAt);
  // What `who` sees is passed to its squadmates that know of no enemy (a few times a second).
  void shareSighting(NPCAI& who, engine::Object* target, NPCAI* targetNpc, const engine::Vec3& at);
  // A squadmate calls out through its sounds, unless the squad called out `gap` seconds ago.
  bool mayCallOut(Squad& squad, float gap);
  // `who` has fallen: a squadmate calls it, and a squad that lost most of its members falls back.
  void fell(NPCAI& who);
  // The marks of the characters that show one now, appended to `out`.
  void marks(std::vector<NPCMark>& out);
  const std::vector<Squad>& squads() const { return squads_; }

 private:
  void prune();
  void formSquads();
  std::vector<engine::Ref<NPCAI>> characters_;
  CharacterGrid grid_;  // characters_ by place; invalidated whenever characters_ changes
  std::int64_t hearingFrame_ = -1;
  float hearingReach_ = 0;  // the widest hearing radius among them, as of hearingFrame_
  PlayerHandle player_;
  std::vector<Squad> squads_;
  bool squadsDirty_ = true;
  std::vector<std::pair<float, NPCAI*>> near_;  // formSquads' scratch
};

}  // namespace kit
