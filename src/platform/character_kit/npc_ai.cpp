#include "platform/character_kit/npc_ai.h"

#include <cmath>

#include "platform/character_kit/npc_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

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
  if (NPCRegistry* registry = engine().findComponent<NPCRegistry>()) registry->Register(&object());
}

void NPCAI::update() {
  checkPlayerBehind();
}

void NPCAI::fixedUpdate() {
  engine::Vec3 target;
  float stopAt = 0;
  if (goal(target, stopAt)) stepToward(target, stopAt, engine().deltaTime());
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

void NPCAI::takeDamage(float amount, engine::Transform*, bool) {
  if (dead()) return;
  hitPoints -= amount;
  if (dead()) die();
}

// The body stays where it fell; it no longer follows, walks or answers commands.
void NPCAI::die() {
  followPlayer = false;
  hasOrder = false;
  playerIsBehind = false;
  setEnabled(false);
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
    t.op("CommandNPC", &NPCAI::CommandNPC);
    t.op("FollowPlayer", &NPCAI::FollowPlayer);
    t.op("StopFollowing", &NPCAI::StopFollowing);
    t.op("ApplyDamage", &NPCAI::ApplyDamage);
  });
}

}  // namespace kit
