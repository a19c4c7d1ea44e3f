#include "platform/character_kit/npc_attack.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/damageable.h"
#include "platform/character_kit/factions.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/audio_source.h"

namespace kit {
namespace {

constexpr float kRadians = 0.01745329252f;
constexpr float kTwoPi = 6.283185307f;
constexpr int kMaxRecasts = 3;  // the shooter's own hit zones passed on the way out

}  // namespace

float NPCAttack::difficulty(const NPCAI& self) const {
  const NPCRegistry* registry = self.registry();
  return registry ? std::max(0.01f, registry->difficulty) : 1.0f;
}

float NPCAttack::spreadFor(float distance, float targetSpeed, float difficulty) const {
  return std::max(0.0f, spread + spreadPerMetre * distance + spreadPerSpeed * targetSpeed) /
         std::max(0.01f, difficulty);
}

void NPCAttack::disengage() {
  engaged_ = false;
  swingLandsAt_ = -1;
}

void NPCAttack::fight(NPCAI& self, NPCPerception& sense) {
  engine::Object* target = sense.liveTarget(self);
  if (!target) {
    disengage();
    return;
  }
  const float now = engine().now();
  if (!engaged_) {
    engaged_ = true;
    const NPCRegistry* registry = self.registry();
    readyAt_ = now + reactionTime * (registry ? std::max(0.0f, registry->reactionScale) : 1.0f);
    burstLeft_ = std::max(1, burstSize);
    swingLandsAt_ = -1;
  }
  if (melee) {
    if (swingLandsAt_ >= 0) {
      if (now >= swingLandsAt_) {
        swingLandsAt_ = -1;
        strike(self, *target);
      }
      return;
    }
    const float distance =
        engine::Vec3::distance(transform().position(), target->transform().position());
    if (now < readyAt_ || distance > meleeReach) return;
    swingLandsAt_ = now + meleeWindup;
    readyAt_ = now + std::max(meleeRate, meleeWindup);
    return;
  }
  if (now < readyAt_) return;
  shoot(self, sense, *target);
  if (--burstLeft_ > 0) {
    readyAt_ = now + fireRate;
  } else {
    burstLeft_ = std::max(1, burstSize);
    readyAt_ = now + burstPause;
  }
}

// A direction within `degrees` of `direction`, evenly over the disc of the cone.
engine::Vec3 NPCAttack::scatter(const engine::Vec3& direction, float degrees) {
  if (degrees <= 0) return direction;
  const float off = degrees * kRadians * std::sqrt(engine().randomRange(0, 1));
  const float around = kTwoPi * engine().randomRange(0, 1);
  engine::Vec3 side = direction.cross({0, 1, 0});
  if (side.length() < 1e-3f) side = direction.cross({1, 0, 0});
  side = side.normalized();
  const engine::Vec3 up = side.cross(direction).normalized();
  return (direction * std::cos(off) +
          (side * std::cos(around) + up * std::sin(around)) * std::sin(off))
      .normalized();
}

void NPCAttack::shoot(NPCAI& self, NPCPerception& sense, engine::Object& target) {
  lastAttackTime = engine().now();
  ++shotsFired;
  if (fireSound)
    if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(fireSound);
  const engine::Vec3 eye = sense.eyePosition();
  const engine::Vec3 to = sense.aimPointOf(target) - eye;
  const float distance = std::max(1e-3f, to.length());
  const float degrees = spreadFor(distance, sense.targetVelocity.length(), difficulty(self));
  const engine::Vec3 direction = scatter(to / distance, degrees);

  engine::Vec3 from = eye;
  float left = range;
  engine::Object* struck = nullptr;
  for (int i = 0; i <= kMaxRecasts && left > 0; ++i) {
    auto hit = engine().physicsBridge().raycast(from, direction, left,
                                                static_cast<std::uint32_t>(shotMask));
    if (!hit) break;
    engine::Object* o = hit->object();
    if (o && !o->isDescendantOf(&self.object())) {
      struck = o;
      break;
    }
    from = hit->point + direction * 0.01f;
    left -= hit->distance + 0.01f;
  }
  if (NPCRegistry* registry = self.registry()) registry->reportShot(eye, &self.object());
  deal(self, struck, damage * difficulty(self), false, target);
}

void NPCAttack::strike(NPCAI& self, engine::Object& target) {
  lastAttackTime = engine().now();
  ++shotsFired;
  const float distance =
      engine::Vec3::distance(transform().position(), target.transform().position());
  // A step back during the wind-up is enough to dodge the blow.
  deal(self, distance <= meleeReach * 1.1f ? &target : nullptr, damage * difficulty(self), true,
       target);
}

void NPCAttack::deal(NPCAI& self, engine::Object* struck, float amount, bool blow,
                     engine::Object& target) {
  float dealt = 0;
  if (Damageable* d = findDamageable(struck)) {
    // Characters of its own side, and the player for the player's side, are spared.
    engine::Object* playerObject = self.player().object();
    const bool isPlayer = playerObject && struck->isDescendantOf(playerObject);
    const NPCAI* npc = isPlayer ? nullptr : struck->getComponentInParent<NPCAI>();
    const int faction = isPlayer ? kPlayerFaction : npc ? npc->factionNum : 0;
    if (faction == 0 || hostile(self.factionNum, faction)) {
      d->takeDamage(amount, &transform(), blow);
      dealt = amount;
      ++hits;
    }
  }
  engine::Trace& trace = engine().trace();
  if (trace.wanted())
    trace.emit(combat_trace::kShot, {{"npc", object().name()},
                                     {"target", target.name()},
                                     {"hit", struck ? struck->name() : std::string()},
                                     {"damage", static_cast<double>(dealt)},
                                     {"melee", blow}});
}

void registerNpcAttack(engine::TypeRegistry& registry) {
  registry.add<NPCAttack>("NPCAttack", [](auto& t) {
    t.field("melee", &NPCAttack::melee, "fights with blows instead of shots");
    t.field("damage", &NPCAttack::damage, "per shot or blow, before the difficulty");
    t.field("range", &NPCAttack::range, "metres a shot carries");
    t.field("attackRange", &NPCAttack::attackRange, "a shooter fights from this close");
    t.field("reactionTime", &NPCAttack::reactionTime, "seconds before the first shot");
    t.field("fireRate", &NPCAttack::fireRate, "seconds between the shots of a burst");
    t.field("burstSize", &NPCAttack::burstSize, "shots a burst");
    t.field("burstPause", &NPCAttack::burstPause, "seconds between bursts");
    t.field("spread", &NPCAttack::spread, "degrees off the aim at point-blank range");
    t.field("spreadPerMetre", &NPCAttack::spreadPerMetre, "more degrees per metre");
    t.field("spreadPerSpeed", &NPCAttack::spreadPerSpeed, "more degrees per m/s of the target");
    t.field("shotMask", &NPCAttack::shotMask, "layers a shot hits");
    t.field("meleeReach", &NPCAttack::meleeReach, "metres");
    t.field("meleeWindup", &NPCAttack::meleeWindup, "seconds from swing to blow");
    t.field("meleeRate", &NPCAttack::meleeRate, "seconds between swings");
    t.field("fireSound", &NPCAttack::fireSound);
    t.field("shotsFired", &NPCAttack::shotsFired);
    t.field("hits", &NPCAttack::hits);
    t.field("lastAttackTime", &NPCAttack::lastAttackTime);
  });
}

}  // namespace kit
