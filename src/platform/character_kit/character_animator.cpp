/*
 * Turns the state of the scene into drawable figures, once a frame. update() gathers the
 * characters and the drivers of occupied vehicles, then for each active character measures speed
 * and damage against the previous frame, picks one clip by priority, and works out the cross-fade
 * from the clip before it. What must outlast a frame (last position, gait phase, time of death,
 * clip being left) lives in a Tracked entry per object. The returned list is rewritten by the next
 * update().
 */
#include "platform/character_kit/character_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/character_kit/character_look.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/vehicle.h"
#include "platform/engine/collider.h"

namespace kit {

using engine::Object;

namespace {

// The lowest point of a character's body, relative to its object, where its feet go.
float feetOffset(const Object& o) {
  // The first collider of a known shape decides. A capsule 1.8 high centred at y 0.9 gives 0, and
  // one centred on the object gives -0.9.
  for (engine::Collider* c : o.getComponents<engine::Collider>()) {
    const engine::ShapeDesc s = c->shape();
    if (s.kind == engine::ShapeKind::Capsule) return s.center.y - s.height / 2;
    if (s.kind == engine::ShapeKind::Box) return s.center.y - s.halfExtents.y;
    if (s.kind == engine::ShapeKind::Sphere) return s.center.y - s.radius;
  }
  return 0;
}

// A state an AI of its own names in a "state" field ("walk", "cover"...), for characters
// without the kit's behaviour.
std::string_view namedState(const engine::Component& c) {
  // Looks the field up by name through the type registry, so the AI's class need not be known
  // here; a missing field or one that is not a string gives an empty name. The view points into
  // the component's own string.
  if (!c.type()) return {};
  const engine::FieldInfo* f = c.type()->field("state");
  if (!f || f->type->kind != engine::FieldKind::String) return {};
  return *static_cast<const std::string*>(f->address(const_cast<engine::Component&>(c)));
}

bool fightingState(NPCState s) {
  return s == NPCState::Alert || s == NPCState::Attack || s == NPCState::Search ||
         s == NPCState::Cover;
}

}  // namespace

// Finds the entry for an object or adds a fresh one. Adding may move the vector's storage, so a
// returned reference holds only until the next call.
CharacterAnimator::Tracked& CharacterAnimator::track(Object& o) {
  for (Tracked& t : tracked_)
    if (t.object.get() == &o) return t;
  tracked_.push_back({});
  tracked_.back().object = &o;
  return tracked_.back();
}

const std::vector<Figure>& CharacterAnimator::update(const engine::Engine& e) {
  const float now = e.now();
  const float dt = std::max(now - lastTime_, 0.0f);
  lastTime_ = now;
  figures_.clear();
  people_.clear();
  // A character can be both in the registry and carry a CharacterLook; it must be listed once, or
  // its gait clocks would advance twice a frame.
  const auto add = [this](Object* o) {
    if (o && std::find(people_.begin(), people_.end(), o) == people_.end()) people_.push_back(o);
  };
  if (auto* registry = e.findComponent<NPCRegistry>())
    for (const auto& npc : registry->npcs) add(npc.get());
  for (Object* root : e.roots())
    root->forEachComponentInChildren<CharacterLook>([&](CharacterLook& l) { add(&l.object()); });

  drivers_.clear();
  for (Object* root : e.roots())
    root->forEachComponentInChildren<Vehicle>([this](const Vehicle& v) {
      if (v.occupied && v.driver()) drivers_.push_back(v.driver());
    });

  for (Object* o : people_) {
    if (!o->activeInHierarchy()) continue;
    Tracked& t = track(*o);
    const CharacterLook* look = o->getComponent<CharacterLook>();
    const NPCAI* ai = o->getComponent<NPCAI>();
    const NPCBehavior* behaviour = o->getComponent<NPCBehavior>();
    const NPCAttack* attack = o->getComponent<NPCAttack>();
    const engine::Vec3 pos = o->transform().position();
    const float hp = ai ? ai->hitPoints : 100;
    // A first sighting has no earlier position or hit points to compare with, and a zero dt would
    // divide by zero.
    if (t.seen && dt > 0) {
      const float dx = pos.x - t.lastPosition.x, dz = pos.z - t.lastPosition.z;
      const float s = std::sqrt(dx * dx + dz * dz) / dt;
      // Smooths the speed so that uneven frames do not flick between clips, and caps the sample at
      // 20 m/s so a teleport does not count in full. From rest at 3 m/s with dt 1/60, the first
      // frame gives 3 * 8 / 60 = 0.4.
      t.speed += (std::min(s, 20.0f) - t.speed) * std::min(1.0f, dt * 8);
      if (hp < t.lastHitPoints) t.hurtAt = now;
    }
    t.seen = true;
    t.lastPosition = pos;
    t.lastHitPoints = hp;

    const bool behaves = behaviour && behaviour->enabled();
    const bool dead = (ai && ai->dead()) || (behaves && behaviour->state == NPCState::Dead);
    // The time of death is stamped on the first dead frame only, so the die clip runs on instead
    // of restarting; being alive again resets it.
    if (!dead)
      t.diedAt = -1e9f;
    else if (t.diedAt < -1e8f)
      t.diedAt = now;
    const bool driving = std::find(drivers_.begin(), drivers_.end(), o) != drivers_.end();
    const bool armed = !look || look->carriesRifle;
    const float runSpeed = look ? look->runSpeed : 4;
    const float sinceShot = attack ? now - attack->lastAttackTime : 1e9f;
    const std::string_view named = ai && !behaves ? namedState(*ai) : std::string_view{};
    const bool fighting = armed && ((behaves && fightingState(behaviour->state)) ||
                                    sinceShot < 1.5f || named == "attack" || named == "shoot");
    const bool moving = t.speed > kMovingSpeed;
    // Both gaits advance whichever one shows. At 1.5 m/s the walk clip moves on one second per
    // second.
    t.walkTime += dt * t.speed * kWalkClipPerMetre;
    t.runTime += dt * t.speed * kRunClipPerMetre;

    ClipPlay play;
    bool timed = true;  // loops that play by the clock rather than by the feet
    // The order is the priority: death hides everything, driving hides a flinch, and a flinch
    // hides movement. Branches that clear `timed` supply their own clip time; the others get
    // theirs below.
    if (dead) {
      play = {"die", now - t.diedAt, false};
      timed = false;
    } else if (driving) {
      play = {"drive", 0, true};
    } else if (now - t.hurtAt < kHitTime) {
      play = {"hit", now - t.hurtAt, false};
      timed = false;
    } else if (moving) {
      const bool hurries =
          behaves && (behaviour->state == NPCState::Chase || behaviour->state == NPCState::Flank ||
                      behaviour->state == NPCState::Retreat);
      const bool runs =
          t.speed > runSpeed || hurries || named == "run" || named == "chase" || named == "flee";
      play = runs ? ClipPlay{"run", t.runTime, true} : ClipPlay{"walk", t.walkTime, true};
      timed = false;
    } else if (!armed && !(ai && ai->followPlayer)) {
      play = {"cower", 0, true};  // someone unarmed, held where it is
    } else if (named == "crouch" || named == "cover" || (ai && ai->crouched)) {
      play = {"crouch", 0, true};
    } else if (fighting && sinceShot < kFireTime) {
      play = {"fire", sinceShot, true};
      timed = false;
    } else if (fighting) {
      play = {"aim", 0, true};
    } else {
      play = {"idle", 0, true};
    }

    if (play.clip != t.clip) {
      if (!t.clip.empty()) {
        // The outgoing clip is kept with the time it had reached, so the fade starts from the pose
        // last shown. A first clip has nothing to leave and appears at once.
        t.from = {t.clip, t.clipTime, t.clipLoops};
        t.fadeSince = now;
      }
      t.clip = play.clip;
      t.clipSince = now;
    } else if (t.from.loop) {
      t.from.time += dt;
    }
    // Must follow the change check above, which resets clipSince: a clip begun this frame then
    // starts at 0.
    if (timed) play.time = now - t.clipSince;
    t.clipTime = play.time;
    t.clipLoops = play.loop;

    Figure f;
    f.object = o;
    f.look = look;
    f.feet = pos + engine::Vec3{0, feetOffset(*o), 0};
    const engine::Vec3 forward = o->transform().forward();
    f.yaw = std::atan2(forward.x, forward.z);
    f.clip = play;
    // Halfway through the 0.2 s fade, at 0.1 s, this is 0.5.
    f.fade = t.from.clip.empty() ? 1 : std::clamp((now - t.fadeSince) / kFadeTime, 0.0f, 1.0f);
    if (f.fade < 1) f.from = t.from;
    // Aiming and firing go on over the legs of someone on the move.
    if (moving && fighting && !dead && play.clip != "hit") {
      f.upper = sinceShot < kFireTime ? ClipPlay{"fire", sinceShot, true}
                                      : ClipPlay{"aim", now - t.clipSince, true};
      f.upperWeight = 1;
    }
    figures_.push_back(f);
  }
  // Entries of destroyed objects are dropped only here, after the loop has finished with its
  // references into tracked_.
  std::erase_if(tracked_, [](const Tracked& t) { return !t.object; });
  return figures_;
}

}  // namespace kit
