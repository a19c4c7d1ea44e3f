#pragma once
// Logs the whole standard set of analytics events once, when it starts: the three level
// progression events, the two level design events and the three main-menu design events, each
// tagged with the scene active at that moment.
#include "platform/engine/component.h"

namespace game {

class GameAnalyCall : public engine::Component {
 public:
  void start() override;
};

}  // namespace game
