// The reward controller: the canvas it chooses, the reward switch read once, and where a panel
// state number goes.
#include "host/reward_controller.h"

#include <gtest/gtest.h>

#include "host/reward_fixture.h"
#include "platform/engine/engine.h"

using namespace game;

using testing_reward::Layout;
using testing_reward::RewardFixture;

namespace {

// Tests here call load() and step the first frame themselves, because the controller picks its
// canvas and reads the reward switch in its start step. Fields and host answers that should affect
// that step have to be set in between.
class RewardControllerTest : public RewardFixture {};

TEST_F(RewardControllerTest, ChoosesTheCanvasOfItsOrientationAndHidesTheOther) {
  for (bool portraitWanted : {true, false}) {
    SCOPED_TRACE(portraitWanted ? "portrait" : "landscape");
    load();
    rewards()->isPortrait = portraitWanted;
    stepFrames(1);
    engine::Object* p = at("RewardController/RewardCanvas_Portrait");
    engine::Object* l = at("RewardController/RewardCanvas_Landscape");
    EXPECT_EQ(p->activeSelf(), portraitWanted);
    EXPECT_EQ(l->activeSelf(), !portraitWanted);
    EXPECT_EQ(rewards()->currentCanvas.get(),
              (portraitWanted ? p : l)->getComponent<RewardCanvas>());
    // RewardNode is destroyed separately because it keeps itself alive and does not go with the
    // controller. The frame that follows completes both removals before the next load.
    e.destroy(at("RewardController"));  // the next round builds its own
    e.destroy(at("RewardNode"));
    stepFrames(1);
  }
}

// The portrait canvas still exists, yet the controller chooses neither when one of the two is
// missing. A named panel then has nowhere to appear.
TEST_F(RewardControllerTest, AMissingCanvasChoosesNoneAndNamedPanelsShowNothing) {
  load({.landscapeCanvas = false});
  stepFrames(1);
  EXPECT_EQ(countLog("未找到指定 Canvas "), 1u);
  EXPECT_FALSE(rewards()->currentCanvas);
  setMode(Constant::Mode::OffAndroid);
  // Set by hand after the start step, which would otherwise have overwritten it with the bridge's
  // answer.
  rewards()->isReward = true;
  rewards()->ChangeThePanelState(2, "PanelA");
  stepFrames(30);
  EXPECT_FALSE(portrait("PanelA")->activeSelf());
  EXPECT_EQ(countLog("changeState2"), 0u);  // the host is not told on this route either
}

// The host's later change to false goes unnoticed: the five further frames neither ask again nor
// alter the switch.
TEST_F(RewardControllerTest, TheRewardSwitchIsTheHostsAnswerReadOnceAtStart) {
  load();
  setMode(Constant::Mode::Android);
  host->answers().reward = true;
  stepFrames(1);
  EXPECT_TRUE(rewards()->isReward);
  host->answers().reward = false;
  stepFrames(5);
  EXPECT_TRUE(rewards()->isReward);
  EXPECT_EQ(host->callCount("getReward"), 1u);
}

// One row of the routing table: the switch, panel, state and channel go in, and the states sent to
// the host, the panel's visibility and the number of channel requests come out.
struct RouteCase {
  const char* name;
  bool isReward;
  std::optional<std::string> panel;
  int state;
  const char* channel;
  std::vector<int> hostGets;
  bool panelShown;
  std::size_t channelAsks;
};

// The channel is asked for only when rewards are on and a panel is named, hence 0 in the first
// three rows. On vivo state 1 still goes to the host, while state 2 shows the panel.
TEST_F(RewardControllerTest, APanelStateGoesToTheHostUnlessANamedPanelIsShownInstead) {
  const RouteCase cases[] = {
      {"reward off, no panel", false, std::nullopt, 3, "vivo", {3}, false, 0},
      {"reward off, named panel", false, "PanelA", 3, "oppo", {3}, false, 0},
      {"reward on, no panel", true, std::nullopt, 6, "oppo", {6}, false, 0},
      {"state 1 named on vivo", true, "PanelA", 1, "vivo", {1}, false, 1},
      {"state 2 named on vivo", true, "PanelA", 2, "vivo", {}, true, 1},
      {"state 1 named on oppo", true, "PanelA", 1, "oppo", {}, true, 1},
  };
  load();
  setMode(Constant::Mode::Android);
  stepFrames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one scene, so a panel shown by an earlier row must be hidden again before its
    // visibility can mean anything.
    portrait("PanelA")->setActive(false);
    host->clearCalls();
    host->answers().channel = std::string(c.channel);
    rewards()->isReward = c.isReward;
    rewards()->ChangeThePanelState(c.state, c.panel);
    EXPECT_EQ(hostStates(), c.hostGets);
    EXPECT_EQ(portrait("PanelA")->activeSelf(), c.panelShown);
    EXPECT_EQ(host->callCount("getChannel"), c.channelAsks);
  }
}

// This is the opposite of the bridge's rule, where the first to wake keeps its place. The earlier
// controller is replaced as the registered one but not destroyed.
TEST_F(RewardControllerTest, ALaterControllerTakesOverAndBothOutliveSceneLoads) {
  load();
  RewardController* first = rewards();
  e.addScene("other", [](engine::Engine& en) {
    en.createObject("Second").addComponent<RewardController>();
  });
  e.loadScene("other");
  stepFrames(1);
  ASSERT_NE(rewards(), nullptr);
  EXPECT_NE(rewards(), first);
  EXPECT_NE(at("RewardController"), nullptr);
  EXPECT_NE(at("RewardNode"), nullptr);  // kept alive by its own start
  EXPECT_NE(Constant::instance(e).get(), nullptr);
}

TEST_F(RewardControllerTest, ReportingWithoutAControllerIsLoggedNotFatal) {
  // Nothing has been loaded, so no controller is registered. The state number goes into the log
  // line in place of being delivered.
  RewardController::Report(e, 5);
  EXPECT_EQ(countLog("RewardController: no controller to report panel state 5"), 1u);
}

}  // namespace
