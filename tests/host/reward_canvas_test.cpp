// The reward canvas: initialisation, showing by name, the real-time pop-in and the three
// panel buttons.
#include "host/reward_canvas.h"

#include <gtest/gtest.h>

#include "host/reward_fixture.h"

using namespace game;

using testing_reward::Layout;
using testing_reward::RewardFixture;

namespace {

// Drives a reward canvas through show-by-name and its button handlers, then reads back which
// objects are active, how large they are and what was logged. started() loads the scene, sets the
// mode and runs one frame, so the canvas has started before a test acts. It ends with newLog(),
// which takes the lines logged so far, so a later newLog() holds just what the test caused;
// countLog() still counts the earlier ones. The pop-in advances with stepped frames, so the tests
// choose how many of its waits have passed.
class RewardCanvasTest : public RewardFixture {
 protected:
  void started(Constant::Mode m = Constant::Mode::OffAndroid, Layout l = {}) {
    load(l);
    setMode(m);
    stepFrames(1);
    newLog();
  }
  float scaleX(const char* p) const { return portrait(p)->transform().localScale().x; }
};

TEST_F(RewardCanvasTest, StartHidesTheBackdropAndEveryListedPanel) {
  load();
  // Both are switched on before the first frame, so the checks can pass only if the start step
  // switches them off. That is why this test calls load() and not started().
  portrait("PanelA")->setActive(true);
  portrait("RewardPanel")->setActive(true);
  stepFrames(1);
  EXPECT_FALSE(portrait("PanelA")->activeSelf());
  EXPECT_FALSE(portrait("RewardPanel")->activeSelf());
  EXPECT_EQ(canvas()->backdrop(), portrait("RewardPanel"));
}

TEST_F(RewardCanvasTest, AMissingBackdropOrPanelListIsReportedAndTheRestStillRuns) {
  started(Constant::Mode::OffAndroid, {.backdrops = false, .panelList = false});
  // Both checks, on the portrait canvas only: the landscape one is hidden before it starts.
  EXPECT_EQ(countLog("未找到指定对象，无法初始化"), 2u);
  canvas()->ShowThisRewardPanel("PanelA");
  EXPECT_EQ(newLog(), std::vector<std::string>{"未找到指定对象，请添加后再试"});
}

// Real time at time scale 0: 15 waits of growth to 1.225, 5 of shrinking to 0.975.
TEST_F(RewardCanvasTest, ThePopInComesToRestAt0975After20RealTimeWaits) {
  started();
  // With game time frozen, a pop-in that waited on scaled time would stay at 0.1.
  e.setTimeScale(0);
  canvas()->ShowThisRewardPanel("PanelA");
  EXPECT_TRUE(portrait("RewardPanel")->activeSelf());
  EXPECT_TRUE(portrait("PanelA")->activeSelf());
  EXPECT_FLOAT_EQ(scaleX("PanelA"), 0.1f);
  // Growth averages 0.075 a wait: 0.1 + 15 × 0.075 = 1.225. The shrink then averages 0.05: 1.225 -
  // 5 × 0.05 = 0.975.
  stepFrames(15);
  EXPECT_FLOAT_EQ(scaleX("PanelA"), 1.225f);
  // This makes 19 waits; the icon request must come with the twentieth, not before.
  stepFrames(4);
  EXPECT_EQ(countLog("openNativeIcon"), 0u);
  stepFrames(1);
  EXPECT_FLOAT_EQ(scaleX("PanelA"), 0.975f);
  EXPECT_FLOAT_EQ(portrait("PanelA")->transform().localScale().y, 0.975f);
  EXPECT_FLOAT_EQ(portrait("PanelA")->transform().localScale().z, 1.0f);
  EXPECT_EQ(countLog("openNativeIcon"), 1u);
  stepFrames(10);
  EXPECT_FLOAT_EQ(scaleX("PanelA"), 0.975f);
  EXPECT_FALSE(portrait("PanelB")->activeSelf());
}

TEST_F(RewardCanvasTest, WithoutAnimationThePanelShowsAtOnce) {
  started();
  rewards()->isShowAni = false;
  canvas()->ShowThisRewardPanel("PanelB");
  // No frame has been stepped, so the full size and the icon request must both come from the call
  // itself.
  EXPECT_TRUE(portrait("PanelB")->activeSelf());
  EXPECT_FLOAT_EQ(scaleX("PanelB"), 1.0f);
  EXPECT_EQ(countLog("openNativeIcon"), 1u);
}

TEST_F(RewardCanvasTest, AnUnknownNameHidesEveryPanelAndLeavesTheBackdrop) {
  started();
  portrait("PanelA")->setActive(true);
  canvas()->ShowThisRewardPanel("Nope");
  // Longer than the 20 waits of a pop-in, so an icon request at the end of one would have been
  // logged by now.
  stepFrames(30);
  EXPECT_FALSE(portrait("PanelA")->activeSelf());
  EXPECT_FALSE(portrait("RewardPanel")->activeSelf());
  EXPECT_EQ(countLog("openNativeIcon"), 0u);
}

TEST_F(RewardCanvasTest, TwoPanelsOfOneNameBothPopIn) {
  started();
  portrait("PanelB")->setName("PanelA");
  canvas()->ShowThisRewardPanel("PanelA");
  stepFrames(20);
  // Both panels now answer to one name, so the loop walks the children and picks panels by their
  // component.
  for (engine::Object* p : portrait()->children()) {
    if (!p->getComponent<RewardPanel>()) continue;
    EXPECT_TRUE(p->activeSelf());
    EXPECT_FLOAT_EQ(p->transform().localScale().x, 0.975f);
  }
  EXPECT_EQ(countLog("openNativeIcon"), 2u);
}

TEST_F(RewardCanvasTest, APanelClosedDuringItsPopInStillAsksForTheIconAtTheEnd) {
  started();
  canvas()->ShowThisRewardPanel("PanelA");
  stepFrames(5);
  canvas()->OnCloseBtnClick(panel("PanelA"));
  EXPECT_FALSE(portrait("PanelA")->activeSelf());
  EXPECT_FALSE(portrait("RewardPanel")->activeSelf());
  // With the 5 frames before the close this makes 20 waits, so the pop-in runs to its end on a
  // hidden panel and its icon request follows the close.
  stepFrames(15);
  EXPECT_EQ(newLog(),
            (std::vector<std::string>{"closeNativeIcon", "changeState1", "openNativeIcon"}));
}

TEST_F(RewardCanvasTest, ClosingReportsThePanelsStateOnlyWhenAskedTo) {
  started(Constant::Mode::Android);
  // A value other than the 1 reported in the other tests shows that the state is read from the
  // panel.
  panel("PanelA")->panelState = 7;
  panel("PanelB")->isChangeState = false;
  canvas()->OnCloseBtnClick(panel("PanelA"));
  canvas()->OnCloseBtnClick(panel("PanelB"));
  EXPECT_EQ(hostStates(), std::vector<int>{7});
  EXPECT_EQ(host->callCount("closeNativeIcon"), 2u);
}

TEST_F(RewardCanvasTest, GetRewardOffTheHostLogsTheRewardBeforeThePanelCloses) {
  started();
  canvas()->ShowThisRewardPanel("PanelA");
  canvas()->OnGetRewardBtnClick("PanelA");
  EXPECT_FALSE(portrait("PanelA")->activeSelf());
  // The whole sequence happens inside the click, as no frame is stepped. The pop-in has not ended
  // either, so no openNativeIcon appears.
  EXPECT_EQ(newLog(),
            (std::vector<std::string>{"openVideo", "领取奖励", "closeNativeIcon", "changeState1"}));
}

TEST_F(RewardCanvasTest, GetRewardClosesAtOnceEvenWhileTheHostPlaysTheVideo) {
  started(Constant::Mode::Android);
  canvas()->ShowThisRewardPanel("PanelA");
  canvas()->OnGetRewardBtnClick("PanelA");
  EXPECT_FALSE(portrait("PanelA")->activeSelf());
  EXPECT_EQ(countLog("领取奖励"), 0u);
  // The panel is already closed here; the reward line still depends on the host's report and the
  // frame after it.
  host->grantVideo();
  stepFrames(1);
  EXPECT_EQ(countLog("领取奖励"), 1u);
}

TEST_F(RewardCanvasTest, DoubleRewardOffTheHostClosesThePanelAtOnce) {
  started();
  canvas()->ShowThisRewardPanel("PanelB");
  canvas()->OnDoubleRewardBtnClick("PanelB");
  EXPECT_FALSE(portrait("PanelB")->activeSelf());
  EXPECT_EQ(newLog(), (std::vector<std::string>{"openVideo", "领取双倍奖励", "closeNativeIcon",
                                                "changeState1"}));
}

TEST_F(RewardCanvasTest, DoubleRewardOnTheHostWaitsForTheReportAndClosesAgainOnASecond) {
  started(Constant::Mode::Android);
  canvas()->ShowThisRewardPanel("PanelB");
  canvas()->OnDoubleRewardBtnClick("PanelB");
  // Without a report the panel stays open, unlike the single reward, which closes in the click.
  stepFrames(30);
  EXPECT_TRUE(portrait("PanelB")->activeSelf());
  host->grantVideo();
  stepFrames(1);
  EXPECT_FALSE(portrait("PanelB")->activeSelf());
  // The panel is already hidden, yet a second report logs the reward and sends state 1 again,
  // hence two entries in hostStates().
  host->grantVideo();
  stepFrames(1);
  EXPECT_EQ(countLog("领取双倍奖励"), 2u);
  EXPECT_EQ(hostStates(), (std::vector<int>{1, 1}));
}

TEST_F(RewardCanvasTest, AButtonNamingNoPanelIsLogged) {
  started();
  canvas()->OnCloseBtnClick(std::string("Missing"));
  // Comparing the whole log also shows that no icon is closed and no state is reported for an
  // unknown name.
  EXPECT_EQ(newLog(), std::vector<std::string>{"RewardCanvas: no reward panel at Missing"});
}

}  // namespace
