#pragma once
// The HUD's use prompt: while a usable thing or a following character is in the player's reach,
// a line names what the use key will do there ("Use: take the ammunition", "Use: hold here").
#include "platform/engine/component.h"
#include "platform/engine/widgets/text.h"

namespace game {

class FPSPlayer;

class UsePrompt : public engine::Component {
 public:
  engine::Ref<engine::Object> panel;  // shown while there is something to use
  engine::Ref<engine::Text> label;    // what use will do

  void update() override;

  // The text key of what using `target` does.
  static const char* actionKey(const engine::Object& target);

 private:
  engine::Ref<FPSPlayer> player_;
};

}  // namespace game
