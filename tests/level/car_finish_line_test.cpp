// The car finish line freezes in the frame of arrival and holds its advert back until game
// time runs again; every arrival is logged, only the first schedules the advert.
#include "level/car_finish_line.h"

#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

class CarFinishLineTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(4);
    onscreen = &object("OnScreen");
    cleared = &object("Cleared", false);
    car = &object("Car");
    scripts = &object("Scripts");
    line = &volume("FinishLine").addComponent<carfinishline>();
    line->onscreen = onscreen;
    line->cleared = cleared;
    line->car = car;
    line->scripts = scripts;
    // One frame lets the starts run before anybody reaches the line.
    frames(1);
  }

  engine::Object *onscreen = nullptr, *cleared = nullptr, *car = nullptr, *scripts = nullptr;
  carfinishline* line = nullptr;
};

TEST_F(CarFinishLineTest, ArrivalFreezesAtOnceAndNoAdvertShowsWhileFrozen) {
  auto& player = body();
  player.getComponent<engine::CharacterBody>()->move(engine::Vec3{0, 0, 20});
  // The wait is capped at five frames, so an arrival that never happens fails the assertion below
  // instead of looping forever.
  const auto before = e.frame();
  while (e.timeScale() != 0 && e.frame() < before + 5) frames(1);
  ASSERT_EQ(e.timeScale(), 0.0f);
  ASSERT_EQ(count("analytics"), 1u);
  EXPECT_EQ(e.trace().records().back().kind, "analytics");
  EXPECT_EQ(e.trace().records().back().frame, e.frame());  // frozen in the frame of arrival
  EXPECT_TRUE(cleared->activeSelf());
  EXPECT_FALSE(onscreen->activeSelf());
  EXPECT_FALSE(car->activeSelf());
  EXPECT_EQ(analyticsLog(), std::vector<std::string>{"Completed Level4"});

  // Frames go on for ten seconds while game time stands still, so the scheduled advert does not
  // come due. `scripts` staying on shows that its step has not run either.
  seconds(10);
  EXPECT_EQ(count("ad.interstitial"), 0u);
  EXPECT_TRUE(scripts->activeSelf());
}

TEST_F(CarFinishLineTest, ArrivalAfterPlayResumesLogsAgainButSchedulesNoSecondAdvert) {
  auto& player = body();
  enter(player);
  ASSERT_EQ(e.timeScale(), 0.0f);
  e.setTimeScale(1);
  // The line reacts to entering its volume, so the player has to go out before a second arrival
  // can count.
  leave(player);
  enter(player);
  EXPECT_EQ(progression("Completed"), 2u);
  EXPECT_EQ(e.timeScale(), 0.0f);

  e.setTimeScale(1);
  // Once game time runs, the advert step comes due within 1.1 s: it switches `scripts` off and
  // freezes the game a second time, which is why play is resumed again below.
  seconds(1.1f);
  EXPECT_FALSE(scripts->activeSelf());
  EXPECT_EQ(e.timeScale(), 0.0f);
  e.setTimeScale(1);
  seconds(3);
  // The first count covers placement 4 and the second covers every placement, so together they
  // rule out an extra advert of another kind after two arrivals.
  EXPECT_EQ(interstitials(4), 1u);
  EXPECT_EQ(count("ad.interstitial"), 1u);
}

TEST_F(CarFinishLineTest, OtherTagsAreIgnored) {
  auto& other = body("Untagged");
  // An untagged body goes through the same volume, yet time, car, advert flag and analytics all
  // stay as they were.
  enter(other);
  EXPECT_EQ(e.timeScale(), 1.0f);
  EXPECT_TRUE(car->activeSelf());
  EXPECT_FALSE(line->addshow);
  EXPECT_EQ(count("analytics"), 0u);
}

}  // namespace
}  // namespace level_test
