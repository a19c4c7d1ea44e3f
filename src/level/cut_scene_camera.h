#pragma once
// A camera a level switches to for a cut-scene: while it is on, the on-screen HUD is down, and
// it comes back as it was when the camera goes off again.
#include "platform/engine/component.h"

namespace game {

class CutSceneCamera : public engine::Component {
 public:
  engine::Ref<engine::Object> onscreen;  // the on-screen HUD

  void onEnable() override;
  void onDisable() override;

 private:
  bool hid_ = false;  // it took the HUD down, so it puts it back
};

}  // namespace game
