#pragma once
// Placed on a level's outcome panel: writes one unlock key each time the panel is shown, so
// finishing a level unlocks the next one. Flushed at once: the player may quit from that panel.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/widgets/button.h"

namespace game {

class SetUnlockLevel : public engine::Component {
 public:
  engine::Ref<engine::Button> UI_Button;  // scene data; nothing reads it
  std::string level_name;
  int level = 0;

  void onEnable() override;
  void Set_Unlock_Level(const std::string& levelName, int levelNumber);
};

}  // namespace game
