#pragma once
// How a non-player character fights once it faces an enemy it can see: a ranged weapon that
// waits a reaction time before its first shot, then fires bursts from a clip it reloads, each
// shot a ray whose spread grows with the distance and with the target's speed and narrows while
// it keeps its aim on one target, the first shots of an engagement likely near misses, and no
// shot at all at a target that has gone out of sight; or, with `melee`, a blow that lands a
// wind-up after the swing starts, if the target is still within reach. Damage goes through the
// target's kit::Damageable (the player's ApplyDamage, with this character as the attacker, so
// blocking, pain, kick and death happen there; an NPC's hit zones add their multipliers).
// Characters of the same side are never hurt. The level's difficulty (NPCRegistry) scales the
// damage, narrows the spread, shortens the reaction and makes the first misses rarer. NPCAI adds
// one with these defaults when the character has none.
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;
class NPCPerception;

class NPCAttack : public engine::Component {
 public:
  bool melee = false;
  float damage = 8;              // per shot or blow, before the difficulty
  float range = 60;              // metres a shot carries
  float attackRange = 25;        // fights from this close (ranged)
  float reactionTime = 0.6f;     // seconds from facing a seen enemy to the first shot
  float fireRate = 0.15f;        // seconds between the shots of a burst
  int burstSize = 3;             // shots a burst
  float burstPause = 1.2f;       // seconds between bursts
  float spread = 1.5f;           // degrees off the aim at point-blank range
  float spreadPerMetre = 0.1f;   // more degrees per metre of distance
  float spreadPerSpeed = 1.5f;   // more degrees per metre a second of the target's speed
  int shotMask = -33;            // layers a shot hits: all but UI (5)
  float aimSettleTime = 1;       // seconds on one target until its aim is steady
  float unsettledSpread = 1.3f;  // times the spread when it has just taken aim
  int firstShotMisses = 2;       // the first shots of an engagement that may go wide on purpose
  float firstMissChance = 0.6f;  // the chance each of them does, before the difficulty
  int clipSize = 24;             // shots before it reloads; 0: it never does
  float reloadTime = 2;          // seconds
  float suppressPause = 0.6f;    // suppressing fire: times the burst pause...
  float suppressSpread = 1.3f;   // ...and times the spread: more shots, less aimed
  bool suppressing = false;      // set by its behaviour for its squad's suppressor
  float meleeReach = 1.8f;       // metres
  float meleeWindup = 0.35f;     // seconds from the swing's start to the blow
  float meleeRate = 1.2f;        // seconds between swings
  engine::AudioClip fireSound;   // on the character's AudioSource, if it has no NPCSounds

  int shotsFired = 0;
  int hits = 0;
  int ammo = -1;                 // left in the clip; -1 until it first fights
  float lastAttackTime = -1000;  // game time of the last shot or blow

  // The reach it fights from: `attackRange`, or `meleeReach` for a melee fighter.
  float reach() const { return melee ? meleeReach : attackRange; }
  // Degrees a shot may stray at `distance` metres from a target moving at `targetSpeed`, its
  // aim kept on it for `keptAim` seconds.
  float spreadFor(float distance, float targetSpeed, float difficulty, float keptAim = 1e9f) const;
  // The chance that the `shot`th shot of an engagement (0 the first) is made to go wide.
  float missChance(int shot, float difficulty) const;
  // One step of the fight against the perceived target, which `self` faces and sees.
  void fight(NPCAI& self, NPCPerception& sense);
  // Stops fighting: the next fight waits its reaction time again.
  void disengage();
  bool engaged() const { return engaged_; }
  // Reloading now: it cannot shoot (and its behaviour takes cover if it can).
  bool reloading() const;
  // After ducking out of sight: the next shot waits half a reaction again.
  void reacquire();

 private:
  void shoot(NPCAI& self, NPCPerception& sense, engine::Object& target);
  void strike(NPCAI& self, engine::Object& target);
  engine::Vec3 scatter(const engine::Vec3& direction, float degrees);
  float difficulty(const NPCAI& self) const;
  void deal(NPCAI& self, engine::Object* hit, float amount, bool blow, engine::Object& target);

  bool engaged_ = false;
  float engagedAt_ = 0;
  int engagementShots_ = 0;
  const engine::Object* engagedTarget_ = nullptr;
  float reloadDoneAt_ = -1;
  float readyAt_ = 0;
  int burstLeft_ = 0;
  float swingLandsAt_ = -1;  // a swing under way lands then
};

}  // namespace kit
