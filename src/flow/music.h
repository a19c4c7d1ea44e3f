#pragma once
// The menu music object: one at a time, kept alive across scene changes until a level starts.
// A copy that arrives with a newly loaded scene while one is alive removes itself. The music
// itself (audio source and clip) is scene data on the same object.
#include "platform/engine/component.h"
#include "platform/engine/engine_local.h"

namespace game {

class music : public engine::Component {
 public:
  // The one menu-music object that survives scene changes.
  static engine::EngineLocal<engine::Ref<music>> instance;

  engine::Ref<engine::Object> musicprefeb;  // scene data; nothing reads it

  void start() override;
  void update() override;
  void stoped();
};

}  // namespace game
