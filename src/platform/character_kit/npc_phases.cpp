/*
 * Each frame this turns the character's hit points into a phase number, climbs to it one phase at
 * a time, and rewrites the attack's pauses and damage from base values captured once. The start
 * step checks the fields and finds the NPCAI, switching the component off if either fails. The
 * attack is picked up later, from the update, ahead of any phase change in that frame. Nothing
 * here lowers the phase, so healing does not undo one, and death is passed on once, after which
 * updates do nothing.
 */
#include "platform/character_kit/npc_phases.h"

#include <algorithm>

#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/engine/type_registry.h"

namespace kit {

// Counts shares from the front and stops at the first one not yet reached, so the list must fall.
// With a maximum of 200 and shares 0.75 and 0.5 the limits are 150 and 100: 151 hit points give 0,
// 150 give 1, 100 give 2.
int NPCPhases::phaseFor(float hitPoints, float maximum, const std::vector<float>& thresholds) {
  if (maximum <= 0) return 0;
  int n = 0;
  for (float share : thresholds) {
    if (hitPoints > share * maximum) break;
    ++n;
  }
  return n;
}

// Returns the first problem found, so a second one shows only after the first is mended.
std::string NPCPhases::problem() const {
  if (maxHitPoints < 0) return "maxHitPoints is below 0";
  if (!notifyOnDeath.empty() && deathMessage.empty())
    return "notifyOnDeath has objects but deathMessage is empty";
  for (std::size_t i = 0; i < thresholds.size(); ++i) {
    const float t = thresholds[i];
    // Written as a negation so that a NaN, which fails both comparisons, is refused too.
    if (!(t > 0 && t <= 1))
      return "thresholds[" + std::to_string(i) + "] is " + std::to_string(t) +
             ": a share of the hit points must be above 0 and at most 1";
    // Equal shares are refused as well: two phases would begin at the same hit points.
    if (i > 0 && t >= thresholds[i - 1])
      return "thresholds[" + std::to_string(i) + "] does not fall below the one before it";
  }
  // An entry past the last threshold belongs to no phase and could not take effect; a list that is
  // too short passes.
  const auto longer = [&](std::size_t size, const char* name) -> std::string {
    if (size <= thresholds.size()) return {};
    return std::string(name) + " has " + std::to_string(size) + " entries for " +
           std::to_string(thresholds.size()) + " phases";
  };
  for (const std::string& p :
       {longer(fireRateScale.size(), "fireRateScale"), longer(damageScale.size(), "damageScale"),
        longer(coverPoints.size(), "coverPoints"), longer(activate.size(), "activate")})
    if (!p.empty()) return p;
  for (std::size_t i = 0; i < fireRateScale.size(); ++i)
    if (!(fireRateScale[i] > 0)) return "fireRateScale[" + std::to_string(i) + "] is not above 0";
  // Unlike the pauses, damage may be scaled by 0, which gives a phase whose hits take nothing.
  for (std::size_t i = 0; i < damageScale.size(); ++i)
    if (damageScale[i] < 0) return "damageScale[" + std::to_string(i) + "] is below 0";
  return {};
}

void NPCPhases::start() {
  if (const std::string p = problem(); !p.empty()) {
    engine().logError("NPCPhases on '" + object().name() + "': " + p);
    setEnabled(false);
    return;
  }
  self_ = getComponent<NPCAI>();
  if (!self_) {
    engine().logError("NPCPhases on '" + object().name() + "': the object has no NPCAI");
    setEnabled(false);
    return;
  }
  // Settled before the first update, since the phase limits, the engaged test and the bar are all
  // measured against it.
  if (maxHitPoints <= 0) maxHitPoints = self_->hitPoints;
  if (healthDisplay) healthDisplay->setActive(false);
}

// The NPCAI adds its attack when it starts, which may be after this component's start.
void NPCPhases::capture(NPCAttack& attack) {
  // Must run before a scale is written: reading the attack again later would take scaled values
  // for the base.
  attack_ = &attack;
  baseFireRate_ = attack.fireRate;
  baseBurstPause_ = attack.burstPause;
  baseReaction_ = attack.reactionTime;
  baseMeleeRate_ = attack.meleeRate;
  baseDamage_ = attack.damage;
  captured_ = true;
}

void NPCPhases::update() {
  NPCAI* self = self_.get();
  if (!self || died) return;
  if (!captured_)
    if (NPCAttack* a = getComponent<NPCAttack>()) capture(*a);
  // Tested before the phase is worked out, so a blow that kills outright enters none of the phases
  // it skipped and calls none of their guards.
  if (self->dead()) {
    died = true;
    showBar(0);
    if (healthDisplay) healthDisplay->setActive(false);
    passOnDeath();
    return;
  }
  const int next = phaseFor(self->hitPoints, maxHitPoints, thresholds);
  if (next > phase) enter(next, *self);
  const int state = self->behaviorState();
  // Being hurt counts even while it idles or patrols. Once set, the flag stays, so the display
  // does not flicker if the character calms down.
  if (!engaged &&
      (self->hitPoints < maxHitPoints || (state != static_cast<int>(NPCState::Idle) &&
                                          state != static_cast<int>(NPCState::Patrol)))) {
    engaged = true;
    if (healthDisplay) healthDisplay->setActive(true);
  }
  showBar(self->hitPoints / maxHitPoints);
}

// Phases passed over by one heavy hit still call their guards: each is entered in turn.
void NPCPhases::enter(int next, NPCAI& self) {
  while (phase < next) {
    ++phase;
    apply(phase, self);
  }
}

void NPCPhases::apply(int n, NPCAI& self) {
  const auto i = static_cast<std::size_t>(n - 1);
  if (NPCAttack* a = attack_.get()) {
    if (i < fireRateScale.size()) {
      const float s = fireRateScale[i];
      a->fireRate = baseFireRate_ * s;
      a->burstPause = baseBurstPause_ * s;
      a->reactionTime = baseReaction_ * s;
      a->meleeRate = baseMeleeRate_ * s;
    }
    if (i < damageScale.size()) a->damage = baseDamage_ * damageScale[i];
  }
  if (i < coverPoints.size()) self.walkTo(coverPoints[i]);
  if (i < activate.size() && activate[i]) activate[i]->setActive(true);
}

void NPCPhases::passOnDeath() {
  for (const engine::Ref<engine::Object>& o : activateOnDeath)
    if (o) o->setActive(true);
  // After the switching on, so a message may reach an object that was off until now.
  for (const engine::Ref<engine::Object>& o : notifyOnDeath)
    if (o) o->sendMessage(deathMessage, true);
}

// The clamp keeps the fill in range when hit points exceed the maximum or drop below 0.
void NPCPhases::showBar(float fraction) {
  if (engine::Image* bar = healthBar.get()) bar->setFillAmount(std::clamp(fraction, 0.0f, 1.0f));
}

void registerNpcPhases(engine::TypeRegistry& registry) {
  registry.add<NPCPhases>("NPCPhases", [](auto& t) {
    t.field("maxHitPoints", &NPCPhases::maxHitPoints, "0: the character's hit points at start");
    t.field("thresholds", &NPCPhases::thresholds,
            "shares of maxHitPoints, falling: phase n begins at or below entry n");
    t.field("fireRateScale", &NPCPhases::fireRateScale,
            "per phase: times the pauses between shots, bursts and blows");
    t.field("damageScale", &NPCPhases::damageScale, "per phase: times the damage");
    t.field("coverPoints", &NPCPhases::coverPoints, "per phase: where it goes to fight from");
    t.field("activate", &NPCPhases::activate, "per phase: an object switched on (its guards)");
    t.field("activateOnDeath", &NPCPhases::activateOnDeath, "objects switched on when it dies");
    t.field("notifyOnDeath", &NPCPhases::notifyOnDeath, "objects told deathMessage when it dies");
    t.field("deathMessage", &NPCPhases::deathMessage, "operation run on the notified objects");
    t.field("healthBar", &NPCPhases::healthBar, "image whose fill shows its hit points");
    t.field("healthDisplay", &NPCPhases::healthDisplay, "shown while it fights");
    t.field("phase", &NPCPhases::phase, "the phase it is in (0: none yet)");
    t.field("died", &NPCPhases::died, "its death has been passed on");
    t.field("engaged", &NPCPhases::engaged, "it has begun to fight");
  });
}

}  // namespace kit
