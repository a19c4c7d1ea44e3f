#pragma once
// A reward panel: the panel state number reported when it is closed, and the reveal of its
// close button after a delay of real time, each time the panel is shown.
#include "platform/engine/component.h"

namespace game {

class RewardPanel : public engine::Component {
 public:
  static constexpr const char* kCloseButton = "CloseBtn";

  int panelState = 1;
  bool isChangeState = true;
  engine::Ref<engine::Object> closeBtn;
  float delayTime = 3.0f;

  void onEnable() override;

  engine::Routine RevealCloseButton();
};

}  // namespace game
