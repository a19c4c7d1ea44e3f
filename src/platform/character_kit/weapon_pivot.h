#pragma once
// Points the weapons along the aim: its child (the pivot point the weapons hang from) turns by
// the mouse look's dead-zone offset, so in dead-zone aiming the weapon leads the view. It tells
// the player whether the aim may leave the screen centre, so the crosshair can follow it.
#include "platform/character_kit/player_link.h"
#include "platform/engine/component.h"

namespace kit {

class MouseLook;

class WeaponPivot : public engine::Component {
 public:
  bool deadZoneZooming = false;  // the dead zone applies while zoomed
  bool deadZoneLooking = false;  // the dead zone applies while not zoomed
  bool swayLeading = false;      // the weapon sways ahead of the view; the crosshair follows it
  engine::Ref<engine::Object> pivotChild;  // empty: the first child

  void start() override;
  void update() override;

  // Where the weapons point: the pivot child's forward direction.
  engine::Vec3 aimForward() const;

 private:
  engine::Ref<MouseLook> mouseLook_;
  PlayerHandle player_;
};

}  // namespace kit
