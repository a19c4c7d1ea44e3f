#pragma once
// Holds a level's references to the player, the failed panel, the HUD and the gameplay object,
// with the same one-second freeze as the other holders.
#include "platform/engine/component.h"
#include "platform/engine/type_registry.h"

namespace game {

class playerscripts : public engine::Component {
 public:
  engine::Ref<engine::Object> players;
  engine::Ref<engine::Object> scripts;  // gameplay object: the only one read
  engine::Ref<engine::Object> levelfailed;
  engine::Ref<engine::Object> onscreen;

  static void reflect(engine::TypeBuilder<playerscripts>& t);

 private:
  engine::Routine DoCheck();
};

}  // namespace game
