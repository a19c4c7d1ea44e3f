#pragma once
// The receiver of the host's "RewardSuccess" message: fires the bridge's reward event, which
// runs the latest video request's callback. Kept alive for the whole run.
//
// As a developer reset, the Delete key erases every stored preference; it is one stray key
// away from losing all progress, so it only works when `allowDeveloperReset` is set (off in
// the shipped scenes).
#include <string>

#include "platform/engine/component.h"

namespace game {

class RewardNode : public engine::Component {
 public:
  bool allowDeveloperReset = false;

  void start() override;
  void update() override;

  // The host's argument is ignored.
  void RewardSuccess(const std::string& ignored);
};

}  // namespace game
