#include "platform/character_kit/npc_ai.h"

#include <cmath>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_registry.h"

namespace kit {
namespace {

constexpr float kDegrees = 57.29577951f;

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

void NPCAI::start() {
  player_.find(engine());
  body_ = getComponent<engine::CharacterBody>();
  registry_ = engine().findComponent<NPCRegistry>();
  if (NPCRegistry* registry = registry_.get()) registry->Register(&object());
  addCombat();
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

void NPCAI::update() {
  checkPlayerBehind();
}

void NPCAI::fixedUpdate() {
  engine::Vec3 target;
  float stopAt = 0;
  const NPCBehavior* fight = behavior_.get();
  if ((fight && fight->wantsToMove(target, stopAt)) || goal(target, stopAt))
    stepToward(target, stopAt, engine().deltaTime());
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

void NPCAI::stepToward(const engine::Vec3& target, float stopAt, float dt) {
  const engine::Vec3 offset = flat(target - transform().position());
  const float distance = offset.length();
  if (distance <= stopAt) return;
  const engine::Vec3 direction = offset / distance;
  const float step = std::fmin(walkSpeed * dt, distance - stopAt);
  transform().setRotation(
      engine::Quat::euler(0, std::atan2(direction.x, direction.z) * kDegrees, 0));
  if (engine::CharacterBody* b = body_.get())
    b->move(direction * step);
  else
    transform().setPosition(transform().position() + direction * step);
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
  if (!player_) player_.find(engine());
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

// The body stays where it fell; it no longer follows, walks, fights or answers commands.
void NPCAI::die(bool byPlayer) {
  followPlayer = false;
  hasOrder = false;
  playerIsBehind = false;
  engine::Trace& trace = engine().trace();
  if (trace.wanted())
    trace.emit(combat_trace::kDeath, {{"npc", object().name()}, {"byPlayer", byPlayer}});
  if (NPCBehavior* b = behavior_.get()) b->fell();
  if (dropOnDeath) engine().instantiate(*dropOnDeath, transform().position(), {});
  // The routine belongs to this component and outlives its being disabled below.
  if (PlayerLink* p = player_.get(); byPlayer && p && killBulletTime > 0)
    startRoutine(p->startBulletTime(killBulletTime));
  setEnabled(false);
}

namespace {
const engine::Registration<NPCAI> reg("NPCAI", [](auto& t) {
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
  t.op("CommandNPC", &NPCAI::CommandNPC);
  t.op("FollowPlayer", &NPCAI::FollowPlayer);
  t.op("StopFollowing", &NPCAI::StopFollowing);
  t.op("ApplyDamage", &NPCAI::ApplyDamage);
});
}  // namespace

}  // namespace kit
