#pragma once
// The character's input flags for the current frame. The headless runner's `input FLAG VALUE`
// command and a front-end write the reflected fields; with `readKeyboard` set the engine's keys
// count as well. Buttons report whether they are held and whether they went down this frame;
// the edge is measured against the state seen at the end of the previous frame, so every reader
// in a frame sees the same press whatever order components run in.
#include <array>

#include "platform/character_kit/player_link.h"
#include "platform/engine/component.h"

namespace kit {

enum class Button {
  Fire,
  Reload,
  Zoom,
  Use,
  Sprint,
  Crouch,
  Prone,
  Jump,
  Menu,
  Pause,
  BulletTime,
  NextWeapon,
  Count
};

class InputControl : public engine::Component {
 public:
  float moveX = 0;  // strafe, -1 (left) .. 1 (right)
  float moveY = 0;  // walk, -1 (back) .. 1 (forward)
  float lookX = 0;  // view turn this frame, degrees to the right
  float lookY = 0;  // view turn this frame, degrees up
  bool fire = false;
  bool reload = false;
  bool zoomHold = false;
  bool useHold = false;
  bool sprint = false;
  bool crouch = false;
  bool prone = false;
  bool jump = false;
  bool menu = false;
  bool pause = false;
  bool bulletTime = false;
  bool nextWeapon = false;
  int selectWeapon = 0;  // 1-based weapon slot asked for this frame; 0 none
  bool readKeyboard = true;

  bool held(Button b) const;
  bool pressed(Button b) const;
  float moveAxisX() const;
  float moveAxisY() const;
  // The weapon slot asked for this frame (field or keys 1 to 4), 1-based; 0 none.
  int requestedWeapon() const;

  void start() override;
  void lateUpdate() override;

 private:
  bool raw(Button b) const;
  std::array<bool, static_cast<int>(Button::Count)> heldLastFrame_{};
  PlayerHandle player_;
};

}  // namespace kit
