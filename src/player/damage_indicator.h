#pragma once
// The HUD's damage direction: for a moment after a blow with a known source, a mark on a ring
// round the screen's centre, on the side the blow came from (up: ahead, down: behind).
#include "platform/engine/component.h"

namespace game {

class FPSPlayer;

class DamageIndicator : public engine::Component {
 public:
  engine::Ref<engine::Object> marker;  // put on the ring, shown while it tells something
  float showFor = 1.2f;                // seconds after the blow
  float radius = 170;                  // reference pixels from the centre

  void update() override;

 private:
  engine::Ref<FPSPlayer> player_;
};

}  // namespace game
