#pragma once
// The music switch: the "music" key (1 on, 0 off; created as 1) decides, every frame, which of
// the two buttons shows and the global audio volume, which the sound switch drives too: in a
// scene holding both, the one that runs last in a frame wins.
#include "platform/engine/component.h"

namespace game {

class MusicManager : public engine::Component {
 public:
  static constexpr const char* kKey = "music";

  engine::Ref<engine::Object> music_on;   // shown while music is on
  engine::Ref<engine::Object> music_off;  // shown while music is off

  void awake() override;
  void update() override;
  void setMusic(int num);
};

}  // namespace game
