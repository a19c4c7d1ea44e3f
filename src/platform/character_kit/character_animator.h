#pragma once
// What each character looks like it is doing, for a front-end to draw: where it stands and
// faces, and which clips of the people's model play, how far in, cross-fading from the last.
// Worked out from what the kit knows of it (hit points, behaviour, weapon fire, speed over the
// ground, the car it drives), so a renderer draws people from this alone.
//
// The clips are those the people's model holds: idle, walk, run, crouch, aim, fire, reload,
// hit, die, drive, cower. Walk and run play at the character's speed so the feet keep to the
// ground: kWalkClipPerMetre and kRunClipPerMetre seconds of clip for each metre covered.
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace kit {

class CharacterLook;

// One clip playing: its name, seconds into it, and whether it repeats (a one-off holds its
// last frame: the dead stay down).
struct ClipPlay {
  std::string_view clip;
  float time = 0;
  bool loop = true;
};

struct Figure {
  const engine::Object* object = nullptr;
  const CharacterLook* look = nullptr;  // null: the default look
  engine::Vec3 feet;                    // where it stands, the bottom of its body
  float yaw = 0;                        // radians about up; 0 faces +z
  ClipPlay clip;                        // what the whole body does
  ClipPlay from;                        // the clip it is leaving...
  float fade = 1;                       // ...and how far it has gone from it to `clip` (0 to 1)
  ClipPlay upper;                       // over the spine, arms and head, when upperWeight > 0
  float upperWeight = 0;                // (aiming and firing while on the move)
};

constexpr float kWalkClipPerMetre = 1.0f / 1.5f;
constexpr float kRunClipPerMetre = 0.66f / 3.0f;
constexpr float kFadeTime = 0.2f;     // seconds a change of clip takes
constexpr float kHitTime = 0.4f;      // the flinch's length
constexpr float kFireTime = 0.2f;     // a shot shows this long
constexpr float kMovingSpeed = 0.3f;  // metres per second under which it stands

// Follows the characters frame after frame (their speed, when they were hurt, when each clip
// began); update once a frame.
class CharacterAnimator {
 public:
  // The NPCs of the scene's registry and every object with a CharacterLook, active ones only.
  const std::vector<Figure>& update(const engine::Engine& engine);
  const std::vector<Figure>& figures() const { return figures_; }

 private:
  struct Tracked {
    engine::Ref<engine::Object> object;
    engine::Vec3 lastPosition;
    float speed = 0;
    float lastHitPoints = 0;
    float hurtAt = -1e9f;
    float diedAt = -1e9f;
    bool seen = false;
    std::string_view clip;
    float clipSince = 0;  // game time it began (one-offs)
    float clipTime = 0;   // seconds into it (loops advance by speed or time)
    bool clipLoops = true;
    ClipPlay from;
    float fadeSince = -1e9f;
    float walkTime = 0, runTime = 0;  // gait clips keep their phase across changes
  };
  Tracked& track(engine::Object& o);
  std::vector<Tracked> tracked_;
  std::vector<Figure> figures_;
  std::vector<engine::Object*> people_, drivers_;
  float lastTime_ = 0;
};

}  // namespace kit
