#pragma once
// Keeps the prefix of the HUD readout on its object on the live language's text for `key`, so
// a number such as the player's health reads "生命 100" or "Health 100".
#include <string>

#include "platform/character_kit/hud_readout.h"
#include "platform/engine/component.h"

namespace game {

class LocalizationPrefix : public engine::Component {
 public:
  std::string key = " ";
  std::string separator = " ";  // between the text and the number; the table keeps no blanks

  void start() override;
  void update() override;

 private:
  void applyIfChanged();

  engine::Ref<kit::HudReadout> readout_;
};

}  // namespace game
