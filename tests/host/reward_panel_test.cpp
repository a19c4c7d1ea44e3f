// The close-button reveal of a reward panel: a delay of real time, then a grow from 0.1.
#include "host/reward_panel.h"

#include <gtest/gtest.h>

#include "host/reward_fixture.h"

using namespace game;

using testing_reward::Layout;
using testing_reward::RewardFixture;

namespace {

// Checks when a panel's close button appears and how it grows, by showing the panel and stepping
// frames of a chosen length. SetUp() runs one frame so that the start step, which hides the
// panels, is over before a test shows one. Delay and settings are set before the showing, because
// the reveal begins there.
class RewardPanelTest : public RewardFixture {
 protected:
  void SetUp() override {
    load();
    setMode(Constant::Mode::OffAndroid);
    stepFrames(1);
  }
  engine::Object* closeBtn() const { return portrait("PanelA/CloseBtn"); }
};

TEST_F(RewardPanelTest, TheCloseButtonOfAPanelOpenedDuringAPauseShowsAfterItsDelay) {
  e.setTimeScale(0);
  panel("PanelA")->delayTime = 1.0f;
  canvas()->ShowThisRewardPanel("PanelA");
  // Ten frames make 0.95 s, just short of the 1 s delay; the eleventh makes 1.045 s and reveals
  // the button.
  stepFrames(10, 0.095f);
  EXPECT_FALSE(closeBtn()->activeSelf());
  stepFrames(1, 0.095f);
  EXPECT_TRUE(closeBtn()->activeSelf());
  EXPECT_NEAR(closeBtn()->transform().localScale().x, 0.1f, 1e-6);
  // Each step adds about 0.1, so eight reach roughly 0.9 and the ninth reaches 1.0.
  stepFrames(8, 0.01f);
  EXPECT_LT(closeBtn()->transform().localScale().x, 1.0f);
  stepFrames(1, 0.01f);
  EXPECT_NEAR(closeBtn()->transform().localScale().x, 1.0f, 1e-5);
  stepFrames(5, 0.01f);
  EXPECT_NEAR(closeBtn()->transform().localScale().x, 1.0f, 1e-5);  // nine steps, no tenth
}

TEST_F(RewardPanelTest, TheSettingsSkipTheDelayOrTheAnimation) {
  struct Case {
    bool delay, animate;
    int framesUntilShown;
    float scaleWhenShown;
  };
  for (const Case c :
       {Case{false, true, 0, 0.1f}, Case{true, false, 3, 1.0f}, Case{false, false, 0, 1.0f}}) {
    SCOPED_TRACE(std::to_string(c.delay) + std::to_string(c.animate));
    rewards()->isDelayShows = c.delay;
    rewards()->isShowAni = c.animate;
    // The first case leaves the button at 0.1, which would spoil the full size expected of the
    // later ones.
    closeBtn()->transform().setLocalScale({1, 1, 1});
    panel("PanelA")->delayTime = 0.05f;
    canvas()->ShowThisRewardPanel("PanelA");
    // The 0.05 s delay ends in the third frame: 0.02, 0.04, 0.06. With 0 frames the button must
    // show within the call.
    stepFrames(c.framesUntilShown, 0.02f);
    EXPECT_TRUE(closeBtn()->activeSelf());
    EXPECT_NEAR(closeBtn()->transform().localScale().x, c.scaleWhenShown, 1e-6);
    portrait("PanelA")->setActive(false);
  }
}

TEST_F(RewardPanelTest, HidingThePanelEndsTheRevealAndShowingItStartsOver) {
  panel("PanelA")->delayTime = 1.0f;
  canvas()->ShowThisRewardPanel("PanelA");
  stepFrames(8, 0.1f);
  portrait("PanelA")->setActive(false);
  portrait("PanelA")->setActive(true);
  // The two stretches add up to 1.6 s, so a delay that carried on across the hiding would have
  // shown the button by now.
  stepFrames(8, 0.1f);
  EXPECT_FALSE(closeBtn()->activeSelf());  // 0.8 s into a fresh 1 s delay
  stepFrames(3, 0.1f);
  EXPECT_TRUE(closeBtn()->activeSelf());
}

TEST_F(RewardPanelTest, APanelWithoutCloseButtonIsReportedAtEachShowing) {
  e.destroy(closeBtn());
  stepFrames(1);
  // With the child destroyed and the field cleared, the panel has no button from either source.
  panel("PanelA")->closeBtn = nullptr;
  for (int i = 0; i < 2; ++i) {
    portrait("PanelA")->setActive(true);
    portrait("PanelA")->setActive(false);
  }
  EXPECT_EQ(countLog("未找到指定对象，请添加后再试"), 2u);
}

TEST_F(RewardPanelTest, ASetCloseButtonIsUsedInsteadOfTheChild) {
  engine::Object& other = e.createObject("OtherClose", portrait("PanelB"));
  panel("PanelB")->closeBtn = &other;
  rewards()->isDelayShows = false;
  rewards()->isShowAni = false;
  // Switched off beforehand, so that it would be seen if the reveal picked the child instead of
  // the set button.
  portrait("PanelB/CloseBtn")->setActive(false);
  portrait("PanelB")->setActive(true);
  EXPECT_TRUE(other.activeSelf());
  EXPECT_FALSE(portrait("PanelB/CloseBtn")->activeSelf());
}

}  // namespace
