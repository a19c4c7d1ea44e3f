#pragma once
// The one persistent reward controller: every screen-situation report (a panel state number)
// goes through ChangeThePanelState, which tells the host, or shows a named in-game reward
// panel instead. It also holds the presentation settings the reward panels and the menu read.
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine_local.h"

namespace game {

class RewardCanvas;

class RewardController : public engine::Component {
 public:
  static constexpr const char* kPortraitCanvas = "RewardCanvas_Portrait";
  static constexpr const char* kLandscapeCanvas = "RewardCanvas_Landscape";

  // The controller whose wake-up ran last.
  static engine::EngineLocal<engine::Ref<RewardController>> Instance;

  bool isPortrait = true;
  bool isShowAni = true;
  bool isDelayShows = true;
  bool isShowNativeIcon = true;
  bool isReward = false;
  engine::Ref<RewardCanvas> currentCanvas;

  void awake() override;
  void start() override;

  // Reports `state` to the host; with a panel name (and the reward switch on) shows that panel
  // instead, except state 1 on the "vivo" channel.
  void ChangeThePanelState(int state, std::optional<std::string> rewardPanel);
  void ChangeThePanelState(int state) { ChangeThePanelState(state, std::nullopt); }

  // Sends `state` through the registered controller, or logs that there is none.
  static void Report(engine::Engine& e, int state);

 private:
  void chooseCanvas();
};

}  // namespace game
