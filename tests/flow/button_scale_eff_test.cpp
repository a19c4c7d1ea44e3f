// The button pulse on an object with an animation player: steps of 0.01 every scaleCD of game
// time, the turn at the bounds on the fixed step, and the hand-over to the prepared animation
// once the game runs at any other speed than 1.
#include "flow/button_scale_eff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/widgets/animator.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

engine::EngineSettings content(const std::string& root) {
  engine::EngineSettings s;
  s.contentRoot = root;
  return s;
}
const std::string kShipped = std::string(CAMPAIGN_SOURCE_DIR) + "/content";

class Pulse : public ::testing::Test {
 protected:
  explicit Pulse(const std::string& root = kShipped) : e(content(root)) {}

  void build(float from = 1.0f, float to = 1.4f, float cd = 0.015f) {
    button = &e.createObject("Button");
    button->setActive(false);
    animator = &button->addComponent<engine::Animator>();
    pulse = &button->addComponent<ButtonScaleEff>();
    pulse->scaleStartValue = from;
    pulse->scaleEndValue = to;
    pulse->scaleCD = cd;
    button->setActive(true);
  }
  float x() const { return button->transform().localScale().x; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.step(kFrame);
  }
  bool logged(const std::string& part) const {
    for (const auto& l : e.logLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  engine::Engine e;
  engine::Object* button = nullptr;
  engine::Animator* animator = nullptr;
  ButtonScaleEff* pulse = nullptr;
};

TEST_F(Pulse, PreparesTheAnimationOnRealTimeAndLeavesItOff) {
  build();
  EXPECT_EQ(animator->controller.path, ButtonScaleEff::kPreparedAnimation);
  EXPECT_TRUE(animator->unscaledTime);
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(logged("not found"));
}

// The first step comes as the routine starts; with frames longer than scaleCD each frame adds
// one more.
TEST_F(Pulse, GrowsOneStepPerWaitOnAllAxes) {
  build();
  EXPECT_FLOAT_EQ(x(), 1.01f);
  frames(10);
  EXPECT_NEAR(x(), 1.11f, 1e-5f);
  const engine::Vec3 s = button->transform().localScale();
  EXPECT_EQ(s.x, s.y);
  EXPECT_EQ(s.y, s.z);
}

TEST_F(Pulse, TurnsAtTheBoundsOnTheFixedStep) {
  build(1.0f, 1.1f);
  float highest = 0, lowest = 10;
  bool shrank = false;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    highest = std::max(highest, x());
    if (!pulse->isAdd) shrank = true;
    if (shrank) lowest = std::min(lowest, x());
  }
  EXPECT_TRUE(shrank);
  // The turn is checked at fixed steps (every 0.02 s), so the pulse may overshoot by a step.
  EXPECT_GE(highest, 1.1f - 1e-5f);
  EXPECT_LE(highest, 1.12f + 1e-5f);
  EXPECT_LE(lowest, 1.0f + 1e-5f);
  EXPECT_GE(lowest, 0.98f - 1e-5f);
}

TEST_F(Pulse, BoundsInTheWrongOrderAreResetWithTheError) {
  build(1.4f, 1.0f);
  EXPECT_TRUE(logged("缩放参数错误，请重新设置"));
  EXPECT_EQ(pulse->scaleStartValue, 1.0f);
  EXPECT_EQ(pulse->scaleEndValue, 1.4f);
  frames(30);
  EXPECT_GT(x(), 1.2f) << "it pulses between the reset bounds";
}

TEST_F(Pulse, EqualBoundsAreResetToo) {
  build(1.2f, 1.2f);
  EXPECT_TRUE(logged("缩放参数错误"));
  EXPECT_EQ(pulse->scaleEndValue, 1.4f);
}

// Paused between two frames (a button's click): the routine's wait of game time would never end;
// the pulse hands over in the next frame and keeps the animation after the game resumes.
TEST_F(Pulse, HandsOverAtTimeScaleZeroAndKeepsTheAnimation) {
  build();
  frames(5);
  e.setTimeScale(0);
  frames(1);
  EXPECT_TRUE(animator->enabled());
  const float handedOver = x();
  frames(20);
  e.setTimeScale(1);
  frames(20);
  EXPECT_EQ(x(), handedOver);
  EXPECT_TRUE(animator->enabled());
}

TEST_F(Pulse, AnySpeedBut1HandsOver) {
  build();
  e.setTimeScale(0.5f);
  frames(1);
  EXPECT_TRUE(animator->enabled());
}

TEST_F(Pulse, EnablingAgainRestartsThePulse) {
  build();
  e.setTimeScale(0);
  frames(1);
  ASSERT_TRUE(animator->enabled());
  e.setTimeScale(1);
  button->setActive(false);
  button->setActive(true);
  EXPECT_FALSE(animator->enabled());
  const float before = x();
  frames(3);
  EXPECT_GT(x(), before);
}

class PulseWithoutResources : public Pulse {
 protected:
  PulseWithoutResources() : Pulse(std::string(CAMPAIGN_SOURCE_DIR) + "/tests/nonexistent") {}
};

TEST_F(PulseWithoutResources, AMissingAnimationIsLoggedAndThePulseStillRuns) {
  build();
  EXPECT_TRUE(logged("not found"));
  EXPECT_TRUE(animator->controller.empty());
  frames(5);
  EXPECT_GT(x(), 1.04f);
}

}  // namespace
