#include "platform/character_kit/explosive.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/combat_trace.h"
#include "platform/character_kit/kit_sound.h"
#include "platform/character_kit/location_damage.h"
#include "platform/character_kit/weapon_effects.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/visual/mesh_renderer.h"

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
  if (engine::Object* effect = effect_.get()) {
    effect_ = nullptr;
    engine().letGo(*effect, centre, transform().rotation(), effectActive_);
  } else if (explosionEffect) {
    engine().instantiate(*explosionEffect, centre, transform().rotation());
  }
  playSoundAt(engine(), explosionSound, centre, 1, object().name());
  hurtDamageables(centre);
  pushBodies(centre);
  vanish();
  leaveScorch(centre);
}

// The effect and the scorch are made now, hidden, so that a blast in play makes nothing: the
// effect held back under the charge until it goes off.
void Explosive::start() {
  if (explosionEffect && !effect_)
    effect_ = engine().instantiateHeld(*explosionEffect, &object(), effectActive_);
  if (!scorchMark || scorch_) return;
  scorch_ = engine().instantiate(*scorchMark);
  if (scorch_) scorch_->setActive(false);
}

// After vanishing, so the ray passes through what blew up to the ground under it.
void Explosive::leaveScorch(const engine::Vec3& centre) {
  engine::Object* scorch = scorch_.get();
  if (!scorch) return;
  const auto hit = engine().physicsBridge().raycast(centre, {0, -1, 0}, std::max(blastRadius, 0.5f),
                                                    static_cast<std::uint32_t>(shieldMask));
  if (!hit || !holdsMarks(*hit)) return;
  // Turned by where it lies, so two scorches side by side differ.
  const float twist = std::fmod(std::fabs(centre.x * 71 + centre.z * 37), 360.0f);
  scorch->transform().setPosition(hit->point + hit->normal * 0.02f);
  scorch->transform().setRotation(markRotation(hit->normal, twist));
  scorch->setActive(true);
}

// Nothing is left standing to block the way or take shots that would count as hits.
void Explosive::vanish() {
  for (auto* c : object().getComponents<engine::Collider>())
    if (!c->isTrigger) c->setEnabled(false);
  for (auto* r : object().getComponents<engine::MeshRenderer>()) r->setEnabled(false);
}

// Each damageable thing is hurt once, by the distance from the blast to its object's origin
// (the centre of a character's body), and only when no solid collider of `shieldMask` stands
// between. Hit zones are skipped: the character they belong to takes the blast itself.
void Explosive::hurtDamageables(const engine::Vec3& centre) {
  // Collected before any damage is dealt: damage may set off neighbours that change the scene.
  // The list is kept, with its room, from one blast to the next (a charge may come back).
  targets_.clear();
  engine().forEachRoot([&](engine::Object& root) {
    root.forEachComponentInChildren<Damageable>([&](Damageable& d) {
      auto* c = dynamic_cast<engine::Component*>(&d);
      if (!c || c == this || dynamic_cast<LocationDamage*>(&d)) return;
      const engine::Vec3 at = c->transform().position();
      const float share = falloff(centre, at);
      if (share > 0 && !shielded(centre, c->object())) targets_.emplace_back(c, share);
    });
  });
  engine::Trace& trace = engine().trace();
  for (auto& [ref, share] : targets_)
    if (auto* d = dynamic_cast<Damageable*>(ref.get())) {
      const float amount = blastDamage * share;
      if (trace.wanted())
        trace.emit(combat_trace::kBlast,
                   {{"object", ref->object().name()}, {"damage", static_cast<double>(amount)}});
      d->takeDamage(amount, &transform(), false);
    }
}

bool Explosive::shielded(const engine::Vec3& centre, const engine::Object& target) {
  const engine::Vec3 to = target.transform().position() - centre;
  const float distance = to.length();
  if (distance < 1e-3f) return false;
  // The blast starts inside its own collider, which a ray from there does not hit; the target's
  // own colliders do not shield it either.
  auto hit = engine().physicsBridge().raycast(centre, to / distance, distance,
                                              static_cast<std::uint32_t>(shieldMask));
  return hit && hit->object() && !hit->object()->isDescendantOf(&target);
}

void Explosive::pushBodies(const engine::Vec3& centre) {
  engine().forEachRoot([&](engine::Object& root) {
    root.forEachComponentInChildren<engine::Rigidbody>([&](engine::Rigidbody& rb) {
      engine::Vec3 at = rb.transform().position();
      float share = falloff(centre, at);
      if (share > 0) rb.addForce((at - centre).normalized() * (blastForce * share));
    });
  });
}

void registerExplosive(engine::TypeRegistry& registry) {
  registry.add<Explosive>("Explosive", [](auto& t) {
    t.field("hitPoints", &Explosive::hitPoints, "damage it takes before it blows up");
    t.field("blastRadius", &Explosive::blastRadius, "metres");
    t.field("blastDamage", &Explosive::blastDamage, "at the centre, falling to 0 at the rim");
    t.field("blastForce", &Explosive::blastForce, "impulse at the centre");
    t.field("explosionEffect", &Explosive::explosionEffect, "template created at the blast");
    t.field("scorchMark", &Explosive::scorchMark, "template left on the fixed ground beneath");
    t.field("explosionSound", &Explosive::explosionSound, "heard where it blows up");
    t.field("shieldMask", &Explosive::shieldMask, "layers whose colliders shield from the blast");
    t.op("ApplyDamage", &Explosive::ApplyDamage);
  });
}

}  // namespace kit
