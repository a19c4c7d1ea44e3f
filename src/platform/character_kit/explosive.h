#pragma once
// An object that blows up once enough damage has been dealt to it (a barrel, a bomb): weapons
// lower its hit points through Damageable; when they reach 0 it detonates once, creating its
// effect, hurting every damageable within its radius and pushing the free bodies there.
#include "platform/character_kit/damageable.h"
#include "platform/engine/engine.h"

namespace kit {

class Explosive : public engine::Component, public Damageable {
 public:
  float hitPoints = 100;
  float blastRadius = 5;                // metres
  float blastDamage = 100;              // dealt in full at the centre, nothing at the rim
  float blastForce = 10;                // impulse at the centre, falling off like the damage
  engine::TemplateRef explosionEffect;  // created where the blast happens; may be empty
  engine::AudioClip explosionSound{"world/explosion"};

  void takeDamage(float amount, engine::Transform* attacker, bool melee) override;
  // The same, for by-name messages and scene calls.
  void ApplyDamage(float amount);
  bool detonated() const { return detonated_; }

 private:
  void detonate();
  void hurtDamageables(const engine::Vec3& centre);
  void pushBodies(const engine::Vec3& centre);
  float falloff(const engine::Vec3& centre, const engine::Vec3& at) const;

  bool detonated_ = false;
};

}  // namespace kit
