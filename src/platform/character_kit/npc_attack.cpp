/*
 * Drives a character's shots and blows through fight(), which asks the perception for a living
 * target and acts only once readyAt_ has passed. That one timer carries reaction time, gaps
 * between shots, burst pauses, reloads and melee swings, so later code pushes it forward instead
 * of keeping clocks of its own. A shot goes through shoot(), which bends the aim and casts the
 * ray; a blow goes through strike() after its wind-up. Both end in deal(), which decides by
 * faction whether the struck thing is hurt and writes the trace.
 */
#include "platform/character_kit/npc_attack.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/damageable.h"
#include "platform/character_kit/factions.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_perception.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/npc_sounds.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/audio_source.h"

namespace kit {
namespace {

constexpr float kRadians = 0.01745329252f;
constexpr float kTwoPi = 6.283185307f;
constexpr int kMaxRecasts = 3;  // the shooter's own hit zones passed on the way out

}  // namespace

// Kept at 0.01 or more because callers divide by it; a scene without a registry plays at 1. Higher
// values shorten the reaction, narrow the spread, make early misses rarer and raise the damage.
float NPCAttack::difficulty(const NPCAI& self) const {
  const NPCRegistry* registry = self.registry();
  return registry ? std::max(0.01f, registry->difficulty) : 1.0f;
}

// Degrees off the aim, widest when an engagement begins and shrinking in a straight line until
// aimSettleTime has passed. With aimSettleTime 2, unsettledSpread 3 and 0.5 seconds on target,
// settle is 0.25 and the spread is multiplied by 1 + 2 * 0.75 = 2.5. An aimSettleTime of 0 means
// steady at once.
float NPCAttack::spreadFor(float distance, float targetSpeed, float difficulty,
                           float keptAim) const {
  const float settle = aimSettleTime > 0 ? std::clamp(keptAim / aimSettleTime, 0.0f, 1.0f) : 1;
  const float unsteady = 1 + (std::max(1.0f, unsettledSpread) - 1) * (1 - settle);
  return std::max(0.0f, spread + spreadPerMetre * distance + spreadPerSpeed * targetSpeed) *
         unsteady / std::max(0.01f, difficulty);
}

float NPCAttack::missChance(int shot, float difficulty) const {
  if (shot >= firstShotMisses) return 0;
  return std::clamp(firstMissChance / std::max(0.01f, difficulty), 0.0f, 1.0f);
}

bool NPCAttack::reloading() const {
  return engine().now() < reloadDoneAt_;
}

// Half a reaction time, and only while engaged. The max means it can delay the next attack but
// never bring it forward or cut a reload short.
void NPCAttack::reacquire() {
  if (engaged_) readyAt_ = std::max(readyAt_, engine().now() + reactionTime * 0.5f);
}

// Drops the target and any swing under way, but leaves readyAt_, ammo and the reload alone, so
// losing a target and finding it again does not skip a wait.
void NPCAttack::disengage() {
  engaged_ = false;
  engagedTarget_ = nullptr;
  swingLandsAt_ = -1;
}

void NPCAttack::fight(NPCAI& self, NPCPerception& sense) {
  engine::Object* target = sense.liveTarget(self);
  if (!target) {
    disengage();
    return;
  }
  const float now = engine().now();
  if (!engaged_ || engagedTarget_ != target) {
    // A new engagement: it reacts, takes aim afresh, and its first shots may go wide.
    engaged_ = true;
    engagedTarget_ = target;
    engagedAt_ = now;
    engagementShots_ = 0;
    const NPCRegistry* registry = self.registry();
    const float scale = registry ? std::max(0.0f, registry->reactionScale) : 1.0f;
    // The later time wins, so a change of target cannot shorten a pause or reload still running. A
    // reactionTime of 0.5 at scale 1 and difficulty 2 gives 0.25 seconds.
    readyAt_ = std::max(readyAt_, now + reactionTime * scale / difficulty(self));
    burstLeft_ = std::max(1, burstSize);
    swingLandsAt_ = -1;
  }
  if (melee) {
    // A value of 0 or more marks a swing in the air; until it lands nothing else starts. Changing
    // target resets it to -1 above, so a blow begun at one target cannot land on the next.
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
    // Counted from the start of the swing: with meleeWindup 0.4 and meleeRate 1.5, a swing at 10
    // lands at 10.4 and the next may begin at 11.5.
    readyAt_ = now + std::max(meleeRate, meleeWindup);
    return;
  }
  if (now < readyAt_ || reloading()) return;
  // A negative count means the clip has not been filled yet.
  if (ammo < 0) ammo = clipSize;
  // Its last look may be a fifth of a second old: no shot at what has gone behind a wall.
  if (!sense.lineOfSight(*target)) {
    // The fresh look is written back to the perception. No round, burst shot or wait is spent, so
    // it can fire on the first call that finds the line clear.
    sense.canSeeTarget = false;
    return;
  }
  shoot(self, sense, *target);
  // With clipSize 0 the count is never touched and no reload happens. An emptied clip also ends
  // the burst: clip 6 and burst 4 give four shots, a pause, two shots, a reload, then a full
  // burst.
  if (clipSize > 0 && --ammo <= 0) {
    ammo = clipSize;
    reloadDoneAt_ = now + reloadTime;
    readyAt_ = reloadDoneAt_;
    burstLeft_ = std::max(1, burstSize);
    if (NPCSounds* voice = getComponent<NPCSounds>()) voice->Reloading();
    return;
  }
  if (--burstLeft_ > 0) {
    readyAt_ = now + fireRate;
  } else {
    burstLeft_ = std::max(1, burstSize);
    readyAt_ = now + burstPause * (suppressing ? std::max(0.0f, suppressPause) : 1.0f);
  }
}

// A direction within `degrees` of `direction`, evenly over the disc of the cone.
engine::Vec3 NPCAttack::scatter(const engine::Vec3& direction, float degrees) {
  if (degrees <= 0) return direction;
  // The square root spreads hits evenly by area; without it they would crowd the centre. A draw of
  // 0.25 gives half the full angle, so a quarter of the shots fall inside that half.
  const float off = degrees * kRadians * std::sqrt(engine().randomRange(0, 1));
  const float around = kTwoPi * engine().randomRange(0, 1);
  engine::Vec3 side = direction.cross({0, 1, 0});
  // Straight up or down, the cross product with the vertical axis vanishes and could not be
  // normalized, so another axis is used.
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
  // The character's voice and gun, when it has them, so the player hears fire from where it is.
  if (NPCSounds* sounds = getComponent<NPCSounds>())
    sounds->Shot();
  else if (fireSound)
    if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(fireSound);
  const engine::Vec3 eye = sense.eyePosition();
  engine::Vec3 aim = sense.aimPointOf(target);
  const float skill = difficulty(self);
  const float now = engine().now();
  // A first shot meant to miss goes past the target's shoulder, near enough to be heard.
  if (engine().randomRange(0, 1) < missChance(engagementShots_++, skill)) {
    engine::Vec3 side = (aim - eye).cross({0, 1, 0});
    if (side.length() > 1e-3f) {
      const float way = engine().randomRange(0, 1) < 0.5f ? -1.0f : 1.0f;
      aim = aim + side.normalized() * (way * engine().randomRange(0.7f, 1.1f));
    }
  }
  const engine::Vec3 to = aim - eye;
  const float distance = std::max(1e-3f, to.length());
  // The spread applies on top of a deliberate miss, and time on target runs from the start of the
  // engagement, reaction time included.
  const float degrees =
      spreadFor(distance, sense.targetVelocity.length(), skill, now - engagedAt_) *
      (suppressing ? std::max(1.0f, suppressSpread) : 1.0f);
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
    // Starts again a centimetre past its own hit zone and takes the same off what is left, so the
    // whole flight stays within range: 50 metres with a zone at 0.4 leaves 49.59.
    from = hit->point + direction * 0.01f;
    left -= hit->distance + 0.01f;
  }
  // Reported whether or not the ray struck anything.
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

// `struck` is what was really hit, null for a miss, and may differ from `target`, which only names
// the intended victim in the trace.
void NPCAttack::deal(NPCAI& self, engine::Object* struck, float amount, bool blow,
                     engine::Object& target) {
  float dealt = 0;
  if (Damageable* d = findDamageable(struck)) {
    // Characters of its own side, and the player for the player's side, are spared.
    engine::Object* playerObject = self.player().object();
    const bool isPlayer = playerObject && struck->isDescendantOf(playerObject);
    const NPCAI* npc = isPlayer ? nullptr : struck->getComponentInParent<NPCAI>();
    // 0 stands for something damageable that belongs to no side, such as scenery, and it is hurt
    // without asking hostile().
    const int faction = isPlayer ? kPlayerFaction : npc ? npc->factionNum : 0;
    if (faction == 0 || hostile(self.factionNum, faction)) {
      // Its own transform goes along so the victim knows who did it: NPCAI::takeDamage passes that
      // object to its perception.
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

// Settings and running counts are registered side by side; the timers and the burst count are not.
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
    t.field("aimSettleTime", &NPCAttack::aimSettleTime, "seconds on a target until aim is steady");
    t.field("unsettledSpread", &NPCAttack::unsettledSpread, "times the spread on taking aim");
    t.field("firstShotMisses", &NPCAttack::firstShotMisses,
            "first shots of an engagement that may go wide");
    t.field("firstMissChance", &NPCAttack::firstMissChance, "chance each of them does");
    t.field("clipSize", &NPCAttack::clipSize, "shots before a reload; 0: never");
    t.field("reloadTime", &NPCAttack::reloadTime, "seconds");
    t.field("suppressPause", &NPCAttack::suppressPause, "times the burst pause, suppressing");
    t.field("suppressSpread", &NPCAttack::suppressSpread, "times the spread, suppressing");
    t.field("suppressing", &NPCAttack::suppressing, "set by its squad role");
    t.field("meleeReach", &NPCAttack::meleeReach, "metres");
    t.field("meleeWindup", &NPCAttack::meleeWindup, "seconds from swing to blow");
    t.field("meleeRate", &NPCAttack::meleeRate, "seconds between swings");
    t.field("fireSound", &NPCAttack::fireSound);
    t.field("shotsFired", &NPCAttack::shotsFired);
    t.field("hits", &NPCAttack::hits);
    t.field("ammo", &NPCAttack::ammo);
    t.field("lastAttackTime", &NPCAttack::lastAttackTime);
  });
}

}  // namespace kit
