/*
 * Decides once a frame what a non-player character does about its enemies. update() refreshes the
 * perception, then decide() runs the state machine: retreat, cover and flank steps go first and
 * return true when they have used up the frame; otherwise fightOrChase() handles a target in view
 * and lostSight() one that is not. Walking is only requested here: moveTo() records a goal that
 * wantsToMove() hands out, and the request lapses unless it is renewed each frame. After start(),
 * state changes go through enter(), which restarts the timers, frees the cover spot and ends the
 * engagement where needed.
 */
#include "platform/character_kit/npc_behavior.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/npc_sounds.h"
#include "platform/engine/navigation.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

// Degrees in a radian, for the atan2 results in face().
constexpr float kDegrees = 57.29577951f;
constexpr float kArriveSlack = 0.15f;  // metres past the stop distance that count as there
constexpr float kProgressPeriod = 1;   // seconds between progress checks of a walk
constexpr float kMinProgress = 0.25f;  // metres a walk must gain each period
constexpr float kSearchMoveEvery = 2;  // seconds between search moves
constexpr float kEyeAbove = 0.7f;      // a threat's eyes above its origin
// Cover is left below 3 m but sought only beyond 4 (this plus 1), so an enemy hovering near one
// limit does not make it flip in and out. A flank ends at twice this, 6 m.
constexpr float kTooClose = 3;         // an enemy this near is fought where it stands
// Seconds between tests of the held spot while hiding, so being outflanked may go unnoticed for
// that long.
constexpr float kShieldCheckEvery = 0.5f;
constexpr float kCalloutGap = 1.5f;      // seconds between a squad's callouts
constexpr float kInTheWay = 0.7f;        // metres from the way to cover that block it
constexpr float kCornerOfSpot = 0.6f;    // metres off its spot a blocked walk gives it up
constexpr float kLostSightGrace = 0.3f;  // seconds an attacker waits for a target gone from view

// Drops the height, so that distances and directions are taken along the ground and a slope or
// step does not keep a walk from arriving.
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
    case NPCState::Cover:
      return "cover";
    case NPCState::Flank:
      return "flank";
    case NPCState::Retreat:
      return "retreat";
  }
  // Reached only by a value that is none of the enumerators. With no default case above, a
  // compiler can warn when a new state is left out.
  return "?";
}

// Sets the state directly rather than through enter(), so starting raises no mark, sound or trace.
// The position at this moment becomes `home`.
void NPCBehavior::start() {
  self_ = getComponent<NPCAI>();
  sense_ = getComponent<NPCPerception>();
  attack_ = getComponent<NPCAttack>();
  home = transform().position();
  state = patrolPoints.empty() ? NPCState::Idle : NPCState::Patrol;
  stateSince = engine().now();
}

// Seconds since `stateSince`, which patrol() also restarts without a change of state to time its
// pauses.
float NPCBehavior::since() const {
  return engine().now() - stateSince;
}

// Entering the current state does nothing, so callers may ask for Attack or Chase each frame
// without restarting since() or repeating the sounds.
void NPCBehavior::enter(NPCState s) {
  if (s == state) return;
  engine::Trace& trace = engine().trace();
  // Asked first, so that the names are turned into strings only when a trace is wanted.
  if (trace.wanted())
    trace.emit(combat_trace::kState, {{"npc", object().name()},
                                      {"from", std::string(stateName(state))},
                                      {"to", std::string(stateName(s))}});
  const float now = engine().now();
  state = s;
  stateSince = now;
  // A walk that got stuck in the old state would otherwise make arrived() true at once in the new
  // one.
  stuck_ = false;
  progressAt_ = now;
  progressFrom_ = transform().position();
  // Ducking into cover and out to peek is one engagement; anything else ends it.
  if (s != NPCState::Attack && s != NPCState::Cover)
    if (NPCAttack* a = attack_.get()) a->disengage();
  // The spot is kept for Retreat as well as Cover, because startRetreat() takes one before the run
  // and retreatStep() hides at it afterwards. In any other state it goes back for others to use.
  if (s != NPCState::Cover && s != NPCState::Retreat && coverSpot >= 0) {
    if (NPCAI* self = self_.get())
      if (NPCRegistry* r = self->registry()) r->cover.release(self);
    coverSpot = -1;
  }
  switch (s) {
    case NPCState::Alert:
      mark = 1;
      markSince = now;
      if (NPCSounds* voice = getComponent<NPCSounds>()) voice->Alert();
      break;
    case NPCState::Search:
      mark = 2;
      markSince = now;
      if (NPCSounds* voice = getComponent<NPCSounds>()) voice->Searching();
      break;
    case NPCState::Idle:
    case NPCState::Patrol:
    case NPCState::Return:
    case NPCState::Dead:
      mark = 0;
      break;
    // Chase, Attack, Cover, Flank and Retreat leave `mark` as it was; visibleMark() decides
    // whether an old one still shows.
    default:
      break;
  }
}

// Entering Dead first lets enter() stop the attack and free the cover; disabling the component
// then makes wantsToMove() and holdsPlace() answer false.
void NPCBehavior::fell() {
  moving_ = false;
  enter(NPCState::Dead);
  setEnabled(false);
}

// Fades the mark when it is read, without changing `mark`. With `markTime` 2, an alert raised at
// 10 s shows up to 12 s; a search mark goes as soon as the state is no longer Search.
int NPCBehavior::visibleMark(float now) const {
  if (mark == 1 && now - markSince > markTime) return 0;
  if (mark == 2 && state != NPCState::Search) return 0;
  return mark;
}

// When it returns false, `target` and `stopAt` are left untouched.
bool NPCBehavior::wantsToMove(engine::Vec3& target, float& stopAt) const {
  if (!moving_ || !isActiveAndEnabled()) return false;
  target = moveTarget_;
  stopAt = moveStop_;
  return true;
}

// Has to be called each frame the walk goes on. The progress check restarts only for a new walk or
// a goal that jumps over 0.5 m between calls. An enemy running at 6 m/s moves its goal 0.1 m a
// frame at 60 frames a second, so a chase that is blocked is still noticed.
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
    // Compares where it is with where the period began, so shuffling about on the spot counts as
    // stuck too. The verdict stands until the next check or a reset.
    stuck_ = flat(transform().position() - progressFrom_).length() < kMinProgress;
    progressAt_ = now;
    progressFrom_ = transform().position();
  }
}

// True for a blocked walk as well, so that no state waits for ever on a goal it cannot reach.
// Callers that must tell the two apart look at `stuck_` or the distance. With a stop of 0.3 m,
// 0.45 m off counts as there.
bool NPCBehavior::arrived() const {
  return stuck_ || flat(moveTarget_ - transform().position()).length() <= moveStop_ + kArriveSlack;
}

void NPCBehavior::face(const engine::Vec3& point) {
  const engine::Vec3 to = flat(point - transform().position());
  // A point straight above, below or on it gives no direction to turn to.
  if (to.length() < 1e-3f) return;
  const float want = std::atan2(to.x, to.z) * kDegrees;
  const engine::Vec3 fwd = transform().forward();
  const float have = std::atan2(fwd.x, fwd.z) * kDegrees;
  // The remainder picks the shorter way round: wanting 170 while at -170 gives 340, which becomes
  // -20, not most of a full circle.
  float turn = std::remainder(want - have, 360.0f);
  // At 540 degrees a second and 60 frames a second this allows 9 degrees a frame.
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
  // With no time passing, nothing is decided and the last walk request stays as it was. A missing
  // NPCAttack is no reason to stop: the character then chases without fighting.
  if (!self || !sense || engine().deltaTime() <= 0) return;
  if (self->dead()) {
    fell();
    return;
  }
  // Kept for moveTo(), which tells a new walk from a continued one by it. Clearing `moving_`
  // before deciding means that a state which asks for no walk stands still.
  movedLastFrame_ = moving_;
  moving_ = false;
  // Comes before decide(), which reads this frame's sight, hearing and last seen position.
  sense->sense(*self);
  decide(*self);
}

// Settles the frame in order of priority: falling back with the squad, the manoeuvre under way, a
// visible enemy, and last an unseen one.
void NPCBehavior::decide(NPCAI& self) {
  NPCPerception& sense = *sense_;
  engine::Object* target = sense.liveTarget(self);
  const bool escorted = self.followPlayer || self.hasOrder;
  // Pace and crouch go back to normal each frame; the cover, flank and retreat steps set them
  // again while they apply. That is also how it stands up to peek over low cover.
  self.pace = 1;
  self.crouched = false;
  if (NPCAttack* a = attack_.get()) a->suppressing = role == SquadRole::Suppress;
  NPCRegistry* registry = self.registry();
  // A character under orders gets no squad here, so it neither retreats with one nor shares its
  // sightings.
  Squad* squad = registry && !escorted ? registry->squadOf(self) : nullptr;
  // `retreated_` stays set from then on, so a character falls back just once however long its
  // squad goes on retreating.
  if (squad && squad->retreating && !retreated_ && target) startRetreat(self);
  // A step that returns false has already moved to another state, and the code below acts on that
  // state in the same frame. One that returns true ends the frame here.
  if (state == NPCState::Retreat && retreatStep(self)) return;
  if (state == NPCState::Cover && coverStep(self, target)) return;
  if (state == NPCState::Flank && flankStep(self, target)) return;
  if (target && sense.canSeeTarget) {
    // An enemy seen from a calm state, or while searching, costs `alertTime` of turning towards it
    // first. Chase and the fighting states skip that delay.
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
    // With the enemy in view an older noise no longer matters; left set, it could draw lostSight()
    // to the wrong place later.
    sense.clearHeard();
    if (squad) {
      const engine::Vec3 at = target->transform().position();
      // Reached only once the alert delay is over, so the squad hears of the enemy no sooner than
      // this character could act on it.
      registry->engage(self, at);
      registry->shareSighting(self, target, sense.targetCharacter(), at);
    }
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

// Handles an enemy in plain view. Within reach it tries a flank, then cover, and failing both
// fights where it stands; out of reach it obeys its orders, holds after a retreat, or closes in.
void NPCBehavior::fightOrChase(NPCAI& self, engine::Object& target) {
  NPCAttack* attack = attack_.get();
  const float reach = attack ? attack->reach() : 0;
  const engine::Vec3 at = target.transform().position();
  // Measured with the height, unlike the walking distances, so an enemy high above can be out of
  // reach although near on the ground.
  const float distance = engine::Vec3::distance(transform().position(), at);
  const bool escorted = self.followPlayer || self.hasOrder;
  if (attack && distance <= reach) {
    if (!attack->melee) {
      // A squad goes round the player, whose fire it has to get out of, and only from farther
      // off than the flank it would end at; in a melee of characters nobody's side is open.
      if (!escorted && role == SquadRole::Flank && !flanked_ && distance > flankDistance &&
          !sense_->targetCharacter() && startFlank(self, target))
        return;
      // An enemy right on it is fought where it stands: cover would not keep it off.
      if (distance > kTooClose + 1 && wantsCover(self) && takeCover(self, target)) return;
    }
    enter(NPCState::Attack);
    face(at);
    attack->fight(self, *sense_);
    return;
  }
  // It asks for no walk here, which leaves the moving to its orders or to following the player.
  if (self.followPlayer || self.hasOrder) {
    if (state != NPCState::Idle) enter(NPCState::Idle);
    return;
  }
  if (retreated_) {
    // Fallen back, it waits for the enemy to come within reach rather than going to meet it.
    face(at);
    return;
  }
  enter(NPCState::Chase);
  chasePoint_ = at;
  // The goal lies well inside the reach, 20 m for a reach of 25, so the walk does not end just
  // short of it. Without an attack the reach is 0 and the 0.5 m floor applies.
  moveTo(at, std::max(0.5f, reach * 0.8f));
}

// Carries on without a visible enemy: chase to the last known place, search round it, then return.
// The cases that fall through give up a fight and begin the chase in the same frame.
void NPCBehavior::lostSight(NPCAI& self) {
  NPCPerception& sense = *sense_;
  const float now = engine().now();
  const bool remembers = sense.liveTarget(self) && now - sense.lastSeenTime <= sense.memoryTime;
  switch (state) {
    case NPCState::Attack:
      // A target that slips out of sight for a moment (a crate's edge, a shoulder in the
      // crowd) is waited for, aim kept where it went, before it is chased.
      if (now - sense.lastSeenTime < kLostSightGrace) {
        face(sense.lastSeenPosition);
        return;
      }
      [[fallthrough]];
    case NPCState::Cover:
    case NPCState::Flank:
    case NPCState::Retreat:
      enter(NPCState::Chase);
      // Needed even if the memory has run out: the Chase case may then leave `chasePoint_` alone,
      // and it would still hold an earlier goal.
      chasePoint_ = sense.lastSeenPosition;
      [[fallthrough]];
    case NPCState::Chase:
      // A target still remembered outranks a noise, which stays pending meanwhile.
      if (remembers) {
        chasePoint_ = sense.lastSeenPosition;
      } else if (sense.heardSomething) {
        chasePoint_ = sense.heardPosition;
        sense.clearHeard();
      }
      moveTo(chasePoint_, 0.5f);
      if (!arrived()) return;
      moving_ = false;
      // Searches round where the walk ended rather than round `chasePoint_`, since a blocked walk
      // ends early. The first random move comes 2 s later; until then search() keeps closing on
      // the old goal.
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
      // Cleared only after it has given the goal; left set, it would send the later search
      // straight back to Alert.
      sense.clearHeard();
      enter(NPCState::Chase);
      moveTo(chasePoint_, 0.5f);
      return;
    case NPCState::Search:
      if (sense.heardSomething) {
        // The noise is left set, for the Alert case to turn to and then chase.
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
      // A patroller rejoins its route at the waypoint it was on, not at `home`.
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
  // `patrolIndex` can be set from outside, so it is brought into range before use: a negative one
  // becomes 0, and 7 with three waypoints becomes 1.
  patrolIndex = static_cast<int>(static_cast<std::size_t>(std::max(0, patrolIndex)) % n);
  moveTo(patrolPoints[static_cast<std::size_t>(patrolIndex)], 0.3f);
  if (!arrived()) {
    stateSince = engine().now();  // the pause at a waypoint counts from the arrival
    return;
  }
  moving_ = false;
  if (since() >= patrolWait) {
    // The route is a loop: with three waypoints, 2 is followed by 0.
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
      // The square root spreads the points evenly over the disc; without it they would crowd the
      // centre. With a radius of 4, a draw of 0.25 gives 2 m, the circle that holds a quarter of
      // the area.
      const float r = searchRadius * std::sqrt(engine().randomRange(0, 1));
      chasePoint_ = searchCentre_ + engine::Vec3{std::sin(angle) * r, 0, std::cos(angle) * r};
      nextSearchMove_ = now + kSearchMoveEvery;
      // Reset by hand because the new point may lie within 0.5 m of the old one, which moveTo()
      // would take for the same walk.
      stuck_ = false;
      progressAt_ = now;
      progressFrom_ = transform().position();
    }
  }
  moveTo(chasePoint_, 0.3f);
  if (arrived()) moving_ = false;
}

engine::Vec3 NPCBehavior::threatEye() const {
  return sense_->lastSeenPosition + engine::Vec3{0, kEyeAbove, 0};
}

// An ordered point comes before following the player, and if the player's object is gone its own
// place stands in.
engine::Vec3 NPCBehavior::orderedGoal(const NPCAI& self) const {
  if (self.hasOrder) return self.orderedPoint;
  if (const engine::Object* p = self.player().object(); p && self.followPlayer)
    return p->transform().position();
  return transform().position();
}

bool NPCBehavior::wantsCover(const NPCAI& self) const {
  const NPCAttack* a = attack_.get();
  if (!useCover || !a || a->melee) return false;
  // The player's squadmates fight from cover whenever they fight.
  if (self.followPlayer || role == SquadRole::Hold) return true;
  // With 80 starting points and a share of 0.5 it counts as hurt below 40.
  const bool hurt = self.startHitPoints > 0 && self.hitPoints < hurtShare * self.startHitPoints;
  return hurt || a->reloading() || engine().now() - sense_->underFireTime < underFireTime;
}

bool NPCBehavior::takeCover(NPCAI& self, const engine::Object& target) {
  NPCRegistry* r = self.registry();
  const float now = engine().now();
  // The cooldown keeps a failed search from being repeated each frame.
  if (!r || now < nextCoverSearch_) return false;
  const bool escorted = self.followPlayer || self.hasOrder;
  const engine::Vec3 eye = target.transform().position() + engine::Vec3{0, kEyeAbove, 0};
  const engine::Vec3 from = escorted ? orderedGoal(self) : transform().position();
  // Under orders the search is held to 6 m round the goal, while coverStep() lets a spot go only
  // at `coverRadius` + 2, 12 m by default. The gap lets the player move about a little without
  // calling it out of cover.
  const float radius = escorted ? std::min(coverRadius, 6.0f) : coverRadius;
  const int spot =
      r->cover.find(engine(), from, eye, radius, kTooClose + 1, sense_->sightMask, &self);
  if (spot < 0 || crowdedWay(self, r->cover.spot(spot).at)) {
    nextCoverSearch_ = now + 1;  // nothing near it can get to: it fights in the open a while
    return false;
  }
  r->cover.take(spot, &self);
  coverSpot = spot;
  // Set here because enter() does nothing when it changes from one spot to another while already
  // in Cover.
  coverPhase_ = CoverPhase::Moving;
  nextShieldCheck_ = now + kShieldCheckEvery;
  engine::Trace& trace = engine().trace();
  const CoverMap::Spot& at = r->cover.spot(spot);
  if (trace.wanted())
    trace.emit(combat_trace::kCover, {{"npc", object().name()},
                                      {"x", static_cast<double>(at.at.x)},
                                      {"z", static_cast<double>(at.at.z)},
                                      {"low", at.low()}});
  enter(NPCState::Cover);
  return true;
}

// Others stand on the straight way to `to` (its own side's ranks, a crowd): pushing through them
// would take longer than the cover is worth.
bool NPCBehavior::crowdedWay(NPCAI& self, const engine::Vec3& to) const {
  NPCRegistry* r = self.registry();
  const engine::Vec3 from = transform().position();
  const engine::Vec3 way = flat(to - from);
  const float length = way.length();
  // A way shorter than a metre is never called crowded.
  if (!r || length < 1) return false;
  const engine::Vec3 along = way / length;
  int inTheWay = 0;
  // A circle round the midpoint takes in the whole way with a metre to spare: for 8 m, a radius of
  // 5.
  r->forEachNear(from + way * 0.5f, length * 0.5f + 1, [&](NPCAI& other) {
    if (&other == &self || other.dead()) return;
    const engine::Vec3 off = flat(other.transform().position() - from);
    // `t` is how far along the way the other stands. Someone 3 m along and 0.5 m to the side is in
    // the way; at 0.8 m to the side, or behind the start, not.
    const float t = off.dot(along);
    if (t > 0.3f && t < length && (off - along * t).length() < kInTheWay) ++inTheWay;
  });
  return inTheWay >= 2;
}

// enter() gives up the spot. As coverStep() then returns false, an enemy in view is fought or
// chased in the same frame.
void NPCBehavior::leaveCover(NPCAI& self) {
  nextCoverSearch_ = engine().now() + 3;  // not straight back into the same spot
  self.crouched = false;
  if (self.followPlayer || self.hasOrder) {
    enter(NPCState::Idle);
    return;
  }
  chasePoint_ = sense_->lastSeenPosition;
  enter(NPCState::Chase);
}

bool NPCBehavior::coverStep(NPCAI& self, engine::Object* target) {
  NPCRegistry* r = self.registry();
  NPCPerception& sense = *sense_;
  const float now = engine().now();
  // Cover is pointless without a live target or once it has been out of sight too long. The index
  // is checked because `coverSpot` can be set from outside.
  if (!r || coverSpot < 0 || coverSpot >= r->cover.size() || !target ||
      now - sense.lastSeenTime > coverHoldTime) {
    leaveCover(self);
    return false;
  }
  const CoverMap::Spot& spot = r->cover.spot(coverSpot);
  const bool escorted = self.followPlayer || self.hasOrder;
  if (escorted && flat(orderedGoal(self) - spot.at).length() > coverRadius + 2) {
    leaveCover(self);  // the player moved on: it follows
    return false;
  }
  if (sense.canSeeTarget &&
      flat(target->transform().position() - transform().position()).length() < kTooClose) {
    leaveCover(self);
    return false;
  }
  NPCAttack* attack = attack_.get();
  switch (coverPhase_) {
    case CoverPhase::Moving:
      self.pace = haste;
      moveTo(spot.at, 0.1f);
      if (arrived()) {
        moving_ = false;
        // arrived() is also true when stuck. Within 0.6 m of the spot that is good enough to hide;
        // farther off, the way is blocked.
        if (stuck_ && flat(spot.at - transform().position()).length() > kCornerOfSpot) {
          // Others stand in the way (a crowd, a doorway): it fights from here, and looks for
          // cover again only a while later.
          nextCoverSearch_ = now + 5;
          enter(NPCState::Attack);
          return false;
        }
        coverPhase_ = CoverPhase::Hiding;
        // Varies the wait, 0.84 to 1.56 s for a `hideTime` of 1.2, so that characters in cover do
        // not peek in step.
        phaseUntil_ = now + hideTime * engine().randomRange(0.7f, 1.3f);
      }
      return true;
    case CoverPhase::Hiding:
      self.crouched = spot.low();
      face(sense.lastSeenPosition);
      if (now >= nextShieldCheck_) {
        nextShieldCheck_ = now + kShieldCheckEvery;
        if (!r->cover.shields(engine(), coverSpot, threatEye(), sense.sightMask)) {
          // Flanked: to another spot, or it fights from here.
          nextCoverSearch_ = 0;
          if (takeCover(self, *target)) return true;
          enter(NPCState::Attack);
          return false;
        }
      }
      // A reload prolongs the hiding, so it does not come out unable to shoot.
      if (now >= phaseUntil_ && !(attack && attack->reloading())) {
        coverPhase_ = CoverPhase::Peeking;
        phaseUntil_ = now + peekTime;
        if (attack) attack->reacquire();
      }
      return true;
    case CoverPhase::Peeking:
      // Where the peek point is practically the spot itself, it stays put and only stands up.
      if (flat(spot.peek - spot.at).length() > 0.05f) moveTo(spot.peek, 0.05f);
      face(sense.lastSeenPosition);
      if (attack && sense.canSeeTarget) attack->fight(self, sense);
      // An emptied clip cuts the peek short, so the reload happens behind cover.
      if (now >= phaseUntil_ || (attack && attack->reloading())) {
        coverPhase_ = CoverPhase::Moving;  // back behind it, then down
        nextShieldCheck_ = now + kShieldCheckEvery;
      }
      return true;
  }
  return true;
}

bool NPCBehavior::startFlank(NPCAI& self, const engine::Object& target) {
  NPCRegistry* r = self.registry();
  Squad* squad = r ? r->squadOf(self) : nullptr;
  if (!squad || !squad->engaged) return false;
  // Set before the ground is tested, so a flank with no footing on either side is not tried again
  // each frame.
  flanked_ = true;
  const engine::Vec3 at = target.transform().position();
  // `front` turned a quarter on the ground: (0, 0, 1) gives (1, 0, 0). With the target at (0, 0,
  // 20), side 1 and 10 m, the point is (10, 0, 20).
  const engine::Vec3 right{squad->front.z, 0, -squad->front.x};
  engine::Navigation& nav = engine().navigation();
  engine::Vec3 point = at + right * (static_cast<float>(flankSide) * flankDistance);
  if (nav.ready()) {
    auto ground = nav.nearestPoint(point);
    if (!ground) {  // the other side, then
      flankSide = -flankSide;
      point = at + right * (static_cast<float>(flankSide) * flankDistance);
      ground = nav.nearestPoint(point);
    }
    if (!ground) return false;
    point = *ground;
  }
  flankPoint_ = point;
  hop_ = point;
  // Makes the first flankStep() choose a hop at once.
  nextHop_ = 0;
  enter(NPCState::Flank);
  if (r->mayCallOut(*squad, kCalloutGap))
    if (NPCSounds* voice = getComponent<NPCSounds>()) voice->Flanking();
  return true;
}

bool NPCBehavior::flankStep(NPCAI& self, engine::Object* target) {
  NPCPerception& sense = *sense_;
  const float now = engine().now();
  const engine::Vec3 here = transform().position();
  const bool there = flat(flankPoint_ - here).length() < 1.5f;
  const bool close = target && sense.canSeeTarget &&
                     flat(target->transform().position() - here).length() < 2 * kTooClose;
  // Ends on arrival, on meeting the enemy within 6 m in view, when the target is lost or when time
  // runs out. The change of role keeps fightOrChase() from starting another flank.
  if (!target || there || close || since() > flankTime) {
    role = SquadRole::Suppress;  // round the side: it fights from there
    chasePoint_ = sense.lastSeenPosition;
    enter(NPCState::Chase);
    return false;
  }
  self.pace = haste;
  // From hidden spot to hidden spot toward the side, so the enemy's fire does not find it on
  // the way; the open stretch last.
  if (now >= nextHop_ || flat(hop_ - here).length() < 0.6f) {
    nextHop_ = now + 1.5f;
    NPCRegistry* r = self.registry();
    const int spot = r ? r->cover.findToward(engine(), here, flankPoint_, threatEye(), 12, 1.5f,
                                             sense.sightMask, &self)
                       : -1;
    hop_ = spot >= 0 ? r->cover.spot(spot).at : flankPoint_;
  }
  moveTo(hop_, 0.3f);
  // A blocked hop is dropped for the flank point itself, and no new spot is chosen for 3 s unless
  // it gets there, so it does not run at the same obstacle again.
  if (stuck_) {
    hop_ = flankPoint_;
    nextHop_ = now + 3;
    stuck_ = false;
  }
  return true;
}

void NPCBehavior::startRetreat(NPCAI& self) {
  retreated_ = true;
  NPCRegistry* r = self.registry();
  const engine::Vec3 here = transform().position();
  engine::Vec3 away = flat(here - sense_->lastSeenPosition);
  // Standing right on the last seen position gives no direction, so it backs away from where it
  // faces.
  away = away.length() > 1e-3f ? away.normalized() : flat(transform().forward()) * -1;
  const engine::Vec3 back = here + away * retreatDistance;
  // Looks for cover round the point it falls back to, within half the distance: 7.5 m round a
  // point 15 m off.
  const int spot = r ? r->cover.find(engine(), back, threatEye(), retreatDistance * 0.5f,
                                     kTooClose + 1, sense_->sightMask, &self)
                     : -1;
  if (spot >= 0) {
    r->cover.take(spot, &self);
    coverSpot = spot;
    retreatPoint_ = r->cover.spot(spot).at;
  } else {
    engine::Navigation& nav = engine().navigation();
    const auto ground = nav.ready() ? nav.nearestPoint(back) : std::optional<engine::Vec3>(back);
    // With no ground to be found it stays put, and retreatStep() then counts it as arrived at
    // once.
    retreatPoint_ = ground ? *ground : here;
  }
  enter(NPCState::Retreat);
}

// Returns true while it runs, which ends decide() there, so it does not shoot on the way.
bool NPCBehavior::retreatStep(NPCAI& self) {
  self.pace = haste;
  moveTo(retreatPoint_, 0.2f);
  if (!arrived()) return true;
  moving_ = false;
  if (coverSpot >= 0) {
    // Skips the Moving phase, as the retreat has already brought it to the spot or as near as it
    // could get.
    coverPhase_ = CoverPhase::Hiding;
    phaseUntil_ = engine().now() + hideTime;
    enter(NPCState::Cover);
    return true;
  }
  // No cover back there: it makes a stand where it fell back to.
  home = retreatPoint_;
  enter(NPCState::Idle);
  return false;
}

// Gives the engine the fields by name. The private timers, phases and references are left out.
void registerNpcBehavior(engine::TypeRegistry& registry) {
  registry.add<NPCBehavior>("NPCBehavior", [](auto& t) {
    t.field("patrolPoints", &NPCBehavior::patrolPoints, "waypoints walked in turn");
    t.field("patrolWait", &NPCBehavior::patrolWait, "seconds at each waypoint");
    t.field("alertTime", &NPCBehavior::alertTime, "seconds from noticing to acting");
    t.field("searchTime", &NPCBehavior::searchTime, "seconds it searches before going home");
    t.field("searchRadius", &NPCBehavior::searchRadius, "metres round where it lost its target");
    t.field("turnSpeed", &NPCBehavior::turnSpeed, "degrees a second");
    t.field("useCover", &NPCBehavior::useCover, "shelters under fire, reloading or hurt");
    t.field("coverRadius", &NPCBehavior::coverRadius, "metres it looks for cover");
    t.field("hideTime", &NPCBehavior::hideTime, "seconds ducked between peeks (about)");
    t.field("peekTime", &NPCBehavior::peekTime, "seconds it peeks and fires");
    t.field("hurtShare", &NPCBehavior::hurtShare, "below this share of hit points it hides");
    t.field("underFireTime", &NPCBehavior::underFireTime, "seconds a shot its way counts");
    t.field("coverHoldTime", &NPCBehavior::coverHoldTime,
            "keeps to cover this long after last seeing its target");
    t.field("flankDistance", &NPCBehavior::flankDistance, "metres from the enemy a flank ends");
    t.field("flankTime", &NPCBehavior::flankTime, "seconds a flank may take");
    t.field("retreatDistance", &NPCBehavior::retreatDistance, "metres a squad falls back");
    t.field("haste", &NPCBehavior::haste, "times its walk speed moving to cover or flanking");
    t.field("markTime", &NPCBehavior::markTime, "seconds the alert mark shows");
    // Known by number outside the code, so the order of the enumerators matters: a state put in
    // before Dead (7) would shift the meaning of the later numbers. The same goes for `role`.
    t.field("state", &NPCBehavior::state,
            "0 idle, 1 patrol, 2 alert, 3 chase, 4 attack, 5 search, 6 return, 7 dead, 8 cover, "
            "9 flank, 10 retreat");
    t.field("role", &NPCBehavior::role, "0 none, 1 suppress, 2 flank, 3 hold");
    t.field("mark", &NPCBehavior::mark, "0 none, 1 alert, 2 search");
    t.field("coverSpot", &NPCBehavior::coverSpot);
    t.field("stateSince", &NPCBehavior::stateSince);
    t.field("home", &NPCBehavior::home);
    t.field("patrolIndex", &NPCBehavior::patrolIndex);
  });
}

}  // namespace kit
