// The level count-down: its minutes-and-seconds text, the loss when time is up, standing still
// while paused, and times from scene data too large for whole seconds.
#include "level/timer.h"

#include <limits>

#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

class TimerTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(8);
    label = &object("TimerText").addComponent<engine::Text>();
    label->text = "-";
    failed = &object("Failed", false);
    onscreen = &object("OnScreen");
    script = &object("Script");
    clock = &object("Timer").addComponent<timer>();
    clock->TimerText = label;
    clock->failed = failed;
    clock->onscreen = onscreen;
    clock->script = script;
  }

  engine::Text* label = nullptr;
  engine::Object *failed = nullptr, *onscreen = nullptr, *script = nullptr;
  timer* clock = nullptr;
};

struct TextCase {
  float timeOfLevel;  // at load; the first frame takes 1/60 s off it
  const char* shown;
};

class TimerText : public TimerTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TimerText, FirstFrameShowsTheWholeSecondsLeft) {
  clock->TimeOfLevel = GetParam().timeOfLevel;
  frames(1);
  EXPECT_EQ(label->text, GetParam().shown);
  EXPECT_FALSE(failed->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    MinutesSeconds, TimerText,
    ::testing::Values(TextCase{5.5f, "0 : 05"}, TextCase{59.5f, "0 : 59"},
                      TextCase{125.5f, "2 : 05"}, TextCase{600.5f, "10 : 00"},
                      TextCase{6000.5f, "100 : 00"}, TextCase{90.5f, "1 : 30"},
                      TextCase{10.5f, "0 : 10"}, TextCase{9.5f, "0 : 09"},
                      TextCase{60.5f, "1 : 00"}, TextCase{1.0f, "0 : 00"},
                      // Too large for whole seconds: shown as the largest count that fits.
                      TextCase{1e30f, "35791392 : 00"},
                      TextCase{std::numeric_limits<float>::infinity(), "35791392 : 00"}));

TEST_F(TimerTest, ZeroAtLoadFailsInTheFirstFrame) {
  clock->TimeOfLevel = 0;
  frames(1);
  EXPECT_TRUE(failed->activeSelf());
  EXPECT_FALSE(onscreen->activeSelf());
  EXPECT_FALSE(script->activeSelf());
  EXPECT_TRUE(e.audio().listenerPaused);
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(interstitials(5), 1u);
  EXPECT_EQ(analyticsLog(), std::vector<std::string>{"Failed Level8"});
  EXPECT_EQ(label->text, "-");  // never written once the time is up
}

TEST_F(TimerTest, PauseStopsTheCountDownAndItResumesFromTheSameValue) {
  clock->TimeOfLevel = 30.5f;
  seconds(1);
  const float left = clock->TimeOfLevel;
  e.setTimeScale(0);
  seconds(5);
  EXPECT_EQ(clock->TimeOfLevel, left);
  EXPECT_EQ(label->text, "0 : 29");
  e.setTimeScale(1);
  seconds(1);
  EXPECT_NEAR(clock->TimeOfLevel, left - 1, 1e-3);
  EXPECT_EQ(label->text, "0 : 28");
}

// The text keeps its last value; the loss repeats each frame but reaches analytics once.
TEST_F(TimerTest, RunningOutShowsZeroLastAndLogsTheLossOnce) {
  clock->TimeOfLevel = 2;
  seconds(1.5f);
  EXPECT_EQ(label->text, "0 : 00");
  seconds(1);
  EXPECT_TRUE(failed->activeSelf());
  EXPECT_EQ(label->text, "0 : 00");
  e.setTimeScale(1);
  e.audio().listenerPaused = false;
  frames(100);
  EXPECT_EQ(e.timeScale(), 0.0f);  // set again every frame while the time is up
  EXPECT_TRUE(e.audio().listenerPaused);
  EXPECT_EQ(progression("Failed"), 1u);
  EXPECT_EQ(interstitials(5), 1u);
}

TEST_F(TimerTest, AdsStopsPlayFreezesAndAsksForPlacementFive) {
  clock->ads();
  EXPECT_FALSE(script->activeSelf());
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(interstitials(5), 1u);
}

}  // namespace
}  // namespace level_test
