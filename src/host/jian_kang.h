#pragma once
// A plainer health notice screen: the main menu follows after a fixed 4 seconds.
#include "platform/engine/component.h"

namespace game {

class JianKang : public engine::Component {
 public:
  static constexpr float kNoticeSeconds = 4;

  void start() override;
  void DownHealth();
};

}  // namespace game
