#pragma once
// An object that blows up once enough damage has been dealt to it (a barrel, a bomb): weapons
// lower its hit points through Damageable; when they reach 0 it detonates once, creating its
// effect, hurting every damageable within its radius once (by the distance to its object's
// origin, unless a solid collider stands between; hit zones add nothing) and pushing the free
// bodies there. What blew up is gone: its solid colliders and its meshes switch off. Where the
// ground under it is fixed (kit::holdsMarks), a scorch mark stays there, lying on it.
#include <utility>
#include <vector>

#include "platform/character_kit/damageable.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace kit {

class Explosive : public engine::Component, public Damageable {
 public:
  float hitPoints = 100;
  float blastRadius = 5;                // metres
  float blastDamage = 100;              // dealt in full at the centre, nothing at the rim
  float blastForce = 10;                // impulse at the centre, falling off like the damage
  engine::TemplateRef explosionEffect;  // created where the blast happens; may be empty
  engine::TemplateRef scorchMark;       // left on the ground beneath; may be empty
  engine::AudioClip explosionSound{"world/explosion"};
  int shieldMask = -10273;  // colliders that shield: all layers but UI (5), player (11), NPCs (13)

  void start() override;
  void takeDamage(float amount, engine::Transform* attacker, bool melee) override;
  // The same, for by-name messages and scene calls.
  void ApplyDamage(float amount);
  bool detonated() const { return detonated_; }

 private:
  void detonate();
  void vanish();
  void hurtDamageables(const engine::Vec3& centre);
  void pushBodies(const engine::Vec3& centre);
  void leaveScorch(const engine::Vec3& centre);
  float falloff(const engine::Vec3& centre, const engine::Vec3& at) const;
  bool shielded(const engine::Vec3& centre, const engine::Object& target);

  bool detonated_ = false;
  std::vector<std::pair<engine::Ref<engine::Component>, float>> targets_;  // of the blast
  engine::Ref<engine::Object> effect_;  // explosionEffect, made at start and held back under it
  bool effectActive_ = true;            // what its template says once it is let go
  engine::Ref<engine::Object> scorch_;  // made hidden at start, shown where the blast was
};

}  // namespace kit
