#pragma once
// One canvas per screen orientation: holds the in-game reward panels, shows one of them by name
// with a pop-in, and answers the three buttons a panel carries (close, get reward, double
// reward). Its waits run in real time, so panels animate while the game is paused.
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace game {

class RewardPanel;

class RewardCanvas : public engine::Component {
 public:
  static constexpr const char* kBackdrop = "RewardPanel";

  std::vector<engine::Ref<engine::Object>> rewardPanels;

  void start() override;

  void OnRewardPanelInit();
  void ShowThisRewardPanel(const std::string& rewardPanel);
  engine::Routine ShowThisPanelAni(engine::Ref<engine::Object> panel);

  void OnCloseBtnClick(RewardPanel* panel);
  void OnGetRewardBtnClick(RewardPanel* panel);
  void OnDoubleRewardBtnClick(RewardPanel* panel);
  // The same, as scene buttons call them: the panel's path below this canvas.
  void OnCloseBtnClick(const std::string& panelPath) { OnCloseBtnClick(panelAt(panelPath)); }
  void OnGetRewardBtnClick(const std::string& panelPath) {
    OnGetRewardBtnClick(panelAt(panelPath));
  }
  void OnDoubleRewardBtnClick(const std::string& panelPath) {
    OnDoubleRewardBtnClick(panelAt(panelPath));
  }

  engine::Object* backdrop() const { return rewardPanel.get(); }

 private:
  RewardPanel* panelAt(const std::string& path);
  void closePanel(RewardPanel& panel);

  engine::Ref<engine::Object> rewardPanel;  // the backdrop, found at start
};

}  // namespace game
