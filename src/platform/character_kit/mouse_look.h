#pragma once
// Turns the view from the look input: yaw turns the body (by default this object's parent, the
// player), pitch tilts this object. With dead-zone aiming the aim first wanders within a dead
// zone around the view centre and only input beyond it turns the view.
#include "platform/character_kit/player_link.h"
#include "platform/engine/component.h"

namespace kit {

class InputControl;

class MouseLook : public engine::Component {
 public:
  float sensitivity = 1;  // view degrees per unit of look input
  float minPitch = -80;
  float maxPitch = 80;
  engine::Ref<engine::Object> body;  // turned by yaw; empty: this object's parent
  bool dzAiming = false;             // dead-zone aiming on
  float deadZone = 5;                // degrees the aim may wander from the centre, per axis
  float yaw = 0;
  float pitch = 0;         // degrees, up positive
  engine::Vec2 aimOffset;  // where the aim sits within the dead zone, degrees (x right, y up)

  void start() override;
  void update() override;

  // Applies a look input of (dx, dy) degrees.
  void look(float dx, float dy);

 private:
  void apply();
  engine::Ref<InputControl> input_;
  PlayerHandle player_;
};

}  // namespace kit
