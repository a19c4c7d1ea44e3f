// The finish point: the one-second wait with its blur ramp, the advert step done once, and
// arrivals that start more than one wait.
#include "level/final_finish_point.h"

#include "level_fixture.h"
#include "platform/engine/widgets/motion_blur.h"

using namespace game;

namespace level_test {
namespace {

// Counts the entries the finish point's volume sees.
class EntryCounter : public engine::Component {
 public:
  int entries = 0;
  void onTriggerEnter(engine::Collider&) override { ++entries; }
};

class FinalFinishPointTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(3);
    camera = &object("Camera");
    blur = &camera->addComponent<engine::MotionBlur>();
    blur->setEnabled(false);
    cleared = &object("Cleared", false);
    onscreen = &object("OnScreen");
    point = &volume("Finish");
    finish = &point->addComponent<finalfinishpoint>();
    finish->cameramain = camera;
    finish->cleared = cleared;
    finish->onscreen = onscreen;
    frames(1);
  }

  engine::Object* camera = nullptr;
  engine::MotionBlur* blur = nullptr;
  engine::Object* cleared = nullptr;
  engine::Object* onscreen = nullptr;
  engine::Object* point = nullptr;
  finalfinishpoint* finish = nullptr;
};

TEST_F(FinalFinishPointTest, ArrivalBlursForOneSecondThenWinsAndStopsTheBlur) {
  auto& player = body();
  enter(player);
  EXPECT_TRUE(finish->is_win);
  seconds(0.5f);
  EXPECT_TRUE(blur->enabled());
  EXPECT_GT(blur->blurAmount, 25.0f);
  EXPECT_FALSE(cleared->activeSelf());
  EXPECT_EQ(e.timeScale(), 1.0f);
  EXPECT_EQ(count("ad.interstitial"), 0u);

  seconds(0.6f);
  EXPECT_TRUE(cleared->activeSelf());
  EXPECT_FALSE(onscreen->activeSelf());
  EXPECT_FALSE(point->activeSelf());
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(interstitials(5), 1u);
  EXPECT_EQ(analyticsLog(), std::vector<std::string>{"Completed Level3"});

  // Switching its own object off ends the per-frame ramp; the effect keeps its last amount.
  const float last = blur->blurAmount;
  EXPECT_NEAR(last, 63.0f, 3.0f);  // one per frame of the wait, arrival frame included
  frames(30);
  EXPECT_EQ(blur->blurAmount, last);
  EXPECT_TRUE(blur->enabled());
}

TEST_F(FinalFinishPointTest, LowerCasePlayerTagDoesNothing) {
  auto& stranger = body("player");
  enter(stranger);
  seconds(2);
  EXPECT_FALSE(finish->is_win);
  EXPECT_FALSE(blur->enabled());
  EXPECT_FALSE(cleared->activeSelf());
  EXPECT_TRUE(point->activeSelf());
  EXPECT_EQ(e.timeScale(), 1.0f);
  EXPECT_EQ(count("ad.interstitial"), 0u);
  EXPECT_EQ(count("analytics"), 0u);
}

// The first wait to end switches the finish point off, which ends the second one.
TEST_F(FinalFinishPointTest, TwoArrivalsWithinOneSecondGiveOneAdvertAndOneEvent) {
  auto& player = body();
  auto& entries = point->addComponent<EntryCounter>();
  enter(player);
  leave(player);
  seconds(0.4f);
  enter(player);
  ASSERT_EQ(entries.entries, 2);
  seconds(3);
  EXPECT_EQ(interstitials(5), 1u);
  EXPECT_EQ(progression("Completed"), 1u);
  EXPECT_TRUE(finish->addshow);
}

TEST_F(FinalFinishPointTest, AdsSwitchesOffFreezesAndAsksForPlacementFive) {
  finish->ads();
  EXPECT_FALSE(point->activeSelf());
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(interstitials(5), 1u);
  EXPECT_EQ(count("analytics"), 0u);
}

}  // namespace
}  // namespace level_test
