#include "platform/character_kit/npc_ai.h"

#include <cmath>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/collider.h"
#include "platform/engine/navigation.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

constexpr float kDegrees = 57.29577951f;
constexpr std::size_t kPathCapacity = 128;
constexpr float kReplanSeconds = 3;     // plans again this often while walking
constexpr float kCornerReached = 0.3f;  // metres from a corner that count as at it
constexpr float kPushShare = 0.5f;      // the crowd's push moves it at most half its speed

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

void NPCAI::start() {
  body_ = getComponent<engine::CharacterBody>();
  startHitPoints = hitPoints;
  path_.reserve(kPathCapacity);
  if (NPCRegistry* registry = engine().findComponent<NPCRegistry>()) {
    registry->Register(&object());
    registry_ = registry;
    registry->crowd.join(this);
  }
  // Through the registry, which searches the scene once for all of a level's characters: a
  // search each would make a level's start cost characters times objects.
  if (NPCRegistry* registry = registry_.get())
    player_ = registry->player();
  else
    player_.find(engine());
  addCombat();
  prepare();
}

// Made ahead and held back under it, so that a death in play allocates nothing for it.
void NPCAI::prepare() {
  if (dropOnDeath && !drop_) drop_ = engine().instantiateHeld(*dropOnDeath, &object(), dropActive_);
}

// Added here rather than when it wakes, so components the scene placed are all in place.
void NPCAI::addCombat() {
  perception_ = getComponent<NPCPerception>();
  if (!perception_) perception_ = &object().addComponent<NPCPerception>();
  if (!getComponent<NPCAttack>()) object().addComponent<NPCAttack>();
  behavior_ = getComponent<NPCBehavior>();
  if (!behavior_) behavior_ = &object().addComponent<NPCBehavior>();
}

int NPCAI::behaviorState() const {
  const NPCBehavior* b = behavior_.get();
  return static_cast<int>(b ? b->state : NPCState::Idle);
}

void NPCAI::onEnable() {
  if (NPCRegistry* registry = registry_.get()) registry->crowd.join(this);
}

void NPCAI::onDisable() {
  // A character switched off or destroyed frees the spot of cover it held.
  if (NPCRegistry* registry = registry_.get()) {
    registry->crowd.leave(this);
    registry->cover.release(this);
  }
  planned_ = false;
}

void NPCAI::update() {
  checkPlayerBehind();
  // One that does not fight (a hostage, a bystander) ducks while shots fly near it.
  const NPCBehavior* b = behavior_.get();
  if (!dead() && (!b || !b->isActiveAndEnabled()))
    if (const NPCPerception* sense = perception_.get())
      crouched = engine().now() - sense->shotHeardTime < duckTime;
}

void NPCAI::fixedUpdate() {
  engine::Vec3 target;
  float stopAt = 0;
  const float dt = engine().deltaTime();
  // Standing at its goal it plans again only once the goal moves, so that it does not hunt
  // about for a slightly better spot.
  standing_ = goalReached;
  goalReached = false;
  // A fight decides where it goes before its orders and following do.
  const NPCBehavior* fight = behavior_.get();
  if (fight && fight->wantsToMove(target, stopAt))
    stepToward(target, stopAt, dt);
  else if (!(fight && fight->holdsPlace()) && goal(target, stopAt))
    stepToward(target, stopAt, dt);
  else
    holdPlace(dt);
}

bool NPCAI::goal(engine::Vec3& target, float& stopAt) {
  if (hasOrder) {
    target = orderedPoint;
    stopAt = arriveDistance;
    return true;
  }
  engine::Object* p = player_.object();
  if (!followPlayer || !p) return false;
  target = p->transform().position();
  stopAt = followDistance;
  return true;
}

// A path is planned when there is none, when the goal has moved `repathDistance` from where it
// was planned for, and every few seconds (doors open, others move). Where the way is clear it
// is the goal itself: no search.
void NPCAI::plan(const engine::Vec3& target) {
  engine::Navigation& nav = engine().navigation();
  const engine::Vec3 from = transform().position();
  planned_ = true;
  plannedFor_ = target;
  plannedAt_ = engine().now();
  corner_ = 0;
  path_.clear();
  if (!nav.ready() || nav.walkableLine(from, target)) return;  // straight there
  if (nav.findPath(from, target, path_) == engine::PathStatus::None) {
    path_.clear();
    return;
  }
  // The first corner is where it stands now.
  if (path_.size() > 1) corner_ = 1;
}

void NPCAI::stepToward(const engine::Vec3& target, float stopAt, float dt) {
  const engine::Vec3 here = transform().position();
  if (!planned_ || flat(target - plannedFor_).length() > repathDistance ||
      (!standing_ && engine().now() - plannedAt_ > kReplanSeconds))
    plan(target);

  // Near enough, with nothing in between: it stops (a follower on the far side of a wall is not
  // there yet, however close). At the end of a path that cannot get nearer it stops as well.
  const float straight = flat(target - here).length();
  engine::Navigation& nav = engine().navigation();
  const bool onPath = !path_.empty();
  if (straight <= stopAt &&
      (!onPath || !nav.ready() || nav.walkableLine(here, target) || pathLeft(here) <= stopAt)) {
    goalReached = true;
    holdPlace(dt);
    return;
  }
  engine::Vec3 aim = target;
  float budget = walkSpeed * std::fmax(0.1f, pace) * dt;
  if (onPath) {
    while (corner_ + 1 < path_.size() && flat(path_[corner_] - here).length() < kCornerReached)
      ++corner_;
    aim = path_[corner_];
    const bool last = corner_ + 1 == path_.size();
    const float left = flat(aim - here).length();
    if (last && left < kCornerReached && straight > stopAt) {
      // The walkable point nearest to the goal: as near as it gets.
      goalReached = true;
      holdPlace(dt);
      return;
    }
    if (!last) budget = std::fmin(budget, left + 0.05f);
  }
  const engine::Vec3 offset = flat(aim - here);
  const float distance = offset.length();
  if (distance < 1e-4f) {
    holdPlace(dt);
    return;
  }
  const engine::Vec3 direction = offset / distance;
  // Walking straight at the goal it stops `stopAt` short of it; along a path it walks on.
  const float step = onPath ? std::fmin(budget, distance) : std::fmin(budget, distance - stopAt);
  if (step <= 0) {
    holdPlace(dt);
    return;
  }
  transform().setRotation(
      engine::Quat::euler(0, std::atan2(direction.x, direction.z) * kDegrees, 0));
  move(direction * step + crowdPush() * (walkSpeed * dt * kPushShare));
}

float NPCAI::pathLeft(const engine::Vec3& here) const {
  float left = 0;
  engine::Vec3 at = here;
  for (std::size_t i = corner_; i < path_.size(); ++i) {
    left += flat(path_[i] - at).length();
    at = path_[i];
  }
  return left;
}

void NPCAI::holdPlace(float dt) {
  const engine::Vec3 push = crowdPush();
  if (push.length() > 1e-3f) move(push * (walkSpeed * dt * kPushShare));
}

engine::Vec3 NPCAI::crowdPush() {
  NPCRegistry* registry = registry_.get();
  if (!registry || registry->crowd.size() < 2) return {};
  return registry->crowd.separation(*this, personalSpace, engine().time().fixedTime);
}

void NPCAI::move(const engine::Vec3& displacement) {
  if (engine::CharacterBody* b = body_.get()) {
    // A walker has no gravity of its own, so downhill the ground falls away from under it: one
    // that stood on the ground steps down as far as a walkable slope (up to 50 degrees) drops
    // over the step.
    const bool stood = b->grounded();
    b->move(displacement);
    if (stood && !b->grounded()) b->move({0, -(flat(displacement).length() * 1.2f + 0.01f), 0});
  } else
    transform().setPosition(transform().position() + displacement);
}

void NPCAI::CommandNPC() {
  if (dead() || !enabled()) return;
  // A follower keeping to an ordered point is called back; one at the player's heels stops.
  if (followPlayer && !hasOrder)
    StopFollowing();
  else
    FollowPlayer();
}

void NPCAI::FollowPlayer() {
  followPlayer = true;
  hasOrder = false;
}

void NPCAI::StopFollowing() {
  followPlayer = false;
  hasOrder = false;
}

void NPCAI::walkTo(const engine::Vec3& point) {
  orderedPoint = point;
  hasOrder = true;
}

bool NPCAI::checkPlayerBehind() {
  playerIsBehind = false;
  if (!player_) {
    if (NPCRegistry* registry = registry_.get())
      player_ = registry->player();
    else
      player_.findIfMissing(engine());
  }
  engine::Object* p = player_.object();
  if (!p) return false;
  const engine::Vec3 toPlayer = flat(p->transform().position() - transform().position());
  const engine::Vec3 back = -flat(transform().forward()).normalized();
  if (toPlayer.length() < 1e-4f) return false;
  playerIsBehind = back.dot(toPlayer.normalized()) >= std::cos(behindAngle / kDegrees);
  return playerIsBehind;
}

void NPCAI::takeDamage(float amount, engine::Transform* attacker, bool) {
  if (dead()) return;
  hitPoints -= amount;
  engine::Trace& trace = engine().trace();
  if (trace.wanted())
    trace.emit(combat_trace::kDamaged, {{"npc", object().name()},
                                        {"amount", static_cast<double>(amount)},
                                        {"hitPoints", static_cast<double>(hitPoints)}});
  engine::Object* by = attacker ? &attacker->object() : nullptr;
  if (dead()) {
    die(by && by == player_.object());
    return;
  }
  if (NPCPerception* sense = perception_.get()) sense->feelHit(*this, by);
}

// The body stays where it fell; it no longer follows, walks, fights or answers commands, and it
// no longer blocks: a standing box left at a fallen body is an invisible pillar.
void NPCAI::die(bool byPlayer) {
  object().forEachComponentInChildren<engine::Collider>([](engine::Collider& c) {
    if (!c.isTrigger) c.setEnabled(false);
  });
  followPlayer = false;
  hasOrder = false;
  playerIsBehind = false;
  engine::Trace& trace = engine().trace();
  if (trace.wanted())
    trace.emit(combat_trace::kDeath, {{"npc", object().name()}, {"byPlayer", byPlayer}});
  if (NPCBehavior* b = behavior_.get()) b->fell();
  crouched = false;
  if (NPCRegistry* registry = registry_.get()) registry->fell(*this);
  if (engine::Object* drop = drop_.get()) {
    drop_ = nullptr;
    engine().letGo(*drop, dropPoint(), {}, dropActive_);
  } else if (dropOnDeath) {
    engine().instantiate(*dropOnDeath, dropPoint(), {});
  }
  // The routine belongs to this component and outlives its being disabled below.
  if (PlayerLink* p = player_.get(); byPlayer && p && killBulletTime > 0)
    startRoutine(p->startBulletTime(killBulletTime));
  setEnabled(false);
}

// What it drops lies on the ground below it, not in the air at the height of its middle.
engine::Vec3 NPCAI::dropPoint() {
  const engine::Vec3 at = transform().position();
  constexpr float kReach = 4;
  constexpr float kDropLift = 0.15f;
  constexpr std::uint32_t kGround = ~((1u << 11) | (1u << 13));  // not the player, not people
  if (auto hit = engine().physicsBridge().raycast(at, {0, -1, 0}, kReach, kGround))
    return hit->point + engine::Vec3{0, kDropLift, 0};
  return at;
}

void registerNpcAi(engine::TypeRegistry& registry) {
  registry.add<NPCAI>("NPCAI", [](auto& t) {
    t.field("factionNum", &NPCAI::factionNum, "1: on the player's side");
    t.field("followOnUse", &NPCAI::followOnUse, "the player's use command makes it follow or stop");
    t.field("followPlayer", &NPCAI::followPlayer, "it follows the player now");
    t.field("hitPoints", &NPCAI::hitPoints);
    t.field("walkSpeed", &NPCAI::walkSpeed, "metres per second");
    t.field("followDistance", &NPCAI::followDistance, "a follower stops this close to the player");
    t.field("arriveDistance", &NPCAI::arriveDistance, "an ordered point is reached this close");
    t.field("behindAngle", &NPCAI::behindAngle, "degrees from its back that count as behind");
    t.field("playerIsBehind", &NPCAI::playerIsBehind);
    t.field("hasOrder", &NPCAI::hasOrder, "walking to, or keeping to, orderedPoint");
    t.field("orderedPoint", &NPCAI::orderedPoint);
    t.field("dropOnDeath", &NPCAI::dropOnDeath, "template left where it falls");
    t.field("killBulletTime", &NPCAI::killBulletTime,
            "seconds of bullet time a player's kill starts");
    t.field("goalReached", &NPCAI::goalReached, "it stands where its goal keeps it");
    t.field("repathDistance", &NPCAI::repathDistance, "plans again once its goal moved this far");
    t.field("personalSpace", &NPCAI::personalSpace, "keeps this far from other characters");
    t.field("duckTime", &NPCAI::duckTime, "one that does not fight ducks this long after a shot");
    t.field("crouched", &NPCAI::crouched, "ducked behind cover or under fire");
    t.field("pace", &NPCAI::pace, "times walkSpeed, set by its behaviour");
    t.field("squad", &NPCAI::squad, "its squad; -1 none");
    t.field("startHitPoints", &NPCAI::startHitPoints, "hit points at start");
    t.op("CommandNPC", &NPCAI::CommandNPC);
    t.op("FollowPlayer", &NPCAI::FollowPlayer);
    t.op("StopFollowing", &NPCAI::StopFollowing);
    t.op("ApplyDamage", &NPCAI::ApplyDamage);
  });
}

}  // namespace kit
