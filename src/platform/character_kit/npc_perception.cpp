#include "platform/character_kit/npc_perception.h"

#include <cmath>

#include "platform/character_kit/factions.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

constexpr float kRadians = 0.01745329252f;

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

engine::Vec3 NPCPerception::eyePosition() const {
  return transform().position() + engine::Vec3{0, eyeHeight, 0};
}

engine::Vec3 NPCPerception::aimPointOf(const engine::Object& o) const {
  return o.transform().position() + engine::Vec3{0, targetHeight, 0};
}

engine::Object* NPCPerception::liveTarget(const NPCAI& self) const {
  engine::Object* o = target.get();
  if (!o) return nullptr;
  if (NPCAI* npc = targetNpc_.get()) return npc->dead() ? nullptr : o;
  PlayerLink* p = self.player().get();
  return p && self.player().object() == o && p->isAlive() && !p->isRestarting() ? o : nullptr;
}

void NPCPerception::setTarget(engine::Object* o, NPCAI* npc) {
  if (target.get() == o) return;
  target = o;
  targetNpc_ = npc;
  targetVelocity = {};
  canSeeTarget = false;
}

void NPCPerception::forget() {
  setTarget(nullptr, nullptr);
  lastSeenTime = -1000;
  heardSomething = false;
}

bool NPCPerception::inView(const NPCAI& self, const engine::Vec3& eye, const Candidate& c) const {
  if (c.distance > viewDistance) return false;
  if (c.distance <= nearSense) return true;
  const engine::Vec3 to = flat(aimPointOf(*c.object) - eye).normalized();
  const engine::Vec3 facing = flat(self.transform().forward()).normalized();
  return facing.dot(to) >= std::cos(viewAngle * 0.5f * kRadians);
}

// Nothing solid between the eyes and the target. Characters do not block sight.
bool NPCPerception::visible(const engine::Vec3& eye, const engine::Object& o) {
  const engine::Vec3 to = aimPointOf(o) - eye;
  const float length = to.length();
  if (length < 1e-3f) return true;
  return !engine().physicsBridge().raycast(eye, to / length, length,
                                           static_cast<std::uint32_t>(sightMask));
}

void NPCPerception::see(const Candidate& c, float now) {
  const engine::Vec3 at = c.object->transform().position();
  if (target.get() == c.object && canSeeTarget && now > lastSeenTime)
    targetVelocity = (at - lastSeenPosition) / (now - lastSeenTime);
  setTarget(c.object, c.npc);
  canSeeTarget = true;
  lastSeenPosition = at;
  lastSeenTime = now;
}

void NPCPerception::sense(NPCAI& self) {
  const float now = engine().now();
  if (now < nextLook_) return;
  // The first look comes at once; later ones are spread out by the interval.
  nextLook_ = now + senseInterval;
  const engine::Vec3 eye = eyePosition();
  const engine::Vec3 here = transform().position();

  // The current target keeps its place while it stays in view; otherwise the nearest enemy in
  // view that can be seen. At most two rays a look.
  Candidate current, nearest;
  nearest.distance = viewDistance + 1;
  auto consider = [&](engine::Object* o, NPCAI* npc) {
    Candidate c{o, npc, engine::Vec3::distance(here, o->transform().position())};
    if (!inView(self, eye, c)) return;
    if (o == target.get())
      current = c;
    else if (c.distance < nearest.distance)
      nearest = c;
  };
  if (hostile(self.factionNum, kPlayerFaction))
    if (PlayerLink* p = self.player().get(); p && p->isAlive() && !p->isRestarting())
      if (engine::Object* po = self.player().object()) consider(po, nullptr);
  // Only the characters near enough to be in view: the registry's grid, not the whole level.
  if (NPCRegistry* registry = self.registry())
    registry->forEachNear(here, viewDistance, [&](NPCAI& other) {
      if (&other != &self && !other.dead() && hostile(self.factionNum, other.factionNum))
        consider(&other.object(), &other);
    });

  if (current.object && visible(eye, *current.object)) {
    see(current, now);
    return;
  }
  if (target.get()) canSeeTarget = false;
  if (nearest.object && visible(eye, *nearest.object)) see(nearest, now);
}

void NPCPerception::hear(const engine::Vec3& at, const engine::Object* source) {
  if (source && (source == &object() || source->isDescendantOf(&object()))) return;
  if (engine::Vec3::distance(at, transform().position()) > hearingRadius) return;
  heardSomething = true;
  heardPosition = at;
  heardTime = engine().now();
}

void NPCPerception::feelHit(NPCAI& self, engine::Object* attacker) {
  if (!attacker) return;
  heardSomething = true;
  heardPosition = attacker->transform().position();
  heardTime = engine().now();
  if (liveTarget(self)) return;
  // Struck by an enemy it had not seen: it knows whom to look for.
  if (attacker == self.player().object()) {
    if (hostile(self.factionNum, kPlayerFaction)) setTarget(attacker, nullptr);
  } else if (NPCAI* npc = attacker->getComponent<NPCAI>();
             npc && !npc->dead() && hostile(self.factionNum, npc->factionNum)) {
    setTarget(attacker, npc);
  }
  if (target.get() == attacker) {
    lastSeenPosition = heardPosition;
    lastSeenTime = heardTime;
  }
}

void registerNpcPerception(engine::TypeRegistry& registry) {
  registry.add<NPCPerception>("NPCPerception", [](auto& t) {
    t.field("viewDistance", &NPCPerception::viewDistance, "metres");
    t.field("viewAngle", &NPCPerception::viewAngle, "full width of the view cone, degrees");
    t.field("nearSense", &NPCPerception::nearSense, "noticed this close whatever way it faces");
    t.field("hearingRadius", &NPCPerception::hearingRadius, "shots within this are heard, metres");
    t.field("eyeHeight", &NPCPerception::eyeHeight, "eyes above the object's origin");
    t.field("targetHeight", &NPCPerception::targetHeight, "aim height above a target's origin");
    t.field("sightMask", &NPCPerception::sightMask, "layers that block sight");
    t.field("senseInterval", &NPCPerception::senseInterval, "seconds between looks");
    t.field("memoryTime", &NPCPerception::memoryTime, "seconds a last-seen position is chased");
    t.field("target", &NPCPerception::target, "the enemy it is after");
    t.field("canSeeTarget", &NPCPerception::canSeeTarget);
    t.field("lastSeenPosition", &NPCPerception::lastSeenPosition);
    t.field("lastSeenTime", &NPCPerception::lastSeenTime);
    t.field("heardSomething", &NPCPerception::heardSomething);
    t.field("heardPosition", &NPCPerception::heardPosition);
  });
}

}  // namespace kit
