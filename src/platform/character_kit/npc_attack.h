#pragma once
// How a non-player character fights once it faces an enemy it can see: a ranged weapon that
// waits a reaction time before its first shot, then fires bursts, each shot a ray whose spread
// grows with the distance and with the target's speed; or, with `melee`, a blow that lands a
// wind-up after the swing starts, if the target is still within reach. Damage goes through the
// target's kit::Damageable (the player's ApplyDamage, with this character as the attacker, so
// blocking, pain, kick and death happen there; an NPC's hit zones add their multipliers).
// Characters of the same side are never hurt. The level's difficulty (NPCRegistry) scales the
// damage and narrows the spread. NPCAI adds one with these defaults when the character has none.
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;
class NPCPerception;

class NPCAttack : public engine::Component {
 public:
  bool melee = false;
  float damage = 8;             // per shot or blow, before the difficulty
  float range = 60;             // metres a shot carries
  float attackRange = 25;       // fights from this close (ranged)
  float reactionTime = 0.6f;    // seconds from facing a seen enemy to the first shot
  float fireRate = 0.15f;       // seconds between the shots of a burst
  int burstSize = 3;            // shots a burst
  float burstPause = 1.2f;      // seconds between bursts
  float spread = 1.5f;          // degrees off the aim at point-blank range
  float spreadPerMetre = 0.1f;  // more degrees per metre of distance
  float spreadPerSpeed = 1.5f;  // more degrees per metre a second of the target's speed
  int shotMask = -33;           // layers a shot hits: all but UI (5)
  float meleeReach = 1.8f;      // metres
  float meleeWindup = 0.35f;    // seconds from the swing's start to the blow
  float meleeRate = 1.2f;       // seconds between swings
  engine::AudioClip fireSound;  // on the character's AudioSource, if it has no NPCSounds

  int shotsFired = 0;
  int hits = 0;
  float lastAttackTime = -1000;  // game time of the last shot or blow

  // The reach it fights from: `attackRange`, or `meleeReach` for a melee fighter.
  float reach() const { return melee ? meleeReach : attackRange; }
  // Degrees a shot may stray at `distance` metres from a target moving at `targetSpeed`.
  float spreadFor(float distance, float targetSpeed, float difficulty) const;
  // One step of the fight against the perceived target, which `self` faces and sees.
  void fight(NPCAI& self, NPCPerception& sense);
  // Stops fighting: the next fight waits its reaction time again.
  void disengage();
  bool engaged() const { return engaged_; }

 private:
  void shoot(NPCAI& self, NPCPerception& sense, engine::Object& target);
  void strike(NPCAI& self, engine::Object& target);
  engine::Vec3 scatter(const engine::Vec3& direction, float degrees);
  float difficulty(const NPCAI& self) const;
  void deal(NPCAI& self, engine::Object* hit, float amount, bool blow, engine::Object& target);

  bool engaged_ = false;
  float readyAt_ = 0;
  int burstLeft_ = 0;
  float swingLandsAt_ = -1;  // a swing under way lands then
};

}  // namespace kit
