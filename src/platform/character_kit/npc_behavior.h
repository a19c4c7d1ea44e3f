#pragma once
// What a non-player character does about its enemies, as a state a renderer or a scenario can
// read:
//   Idle     stands at home;                 Patrol  walks its waypoints in turn, pausing at each;
//   Alert    has just noticed something and turns to it for `alertTime`;
//   Chase    goes after its target, or to where it last saw or heard it;
//   Attack   sees its target within reach and fights it (NPCAttack);
//   Search   looks round the place it lost its target for `searchTime`;
//   Return   walks back home, then idles or patrols again;   Dead  fell;
//   Cover    under fire, reloading, hurt or told to hold, it shelters at a spot of the level's
//            cover that a wall or crate keeps out of the enemy's line of fire, ducks, then peeks
//            (stands up over low cover, steps out past tall cover) and fires; flanked, it moves;
//   Flank    its squad's flanker: it goes round to the enemy's side by hidden spots, then fights;
//   Retreat  its squad lost most of its members: it falls back, away from the enemy, to cover.
// A character that follows the player or keeps to an ordered point fights from where those take
// it, taking cover near there, and never chases, searches or returns. Moving goes through
// NPCAI's single movement step. Alert and search show a mark over its head (NPCRegistry::marks)
// and searching is heard (NPCSounds).
// NPCAI adds one with these defaults when the character has none; disable it to keep a
// character out of fights.
#include <string_view>
#include <vector>

#include "platform/character_kit/squad.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;
class NPCPerception;
class NPCAttack;

enum class NPCState {
  Idle,
  Patrol,
  Alert,
  Chase,
  Attack,
  Search,
  Return,
  Dead,
  Cover,
  Flank,
  Retreat
};
std::string_view stateName(NPCState s);

class NPCBehavior : public engine::Component {
 public:
  std::vector<engine::Vec3> patrolPoints;  // world positions walked in turn; empty: it idles
  float patrolWait = 1;                    // seconds at each waypoint
  float alertTime = 0.4f;                  // seconds from noticing to acting
  float searchTime = 6;                    // seconds it looks round before going home
  float searchRadius = 4;                  // metres round the place it lost its target
  float turnSpeed = 540;                   // degrees a second
  bool useCover = true;                    // shelters when under fire, reloading or hurt
  float coverRadius = 10;                  // metres it looks for cover (round its orders' goal)
  float hideTime = 1.2f;                   // seconds ducked in cover between peeks (about)
  float peekTime = 2;                      // seconds it peeks and fires
  float hurtShare = 0.5f;                  // below this share of its hit points it takes cover
  float underFireTime = 2.5f;              // seconds a shot its way keeps it under fire
  float coverHoldTime = 6;                 // keeps to cover this long after it last saw its target
  float flankDistance = 10;                // metres from the enemy a flanker goes round to
  float flankTime = 20;                    // seconds a flank may take before it just fights
  float retreatDistance = 15;              // metres a squad falls back
  float haste = 1.5f;                      // times its walk speed to cover, flanking, falling back
  float markTime = 2;                      // seconds the alert mark shows

  SquadRole role = SquadRole::None;  // given when its squad engages
  int flankSide = 1;                 // the side a flanker goes round: 1 right, -1 left
  int mark = 0;                      // 0 none, 1 alert, 2 search (visibleMark fades alert)
  float markSince = -1000;
  int coverSpot = -1;  // the spot of the level's cover it holds; -1 none

  NPCState state = NPCState::Idle;  // read by renderers and scenarios
  float stateSince = 0;             // game time the state began
  engine::Vec3 home;                // where it returns to: where it stood at start
  int patrolIndex = 0;

  void start() override;
  void update() override;

  // Where it wants to walk this step and how close it stops; false when it stands. NPCAI's
  // fixed step asks this first, before its own orders and following.
  bool wantsToMove(engine::Vec3& target, float& stopAt) const;
  // Whether it keeps the character where it stands when it does not move it: in cover, its
  // orders and following wait.
  bool holdsPlace() const { return isActiveAndEnabled() && state == NPCState::Cover; }
  // The character has died: Dead, for good.
  void fell();
  // The mark to show over it at `now`: 0 none, 1 alert (for `markTime`), 2 search.
  int visibleMark(float now) const;

 private:
  void enter(NPCState s);
  void decide(NPCAI& self);
  void fightOrChase(NPCAI& self, engine::Object& target);
  void lostSight(NPCAI& self);
  void patrol(NPCAI& self);
  void search(NPCAI& self);
  bool wantsCover(const NPCAI& self) const;
  bool takeCover(NPCAI& self, const engine::Object& target);
  bool coverStep(NPCAI& self, engine::Object* target);
  void leaveCover(NPCAI& self);
  bool crowdedWay(NPCAI& self, const engine::Vec3& to) const;
  bool startFlank(NPCAI& self, const engine::Object& target);
  bool flankStep(NPCAI& self, engine::Object* target);
  void startRetreat(NPCAI& self);
  bool retreatStep(NPCAI& self);
  engine::Vec3 threatEye() const;
  // Where its orders keep it (the player, an ordered point); its own place when it has none.
  engine::Vec3 orderedGoal(const NPCAI& self) const;
  void moveTo(const engine::Vec3& point, float stopAt);
  bool arrived() const;
  void face(const engine::Vec3& point);
  float since() const;

  engine::Ref<NPCAI> self_;
  engine::Ref<NPCPerception> sense_;
  engine::Ref<NPCAttack> attack_;
  bool moving_ = false;
  bool movedLastFrame_ = false;
  engine::Vec3 moveTarget_;
  float moveStop_ = 0;
  engine::Vec3 chasePoint_;
  engine::Vec3 searchCentre_;
  float nextSearchMove_ = 0;
  // Progress check: a walk that gains too little ground in a second counts as done.
  engine::Vec3 progressFrom_;
  float progressAt_ = 0;
  bool stuck_ = false;
  enum class CoverPhase { Moving, Hiding, Peeking };
  CoverPhase coverPhase_ = CoverPhase::Moving;
  float phaseUntil_ = 0;
  float nextShieldCheck_ = 0;
  float nextCoverSearch_ = 0;
  engine::Vec3 flankPoint_;
  engine::Vec3 hop_;
  float nextHop_ = 0;
  bool flanked_ = false;  // it has made its flank this engagement
  bool retreated_ = false;
  engine::Vec3 retreatPoint_;
};

}  // namespace kit
