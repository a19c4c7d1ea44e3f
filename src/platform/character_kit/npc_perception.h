#pragma once
// What a non-player character knows of its enemies: it looks a few times a second for the
// nearest enemy inside its view cone and range (or right beside it, whichever way it faces)
// with a clear line of sight, a ray against the solid layers; it notices an enemy close behind
// it after a moment; it hears shots within a radius and the player's footsteps nearby (a wall
// between them halves how far either carries); it feels where a blow came from, learns what its
// squadmates saw, and remembers where it last saw its target. NPCBehavior reads it; NPCAI adds
// one with these defaults when the character has none.
#include "platform/character_kit/player_link.h"
#include "platform/engine/engine.h"

namespace kit {

class NPCAI;

class NPCPerception : public engine::Component {
 public:
  float viewDistance = 40;     // metres
  float viewAngle = 140;       // full width of the view cone, degrees
  float nearSense = 2;         // noticed this close whatever way it faces
  float hearingRadius = 30;    // shots within this many metres are heard
  float eyeHeight = 0.6f;      // eyes above the object's origin (the body's centre)
  float targetHeight = 0.3f;   // aims and looks at this height above a target's origin
  int sightMask = -10273;      // layers that block sight: all but UI (5), player (11), NPCs (13)
  float senseInterval = 0.2f;  // seconds between looks
  float memoryTime = 10;       // seconds a lost target's last-seen position is worth a chase
  float behindSense = 4;       // an enemy this close outside the view cone is noticed...
  float noticeTime = 1;        // ...after this long (half again for one crouching)
  float stepHearing = 6;       // the player's walking steps are heard this far
  float sprintHearing = 15;    // and sprinting ones this far
  float crouchHearing = 1.5f;  // crouched or prone, this far
  float wallMuffle = 0.5f;     // a wall between them cuts how far a sound carries to this share
  float crouchDrop = 0.6f;     // its eyes sink this much while it crouches
  float underFireCone = 15;    // degrees: a shot of its target's aimed this near it is fire at it

  // What it knows; read by its behaviour, the scenarios and the renderer.
  engine::Ref<engine::Object> target;  // the enemy it is after, or none
  bool canSeeTarget = false;
  engine::Vec3 lastSeenPosition;
  float lastSeenTime = -1000;
  engine::Vec3 targetVelocity;  // estimated between looks
  bool heardSomething = false;  // a shot or blow it has not yet looked into
  engine::Vec3 heardPosition;
  float heardTime = -1000;
  float shotHeardTime = -1000;  // the last shot heard near, muffled or not (hostages duck)
  float underFireTime = -1000;  // the last shot aimed its way or hit it took

  // Looks if a look is due. `self` is the character it belongs to.
  void sense(NPCAI& self);
  // A shot fired at `at` by `source` (ignored when it is its own).
  void hear(const engine::Vec3& at, const engine::Object* source);
  // Hit by `attacker`: it knows where the blow came from, and an enemy becomes its target.
  void feelHit(NPCAI& self, engine::Object* attacker);
  // A squadmate saw `o` at `at`: a character that knows of no enemy takes it as its target and
  // goes to look.
  void tell(NPCAI& self, engine::Object* o, NPCAI* npc, const engine::Vec3& at);
  // Whether nothing solid stands between its eyes and `o` now (a shot's last check).
  bool lineOfSight(const engine::Object& o);
  // Forgets what it heard once looked into.
  void clearHeard() { heardSomething = false; }
  // Forgets its target altogether (a target that died, a search given up).
  void forget();

  engine::Vec3 eyePosition() const;
  // Where to look and shoot at on `o`.
  engine::Vec3 aimPointOf(const engine::Object& o) const;
  // The target, if it is still a living enemy; null otherwise.
  engine::Object* liveTarget(const NPCAI& self) const;
  // The target's character when it is not the player.
  NPCAI* targetCharacter() const { return targetNpc_.get(); }

 private:
  struct Candidate {
    engine::Object* object = nullptr;
    NPCAI* npc = nullptr;  // null for the player
    float distance = 0;
  };
  bool visible(const engine::Vec3& eye, const engine::Object& o);
  bool inView(const NPCAI& self, const engine::Vec3& eye, const Candidate& c) const;
  void see(const Candidate& c, float now);
  void setTarget(engine::Object* o, NPCAI* npc);
  void listen(NPCAI& self, const engine::Vec3& eye, float now);
  bool clearBetween(const engine::Vec3& a, const engine::Vec3& b);

  float nextLook_ = -1;
  engine::Ref<NPCAI> targetNpc_;
  engine::Ref<NPCAI> self_;
  float closeSince_ = -1;  // when an enemy came close outside the view cone; -1 none
  engine::Vec3 playerLast_;
  float playerLastAt_ = -1;
};

}  // namespace kit
