#pragma once
// What a non-player character does about its enemies, as a state a renderer or a scenario can
// read:
//   Idle     stands at home;                 Patrol  walks its waypoints in turn, pausing at each;
//   Alert    has just noticed something and turns to it for `alertTime`;
//   Chase    goes after its target, or to where it last saw or heard it;
//   Attack   sees its target within reach and fights it (NPCAttack);
//   Search   looks round the place it lost its target for `searchTime`;
//   Return   walks back home, then idles or patrols again;   Dead  fell.
// A character that follows the player or keeps to an ordered point fights from where those take
// it and never chases, searches or returns. Moving goes through NPCAI's single movement step.
// NPCAI adds one with these defaults when the character has none; disable it to keep a
// character out of fights.
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace kit {

class NPCAI;
class NPCPerception;
class NPCAttack;

enum class NPCState { Idle, Patrol, Alert, Chase, Attack, Search, Return, Dead };
std::string_view stateName(NPCState s);

class NPCBehavior : public engine::Component {
 public:
  std::vector<engine::Vec3> patrolPoints;  // world positions walked in turn; empty: it idles
  float patrolWait = 1;                    // seconds at each waypoint
  float alertTime = 0.4f;                  // seconds from noticing to acting
  float searchTime = 6;                    // seconds it looks round before going home
  float searchRadius = 4;                  // metres round the place it lost its target
  float turnSpeed = 540;                   // degrees a second

  NPCState state = NPCState::Idle;  // read by renderers and scenarios
  float stateSince = 0;             // game time the state began
  engine::Vec3 home;                // where it returns to: where it stood at start
  int patrolIndex = 0;

  void start() override;
  void update() override;

  // Where it wants to walk this step and how close it stops; false when it stands. NPCAI's
  // fixed step asks this first, before its own orders and following.
  bool wantsToMove(engine::Vec3& target, float& stopAt) const;
  // The character has died: Dead, for good.
  void fell();

 private:
  void enter(NPCState s);
  void decide(NPCAI& self);
  void fightOrChase(NPCAI& self, engine::Object& target);
  void lostSight(NPCAI& self);
  void patrol(NPCAI& self);
  void search(NPCAI& self);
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
};

}  // namespace kit
