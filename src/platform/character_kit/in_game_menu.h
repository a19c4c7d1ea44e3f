#pragma once
// The in-game menu: while enabled its panel is shown. Its buttons close it, restart the level
// and switch invulnerability, hunger and thirst. The player component enables and disables it on
// the menu input; place it disabled in the scene, with its panel inactive.
#include "platform/character_kit/player_link.h"
#include "platform/engine/component.h"

namespace kit {

class InGameMenu : public engine::Component {
 public:
  engine::Ref<engine::Object> menuPanel;

  void onEnable() override;
  void onDisable() override;

  void Restart();
  void Close();
  void ToggleInvulnerable();
  void ToggleHunger();
  void ToggleThirst();

 private:
  PlayerLink* player();
  PlayerHandle player_;
};

}  // namespace kit
