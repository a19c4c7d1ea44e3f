#pragma once
// Aiming down the sights: how the zoom input behaves (its mode), whether the weapon is being
// reloaded, and the camera's field of view easing between the hip and the zoomed view.
#include "platform/character_kit/player_link.h"
#include "platform/engine/component.h"

namespace kit {

// How the zoom input turns into zooming: held, toggled on each press, or either by tap length.
enum class ZoomMode : int { Hold = 0, Toggle = 1, Both = 2 };

class IronSights : public engine::Component {
 public:
  int zoomMode = static_cast<int>(ZoomMode::Both);
  bool reloading = false;  // set by the weapon in hand while it reloads
  float normalFov = 60;
  float zoomFov = 40;
  float fovSpeed = 8;  // share of the remaining field-of-view change per second

  void start() override;
  void lateUpdate() override;

 private:
  PlayerHandle player_;
};

}  // namespace kit
