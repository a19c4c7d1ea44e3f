#pragma once
// The count-down's last seconds: a beep as the level timer on the same object comes to show each
// of its last `lastSeconds` whole seconds, and a longer tone when the time is up. Both
// are interface sounds, heard over the pause that the end of the time brings.
#include "level/timer.h"
#include "platform/engine/asset.h"
#include "platform/engine/engine.h"

namespace game {

class countdownbeep : public engine::Component {
 public:
  int lastSeconds = 10;
  engine::AudioClip tickSound{"ui/countdown_tick"};
  engine::AudioClip endSound{"ui/countdown_end"};

  void start() override;
  void update() override;

 private:
  engine::Ref<timer> timer_;
  int shown_ = -1;  // the whole second beeped last; -1 before any
  bool ended_ = false;
};

}  // namespace game
