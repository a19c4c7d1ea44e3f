// The open/close tween of a panel: real time, reversible half-way, hides the panel once closed.
#include "platform/engine/widgets/ui_tween.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

constexpr float kFrame = 0.05f;

class UITweenTest : public ::testing::Test {
 protected:
  UITweenTest() {
    panel = &e.createObject("Panel");
    // The panel starts inactive, so the first toggle() in each test opens it.
    panel->setActive(false);
    tween = &panel->addComponent<engine::UITween>();
    tween->duration = 0.2f;  // four frames
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  float scale() const { return panel->transform().localScale().x; }

  engine::Engine e;
  engine::Object* panel = nullptr;
  engine::UITween* tween = nullptr;
};

TEST_F(UITweenTest, OpensFromNothingOnRealTimeWhileTheGameIsFrozen) {
  e.setTimeScale(0);
  tween->toggle();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(scale(), 0.0f) << "no frame at the scene's size first";
  // Two of the four frames: 2 × 0.05 / 0.2 = 0.5.
  frames(2);
  EXPECT_NEAR(scale(), 0.5f, 1e-5f);
  EXPECT_TRUE(tween->isPlaying());
  // One frame more than the two remaining, so the end value must hold and not overshoot 1.
  frames(3);
  EXPECT_EQ(scale(), 1.0f);
  EXPECT_EQ(panel->transform().localScale().y, 1.0f);
  EXPECT_EQ(panel->transform().localScale().z, 1.0f) << "depth is left alone";
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(UITweenTest, ClosesAndHidesThePanelAtTheEnd) {
  tween->toggle();
  frames(5);
  tween->toggle();
  EXPECT_FALSE(tween->isOpen());
  // Three closing frames leave a quarter of the way to go, so the panel must still be active; the
  // fourth hides it.
  frames(3);
  EXPECT_TRUE(panel->activeSelf());
  frames(1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(tween->openness(), 0.0f);
}

TEST_F(UITweenTest, AToggleHalfWayTurnsBackFromWhereItIs) {
  tween->toggle();
  frames(2);
  tween->toggle();
  // One frame back from 0.5 gives 0.25; a close that restarted from fully open would show 0.75.
  frames(1);
  EXPECT_NEAR(scale(), 0.25f, 1e-5f);
  tween->toggle();
  frames(1);
  EXPECT_NEAR(scale(), 0.5f, 1e-5f);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(UITweenTest, NoDurationJumps) {
  // No frame is stepped here, so each toggle must reach its end state within the call itself.
  tween->duration = 0;
  tween->toggle();
  EXPECT_EQ(scale(), 1.0f);
  tween->toggle();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
