#pragma once
// Gamepads through SDL's game controller layer, so any pad its mapping database (built in, plus
// $SDL_GAMECONTROLLERCONFIG and a gamecontrollerdb.txt beside the settings file) knows has the
// same layout: sticks, triggers, A B X Y, shoulders, d-pad, Back and Start. Pads come and go
// while the game runs; every one plugged in counts, the last one used rumbles.
#include <SDL.h>

#include <filesystem>
#include <map>

#include "settings.h"

namespace desktop {

// The sticks after the dead zone: 0 inside it, then rising from 0 to 1 over the rest of the
// travel, so the first movement out of the zone is slow rather than a jump.
float shapeAxis(float raw, float deadZone);

// Turn speed from the right stick: degrees per second at full deflection, rising over the time
// the stick is held far out so that small corrections stay precise and long turns get fast.
struct LookAcceleration {
  float baseSpeed = 150;   // degrees per second at full deflection
  float boostSpeed = 180;  // added when held near full for `rampTime`
  float rampTime = 0.6f;   // seconds
  float boostThreshold = 0.9f;
  float held = 0;  // seconds held past the threshold
  // Degrees to turn this step for a shaped deflection (x, y) in -1..1.
  engine::Vec2 step(float x, float y, float dt);
};

struct PadState {
  float moveX = 0, moveY = 0;  // left stick, y forward
  float lookX = 0, lookY = 0;  // right stick, y up
  float fire = 0, aim = 0;     // triggers, 0..1
  bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
  bool any = false;  // a pad is plugged in
};

class Gamepads {
 public:
  // Opens the subsystem and every pad present; loads extra mappings from `mappings` if it
  // exists.
  explicit Gamepads(const std::filesystem::path& mappings = {});
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Hot-plug events; returns true when it was one.
  bool handle(const SDL_Event& e);
  PadState read(float deadZone) const;
  // A short rumble on the pad last used, when `vibration` is on.
  void rumble(float low, float high, int ms, bool vibration);
  int count() const { return static_cast<int>(pads_.size()); }
  bool ready() const { return ready_; }

 private:
  void open(int deviceIndex);
  bool ready_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  SDL_JoystickID last_ = -1;
};

}  // namespace desktop
