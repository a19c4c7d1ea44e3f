#include "platform/character_kit/explosive.h"

#include <algorithm>

#include "platform/character_kit/kit_sound.h"
#include "platform/engine/collider.h"

namespace kit {

void Explosive::takeDamage(float amount, engine::Transform* /*attacker*/, bool /*melee*/) {
  if (detonated_ || amount <= 0) return;
  hitPoints -= amount;
  if (hitPoints <= 0) detonate();
}

void Explosive::ApplyDamage(float amount) {
  takeDamage(amount, nullptr, false);
}

// 1 at the centre, 0 at the rim and beyond.
float Explosive::falloff(const engine::Vec3& centre, const engine::Vec3& at) const {
  if (blastRadius <= 0) return 0;
  return std::max(0.0f, 1.0f - engine::Vec3::distance(centre, at) / blastRadius);
}

void Explosive::detonate() {
  // Marked first: a neighbour set off by this blast must not set this one off again.
  detonated_ = true;
  const engine::Vec3 centre = transform().position();
  if (explosionEffect) engine().instantiate(*explosionEffect, centre, transform().rotation());
  playSoundAt(engine(), explosionSound, centre, 1, object().name());
  hurtDamageables(centre);
  pushBodies(centre);
}

void Explosive::hurtDamageables(const engine::Vec3& centre) {
  // Collected before any damage is dealt: damage may set off neighbours that change the scene.
  std::vector<std::pair<engine::Ref<engine::Component>, float>> targets;
  for (engine::Object* root : engine().roots())
    for (Damageable* d : root->getComponentsInChildren<Damageable>()) {
      auto* c = dynamic_cast<engine::Component*>(d);
      if (!c || c == this) continue;
      float share = falloff(centre, c->transform().position());
      if (share > 0) targets.emplace_back(c, share);
    }
  for (auto& [ref, share] : targets)
    if (auto* d = dynamic_cast<Damageable*>(ref.get()))
      d->takeDamage(blastDamage * share, &transform(), false);
}

void Explosive::pushBodies(const engine::Vec3& centre) {
  for (engine::Object* root : engine().roots())
    for (engine::Rigidbody* rb : root->getComponentsInChildren<engine::Rigidbody>()) {
      engine::Vec3 at = rb->transform().position();
      float share = falloff(centre, at);
      if (share > 0) rb->addForce((at - centre).normalized() * (blastForce * share));
    }
}

namespace {
const engine::Registration<Explosive> reg("Explosive", [](auto& t) {
  t.field("hitPoints", &Explosive::hitPoints, "damage it takes before it blows up");
  t.field("blastRadius", &Explosive::blastRadius, "metres");
  t.field("blastDamage", &Explosive::blastDamage, "at the centre, falling to 0 at the rim");
  t.field("blastForce", &Explosive::blastForce, "impulse at the centre");
  t.field("explosionEffect", &Explosive::explosionEffect, "template created at the blast");
  t.field("explosionSound", &Explosive::explosionSound, "heard where it blows up");
  t.op("ApplyDamage", &Explosive::ApplyDamage);
});
}  // namespace

}  // namespace kit
