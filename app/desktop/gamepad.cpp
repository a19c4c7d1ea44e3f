/*
 * Turns raw pad input into values the game can use each step. SDL events passed to handle() open
 * and close pads, kept in a map by instance id, and note the one last used. read() then merges the
 * open pads into one PadState, with the sticks shaped by shapeAxis(), while rumble() answers on
 * the last used pad. LookAcceleration keeps its own timer and works on the shaped values.
 */
#include "gamepad.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace desktop {

float shapeAxis(float raw, float deadZone) {
  const float a = std::fabs(raw);
  // A dead zone of 1 or more leaves no travel and would divide by zero below.
  if (a <= deadZone || deadZone >= 1) return 0;
  // With a dead zone of 0.2, a raw 0.6 gives t = 0.5 and so a result of 0.25.
  const float t = std::min(1.0f, (a - deadZone) / (1 - deadZone));
  return std::copysign(t * t, raw);  // squared: fine aim near the centre
}

engine::Vec2 LookAcceleration::step(float x, float y, float dt) {
  const float deflection = std::max(std::fabs(x), std::fabs(y));
  // Dropping below the threshold loses the whole ramp at once. With the defaults, 0.3 s held gives
  // 150 + 180 * 0.5 = 240 degrees per second.
  held = deflection >= boostThreshold ? std::min(rampTime, held + dt) : 0;
  const float speed = baseSpeed + boostSpeed * (rampTime > 0 ? held / rampTime : 1);
  return {x * speed * dt, y * speed * dt};
}

Gamepads::Gamepads(const std::filesystem::path& mappings) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::cerr << "campaign: no gamepads: " << SDL_GetError() << "\n";
    return;
  }
  ready_ = true;
  std::error_code ec;
  if (!mappings.empty() && std::filesystem::exists(mappings, ec) &&
      SDL_GameControllerAddMappingsFromFile(mappings.string().c_str()) < 0)
    std::cerr << "campaign: " << mappings.string() << ": " << SDL_GetError() << "\n";
  // Pads present at start arrive as "added" events too; opening them here as well makes them
  // usable on the first frame, and open() ignores the repeat.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

Gamepads::~Gamepads() {
  // Pads are closed while the subsystem that owns them is still up.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // Device indices shift as pads come and go; the instance id stays the same while a pad is
  // connected, so it is the key.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (pads_.count(id)) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
    pads_[id] = pad;
    last_ = id;
  }
}

bool Gamepads::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is an instance id, whereas in the added event it is a device index.
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      last_ = e.cbutton.which;
      // False lets the caller go on to treat the press as input.
      return false;
    case SDL_CONTROLLERAXISMOTION:
      last_ = e.caxis.which;
      return false;
    default:
      return false;
  }
}

PadState Gamepads::read(float deadZone) const {
  PadState s;
  auto axis = [](SDL_GameController* p, SDL_GameControllerAxis a) {
    // The axis runs from -32768 to 32767, so the lowest value would fall just under -1.
    return std::max(-1.0f, static_cast<float>(SDL_GameControllerGetAxis(p, a)) / 32767.0f);
  };
  auto strongest = [](float& into, float v) {
    // Pads are not summed: on each axis the largest push wins, whatever its sign.
    if (std::fabs(v) > std::fabs(into)) into = v;
  };
  for (const auto& entry : pads_) {
    SDL_GameController* const pad = entry.second;  // a lambda cannot capture a structured binding
    s.any = true;
    // Each stick's dead zone is round, so a diagonal is not cut more than a straight push.
    auto stick = [&](SDL_GameControllerAxis ax, SDL_GameControllerAxis ay, float& ox, float& oy,
                     float ySign) {
      const float x = axis(pad, ax), y = axis(pad, ay);
      const float length = std::hypot(x, y);
      const float shaped = shapeAxis(length, deadZone);
      if (length <= 0 || shaped <= 0) return;
      strongest(ox, x / length * shaped);
      strongest(oy, ySign * y / length * shaped);
    };
    // SDL counts stick down as positive, hence the -1 to make up and forward positive.
    stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, s.moveX, s.moveY, -1);
    stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, s.lookX, s.lookY, -1);
    s.fire = std::max(s.fire, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    s.aim = std::max(s.aim, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      s.buttons[b] = s.buttons[b] ||
                     SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b));
  }
  return s;
}

void Gamepads::rumble(float low, float high, int ms, bool vibration) {
  if (!vibration) return;
  auto it = pads_.find(last_);
  // The last used pad may have been unplugged; another one then stands in.
  if (it == pads_.end()) {
    if (pads_.empty()) return;
    it = pads_.begin();
  }
  auto level = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535); };
  SDL_GameControllerRumble(it->second, level(low), level(high), static_cast<Uint32>(ms));
}

}  // namespace desktop
