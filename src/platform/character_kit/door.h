#pragma once
// A gate that opens when its opening animation is switched on: the level scripts that open
// gates (a hack gate, a bomb gate) enable the Animator on the gate object, and this component
// turns that into an open way: the gate's solid colliders stop blocking at once and the gate
// slides up out of the way over `openTime` seconds of game time.
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace kit {

class Door : public engine::Component {
 public:
  float openHeight = 4;                            // metres the gate rises
  float openTime = 1.5f;                           // seconds of game time
  bool open = false;                               // set once the opening has begun
  engine::AudioClip openSound{"world/gate_open"};  // heard from the gate as it starts to rise

  void update() override;
  void Open();

 private:
  float opened_ = 0;  // 0 closed … 1 fully up
};

}  // namespace kit
