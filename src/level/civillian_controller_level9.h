#pragma once
// Level 9's reference holder: the player, panels and gameplay object, with the same one-second
// freeze as the other holders.
#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"

namespace game {

class civilliancontrollerlevel9 : public engine::Component {
 public:
  engine::Ref<engine::Object> playermain;
  engine::Ref<engine::Object> scripts;  // gameplay object: the only one read
  engine::Ref<engine::Object> levelfailed;
  engine::Ref<engine::Object> onscreen;
  engine::Ref<engine::Object> levelCleared;

  static void reflect(engine::TypeBuilder<civilliancontrollerlevel9>& t);

 private:
  engine::Routine DoCheck();
};

}  // namespace game
