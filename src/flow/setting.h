#pragma once
// The sound switch: the "sound" key (1 on, 0 off) decides, every frame, which of the two
// buttons shows and the global audio volume; the buttons' operations write the key.
#include "platform/engine/component.h"

namespace game {

class setting : public engine::Component {
 public:
  static constexpr const char* kKey = "sound";

  engine::Ref<engine::Object> btn_on;   // shown while sound is on
  engine::Ref<engine::Object> btn_off;  // shown while sound is off

  void update() override;
  void on();
  void off();
};

}  // namespace game
