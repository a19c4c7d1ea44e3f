#include "platform/character_kit/npc_perception.h"

#include <cmath>

#include "platform/character_kit/character_motor.h"
#include "platform/character_kit/factions.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/physics_bridge.h"
#include "platform/engine/type_registry.h"

namespace kit {
namespace {

constexpr float kRadians = 0.01745329252f;

// Height is dropped so that the view cone is measured on the ground plane: an enemy well above or
// below still counts as ahead.
engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

engine::Vec3 NPCPerception::eyePosition() const {
  const NPCAI* self = self_.get();
  const float drop = self && self->crouched ? crouchDrop : 0;
  return transform().position() + engine::Vec3{0, eyeHeight - drop, 0};
}

engine::Vec3 NPCPerception::aimPointOf(const engine::Object& o) const {
  return o.transform().position() + engine::Vec3{0, targetHeight, 0};
}

// A target with no NPCAI to ask must be the player's object, so a character whose NPCAI has gone
// reads as null too.
engine::Object* NPCPerception::liveTarget(const NPCAI& self) const {
  engine::Object* o = target.get();
  if (!o) return nullptr;
  if (NPCAI* npc = targetNpc_.get()) return npc->dead() ? nullptr : o;
  PlayerLink* p = self.player().get();
  return p && self.player().object() == o && p->isAlive() && !p->isRestarting() ? o : nullptr;
}

// Setting the same target again changes nothing, which keeps its velocity estimate and sight flag;
// a new one starts with neither, so no speed carries over from the old.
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
  // The cosine falls as the angle grows, so inside the cone means a dot product no smaller than
  // that of the half angle: 140 degrees gives cos 70, about 0.34; an enemy 60 degrees off (0.5)
  // passes, one 80 degrees off (0.17) does not.
  return facing.dot(to) >= std::cos(viewAngle * 0.5f * kRadians);
}

// Nothing solid between the eyes and the target. Characters do not block sight.
bool NPCPerception::visible(const engine::Vec3& eye, const engine::Object& o) {
  return clearBetween(eye, aimPointOf(o));
}

bool NPCPerception::clearBetween(const engine::Vec3& a, const engine::Vec3& b) {
  const engine::Vec3 to = b - a;
  const float length = to.length();
  if (length < 1e-3f) return true;
  return !engine().physicsBridge().raycast(a, to / length, length,
                                           static_cast<std::uint32_t>(sightMask));
}

bool NPCPerception::lineOfSight(const engine::Object& o) {
  return visible(eyePosition(), o);
}

void NPCPerception::see(const Candidate& c, float now) {
  const engine::Vec3 at = c.object->transform().position();
  // Must run before the last-seen values are overwritten below. It takes two sightings in a row: 1
  // metre in 0.2 seconds gives 5 metres a second.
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
  if (!self_) self_ = &self;
  const engine::Vec3 eye = eyePosition();
  const engine::Vec3 here = transform().position();
  PlayerLink* player = self.player().get();
  engine::Object* playerObject =
      player && player->isAlive() && !player->isRestarting() ? self.player().object() : nullptr;
  const CharacterMotor* motor =
      playerObject ? playerObject->getComponent<CharacterMotor>() : nullptr;
  const bool playerLow = motor && (motor->crouched || motor->prone);

  // The current target keeps its place while it stays in view; otherwise the nearest enemy in
  // view that can be seen. At most two rays a look. The player close behind it outside the
  // view cone counts once it has stood there a moment.
  Candidate current, nearest;
  nearest.distance = viewDistance + 1;
  bool close = false;
  auto consider = [&](engine::Object* o, NPCAI* npc) {
    Candidate c{o, npc, engine::Vec3::distance(here, o->transform().position())};
    bool in = inView(self, eye, c);
    if (!in && !npc && c.distance <= behindSense) {
      close = true;
      const float delay =
          noticeTime * (playerLow ? 1.5f : 1.0f) * std::max(0.5f, c.distance / behindSense);
      in = closeSince_ >= 0 && now - closeSince_ >= delay;
    }
    if (!in) return;
    if (o == target.get())
      current = c;
    else if (c.distance < nearest.distance)
      nearest = c;
  };
  if (hostile(self.factionNum, kPlayerFaction) && playerObject) consider(playerObject, nullptr);
  if (!close)
    closeSince_ = -1;
  else if (closeSince_ < 0)
    closeSince_ = now;
  auto candidate = [&](NPCAI& other) {
    return &other != &self && !other.dead() && hostile(self.factionNum, other.factionNum);
  };
  NPCRegistry* registry = self.registry();
  // A character it is after is weighed first: while it stays in view and in sight, nobody else
  // needs looking over, and a crowd's look costs one ray rather than a pass over everyone.
  NPCAI* npc = targetNpc_.get();
  const bool weighed = npc && registry && &npc->object() == target.get() &&
                       npc->listedIn(registry) && candidate(*npc);
  if (weighed) consider(&npc->object(), npc);
  const bool looked = current.object != nullptr;
  if (looked && visible(eye, *current.object)) {
    see(current, now);
    return;
  }
  // Only the characters near enough to be in view: the registry's grid, not the whole level.
  if (registry)
    registry->forEachNear(here, viewDistance, [&](NPCAI& other) {
      if (candidate(other) && !(weighed && &other.object() == target.get()))
        consider(&other.object(), &other);
    });
  if (!looked && current.object && visible(eye, *current.object)) {
    see(current, now);
    return;
  }
  if (target.get()) canSeeTarget = false;
  if (nearest.object && visible(eye, *nearest.object)) {
    see(nearest, now);
    return;
  }
  if (playerObject && hostile(self.factionNum, kPlayerFaction)) listen(self, eye, now);
}

// The player's steps: heard near, farther when sprinting, hardly at all crouched; a wall between
// them cuts the distance. Only while it does not see its target, and a ray only when the wall
// decides it.
void NPCPerception::listen(NPCAI& self, const engine::Vec3& eye, float now) {
  engine::Object* po = self.player().object();
  const engine::Vec3 at = po->transform().position();
  const bool known = playerLastAt_ >= 0 && now > playerLastAt_;
  const float speed = known ? flat(at - playerLast_).length() / (now - playerLastAt_) : 0;
  playerLast_ = at;
  playerLastAt_ = now;
  if (speed < 0.5f) return;
  const CharacterMotor* motor = po->getComponent<CharacterMotor>();
  const float reach = !motor                            ? stepHearing
                      : motor->sprintActive             ? sprintHearing
                      : motor->crouched || motor->prone ? crouchHearing
                                                        : stepHearing;
  const float d = flat(at - transform().position()).length();
  if (d > reach) return;
  if (d > reach * wallMuffle && !clearBetween(at, eye)) return;
  heardSomething = true;
  heardPosition = at;
  heardTime = now;
}

void NPCPerception::tell(NPCAI& self, engine::Object* o, NPCAI* npc, const engine::Vec3& at) {
  if (!o || liveTarget(self)) return;
  setTarget(o, npc);
  const float now = engine().now();
  lastSeenPosition = at;
  lastSeenTime = now;
  heardSomething = true;
  heardPosition = at;
  heardTime = now;
}

void NPCPerception::hear(const engine::Vec3& at, const engine::Object* source) {
  if (source && (source == &object() || source->isDescendantOf(&object()))) return;
  const engine::Vec3 here = transform().position();
  const float d = engine::Vec3::distance(at, here);
  if (d > hearingRadius) return;
  const float now = engine().now();
  shotHeardTime = now;
  // Its target firing its way is fire at it, whether it hits or not.
  if (source && source == target.get()) {
    const engine::Vec3 to = flat(here - source->transform().position());
    const engine::Vec3 aim = flat(source->transform().forward());
    if (to.length() > 1e-3f && aim.length() > 1e-3f &&
        to.normalized().dot(aim.normalized()) >= std::cos(underFireCone * kRadians))
      underFireTime = now;
  }
  // Busy with a target in sight, it has nothing to look into; otherwise a wall between them
  // cuts how far the shot carries.
  if (const NPCAI* me = self_.get(); canSeeTarget && me && liveTarget(*me)) return;
  if (d > hearingRadius * wallMuffle && !clearBetween(at, eyePosition())) return;
  heardSomething = true;
  heardPosition = at;
  heardTime = engine().now();
}

void NPCPerception::feelHit(NPCAI& self, engine::Object* attacker) {
  underFireTime = engine().now();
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
    t.field("behindSense", &NPCPerception::behindSense,
            "an enemy this close outside the view is noticed after noticeTime");
    t.field("noticeTime", &NPCPerception::noticeTime, "seconds; half again for one crouching");
    t.field("stepHearing", &NPCPerception::stepHearing, "the player's steps heard this far");
    t.field("sprintHearing", &NPCPerception::sprintHearing, "sprinting steps heard this far");
    t.field("crouchHearing", &NPCPerception::crouchHearing, "crouched steps heard this far");
    t.field("wallMuffle", &NPCPerception::wallMuffle, "share of the reach a wall leaves a sound");
    t.field("crouchDrop", &NPCPerception::crouchDrop, "its eyes sink this much crouched");
    t.field("underFireCone", &NPCPerception::underFireCone,
            "degrees: its target's shot aimed this near it is fire at it");
    t.field("target", &NPCPerception::target, "the enemy it is after");
    t.field("canSeeTarget", &NPCPerception::canSeeTarget);
    t.field("lastSeenPosition", &NPCPerception::lastSeenPosition);
    t.field("lastSeenTime", &NPCPerception::lastSeenTime);
    t.field("heardSomething", &NPCPerception::heardSomething);
    t.field("heardPosition", &NPCPerception::heardPosition);
    t.field("underFireTime", &NPCPerception::underFireTime);
  });
}

}  // namespace kit
