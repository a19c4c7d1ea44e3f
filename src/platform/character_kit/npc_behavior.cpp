#include "platform/character_kit/npc_behavior.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_sounds.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

constexpr float kDegrees = 57.29577951f;
constexpr float kArriveSlack = 0.15f;  // metres past the stop distance that count as there
constexpr float kProgressPeriod = 1;   // seconds between progress checks of a walk
constexpr float kMinProgress = 0.25f;  // metres a walk must gain each period
constexpr float kSearchMoveEvery = 2;  // seconds between search moves

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

std::string_view stateName(NPCState s) {
  switch (s) {
    case NPCState::Idle:
      return "idle";
    case NPCState::Patrol:
      return "patrol";
    case NPCState::Alert:
      return "alert";
    case NPCState::Chase:
      return "chase";
    case NPCState::Attack:
      return "attack";
    case NPCState::Search:
      return "search";
    case NPCState::Return:
      return "return";
    case NPCState::Dead:
      return "dead";
  }
  return "?";
}

void NPCBehavior::start() {
  self_ = getComponent<NPCAI>();
  sense_ = getComponent<NPCPerception>();
  attack_ = getComponent<NPCAttack>();
  home = transform().position();
  state = patrolPoints.empty() ? NPCState::Idle : NPCState::Patrol;
  stateSince = engine().now();
}

float NPCBehavior::since() const {
  return engine().now() - stateSince;
}

void NPCBehavior::enter(NPCState s) {
  if (s == state) return;
  engine::Trace& trace = engine().trace();
  if (trace.wanted())
    trace.emit(combat_trace::kState, {{"npc", object().name()},
                                      {"from", std::string(stateName(state))},
                                      {"to", std::string(stateName(s))}});
  state = s;
  stateSince = engine().now();
  stuck_ = false;
  progressAt_ = engine().now();
  progressFrom_ = transform().position();
  if (s != NPCState::Attack)
    if (NPCAttack* a = attack_.get()) a->disengage();
  if (s == NPCState::Alert)
    if (NPCSounds* sounds = getComponent<NPCSounds>()) sounds->Alert();
}

void NPCBehavior::fell() {
  moving_ = false;
  enter(NPCState::Dead);
  setEnabled(false);
}

bool NPCBehavior::wantsToMove(engine::Vec3& target, float& stopAt) const {
  if (!moving_ || !isActiveAndEnabled()) return false;
  target = moveTarget_;
  stopAt = moveStop_;
  return true;
}

void NPCBehavior::moveTo(const engine::Vec3& point, float stopAt) {
  if (!movedLastFrame_ || flat(point - moveTarget_).length() > 0.5f) {
    progressAt_ = engine().now();
    progressFrom_ = transform().position();
    stuck_ = false;
  }
  moving_ = true;
  moveTarget_ = point;
  moveStop_ = stopAt;
  const float now = engine().now();
  if (now >= progressAt_ + kProgressPeriod) {
    stuck_ = flat(transform().position() - progressFrom_).length() < kMinProgress;
    progressAt_ = now;
    progressFrom_ = transform().position();
  }
}

bool NPCBehavior::arrived() const {
  return stuck_ || flat(moveTarget_ - transform().position()).length() <= moveStop_ + kArriveSlack;
}

void NPCBehavior::face(const engine::Vec3& point) {
  const engine::Vec3 to = flat(point - transform().position());
  if (to.length() < 1e-3f) return;
  const float want = std::atan2(to.x, to.z) * kDegrees;
  const engine::Vec3 fwd = transform().forward();
  const float have = std::atan2(fwd.x, fwd.z) * kDegrees;
  float turn = std::remainder(want - have, 360.0f);
  const float most = turnSpeed * engine().deltaTime();
  turn = std::clamp(turn, -most, most);
  transform().setRotation(engine::Quat::euler(0, have + turn, 0));
}

void NPCBehavior::update() {
  // A behaviour placed in the scene may start before its NPCAI has added the other parts.
  if (!sense_) sense_ = getComponent<NPCPerception>();
  if (!attack_) attack_ = getComponent<NPCAttack>();
  NPCAI* self = self_.get();
  NPCPerception* sense = sense_.get();
  if (!self || !sense || engine().deltaTime() <= 0) return;
  if (self->dead()) {
    fell();
    return;
  }
  movedLastFrame_ = moving_;
  moving_ = false;
  sense->sense(*self);
  decide(*self);
}

void NPCBehavior::decide(NPCAI& self) {
  NPCPerception& sense = *sense_;
  engine::Object* target = sense.liveTarget(self);
  const bool escorted = self.followPlayer || self.hasOrder;
  if (target && sense.canSeeTarget) {
    switch (state) {
      case NPCState::Idle:
      case NPCState::Patrol:
      case NPCState::Search:
      case NPCState::Return:
        enter(NPCState::Alert);
        [[fallthrough]];
      case NPCState::Alert:
        face(target->transform().position());
        if (since() < alertTime) return;
        break;
      default:
        break;
    }
    sense.clearHeard();
    fightOrChase(self, *target);
    return;
  }
  if (NPCAttack* a = attack_.get()) a->disengage();
  if (escorted) {
    // Its orders move it; it only keeps an eye out.
    if (state != NPCState::Idle && state != NPCState::Alert) enter(NPCState::Idle);
    if (state == NPCState::Alert && since() >= alertTime) enter(NPCState::Idle);
    return;
  }
  lostSight(self);
}

void NPCBehavior::fightOrChase(NPCAI& self, engine::Object& target) {
  NPCAttack* attack = attack_.get();
  const float reach = attack ? attack->reach() : 0;
  const engine::Vec3 at = target.transform().position();
  const float distance = engine::Vec3::distance(transform().position(), at);
  if (attack && distance <= reach) {
    enter(NPCState::Attack);
    face(at);
    attack->fight(self, *sense_);
    return;
  }
  if (self.followPlayer || self.hasOrder) {
    if (state != NPCState::Idle) enter(NPCState::Idle);
    return;
  }
  enter(NPCState::Chase);
  chasePoint_ = at;
  moveTo(at, std::max(0.5f, reach * 0.8f));
}

void NPCBehavior::lostSight(NPCAI& self) {
  NPCPerception& sense = *sense_;
  const float now = engine().now();
  const bool remembers = sense.liveTarget(self) && now - sense.lastSeenTime <= sense.memoryTime;
  switch (state) {
    case NPCState::Attack:
      enter(NPCState::Chase);
      chasePoint_ = sense.lastSeenPosition;
      [[fallthrough]];
    case NPCState::Chase:
      if (remembers) {
        chasePoint_ = sense.lastSeenPosition;
      } else if (sense.heardSomething) {
        chasePoint_ = sense.heardPosition;
        sense.clearHeard();
      }
      moveTo(chasePoint_, 0.5f);
      if (!arrived()) return;
      moving_ = false;
      searchCentre_ = transform().position();
      nextSearchMove_ = now + kSearchMoveEvery;
      enter(NPCState::Search);
      return;
    case NPCState::Alert:
      if (since() < alertTime) {
        if (sense.heardSomething) face(sense.heardPosition);
        return;
      }
      chasePoint_ = sense.heardSomething ? sense.heardPosition : sense.lastSeenPosition;
      sense.clearHeard();
      enter(NPCState::Chase);
      moveTo(chasePoint_, 0.5f);
      return;
    case NPCState::Search:
      if (sense.heardSomething) {
        enter(NPCState::Alert);
        return;
      }
      if (since() >= searchTime) {
        sense.forget();
        enter(NPCState::Return);
        moveTo(home, 0.3f);
        return;
      }
      search(self);
      return;
    case NPCState::Return:
      if (sense.heardSomething) {
        enter(NPCState::Alert);
        return;
      }
      moveTo(patrolPoints.empty()
                 ? home
                 : patrolPoints[static_cast<std::size_t>(patrolIndex) % patrolPoints.size()],
             0.3f);
      if (arrived()) enter(patrolPoints.empty() ? NPCState::Idle : NPCState::Patrol);
      return;
    case NPCState::Idle:
    case NPCState::Patrol:
      if (sense.heardSomething) {
        enter(NPCState::Alert);
        return;
      }
      if (state == NPCState::Patrol) patrol(self);
      return;
    case NPCState::Dead:
      return;
  }
}

void NPCBehavior::patrol(NPCAI&) {
  if (patrolPoints.empty()) {
    enter(NPCState::Idle);
    return;
  }
  const std::size_t n = patrolPoints.size();
  patrolIndex = static_cast<int>(static_cast<std::size_t>(std::max(0, patrolIndex)) % n);
  moveTo(patrolPoints[static_cast<std::size_t>(patrolIndex)], 0.3f);
  if (!arrived()) {
    stateSince = engine().now();  // the pause at a waypoint counts from the arrival
    return;
  }
  moving_ = false;
  if (since() >= patrolWait) {
    patrolIndex = static_cast<int>((static_cast<std::size_t>(patrolIndex) + 1) % n);
    stateSince = engine().now();
    stuck_ = false;
  }
}

void NPCBehavior::search(NPCAI&) {
  const float now = engine().now();
  if (now >= nextSearchMove_ || arrived()) {
    if (now >= nextSearchMove_) {
      const float angle = engine().randomRange(0, 6.283185307f);
      const float r = searchRadius * std::sqrt(engine().randomRange(0, 1));
      chasePoint_ = searchCentre_ + engine::Vec3{std::sin(angle) * r, 0, std::cos(angle) * r};
      nextSearchMove_ = now + kSearchMoveEvery;
      stuck_ = false;
      progressAt_ = now;
      progressFrom_ = transform().position();
    }
  }
  moveTo(chasePoint_, 0.3f);
  if (arrived()) moving_ = false;
}

void registerNpcBehavior(engine::TypeRegistry& registry) {
  registry.add<NPCBehavior>("NPCBehavior", [](auto& t) {
    t.field("patrolPoints", &NPCBehavior::patrolPoints, "waypoints walked in turn");
    t.field("patrolWait", &NPCBehavior::patrolWait, "seconds at each waypoint");
    t.field("alertTime", &NPCBehavior::alertTime, "seconds from noticing to acting");
    t.field("searchTime", &NPCBehavior::searchTime, "seconds it searches before going home");
    t.field("searchRadius", &NPCBehavior::searchRadius, "metres round where it lost its target");
    t.field("turnSpeed", &NPCBehavior::turnSpeed, "degrees a second");
    t.field("state", &NPCBehavior::state,
            "0 idle, 1 patrol, 2 alert, 3 chase, 4 attack, 5 search, 6 return, 7 dead");
    t.field("stateSince", &NPCBehavior::stateSince);
    t.field("home", &NPCBehavior::home);
    t.field("patrolIndex", &NPCBehavior::patrolIndex);
  });
}

}  // namespace kit
