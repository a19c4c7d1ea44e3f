// The enemy group watch: only removal from the group counts, the win is logged once per level
// load while everything else repeats each frame, and the advert comes a second later.
#include "level/final_collider.h"

#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

class FinalColliderTest : public LevelFixture {
 protected:
  void build(int level = 3) {
    loadLevel(level);
    zombies = &object("Zombies");
    cleared = &object("Cleared", false);
    onscreen = &object("OnScreen");
    scripts = &object("Scripts");
    auto& holder = object("Final");
    watch = &holder.addComponent<finalcollider>();
    watch->zombies = zombies;
    watch->levelcleared = cleared;
    watch->onscreen = onscreen;
    watch->scripts = scripts;
  }

  engine::Object *zombies = nullptr, *cleared = nullptr, *onscreen = nullptr, *scripts = nullptr;
  finalcollider* watch = nullptr;
};

TEST_F(FinalColliderTest, GroupEmptyAtLoadWinsInTheFirstFrame) {
  build();
  frames(1);
  EXPECT_TRUE(cleared->activeSelf());
  EXPECT_FALSE(onscreen->activeSelf());
  EXPECT_EQ(analyticsLog(), std::vector<std::string>{"Completed Level3"});
  // Play goes on behind the panel for one more second.
  EXPECT_EQ(e.timeScale(), 1.0f);
  EXPECT_TRUE(scripts->activeSelf());
  seconds(0.9f);
  EXPECT_EQ(count("ad.interstitial"), 0u);
  seconds(0.2f);
  EXPECT_FALSE(scripts->activeSelf());
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_EQ(interstitials(5), 1u);
}

TEST_F(FinalColliderTest, DeactivatedEnemyStillCountsUntilRemoved) {
  build();
  auto& enemy = object("Zombie", false, zombies);
  frames(100);
  EXPECT_FALSE(cleared->activeSelf());
  EXPECT_EQ(count("analytics"), 0u);
  EXPECT_EQ(logCount("zombies group still has members"), 1u);

  e.destroy(&enemy);
  frames(2);
  EXPECT_TRUE(cleared->activeSelf());
  EXPECT_EQ(progression("Completed"), 1u);
}

// Per-frame steps run on while frozen: neither the debug line nor the event repeats.
TEST_F(FinalColliderTest, EmptyFor100FramesLogsTheWinOnceAndAsksForOneAdvert) {
  build();
  frames(100);
  EXPECT_EQ(logCount("NO CHILD FOUND!"), 1u);
  EXPECT_EQ(progression("Completed"), 1u);
  EXPECT_EQ(interstitials(5), 1u);
  frames(100);
  EXPECT_EQ(logCount("NO CHILD FOUND!"), 1u);
  EXPECT_EQ(progression("Completed"), 1u);
  EXPECT_EQ(count("ad.interstitial"), 1u);
}

TEST_F(FinalColliderTest, CountPlusRaisesTheCountOncePerRequest) {
  build();
  object("Zombie", true, zombies);
  watch->countplus = true;
  frames(3);
  EXPECT_EQ(watch->count, 1);
  EXPECT_FALSE(watch->countplus);
  watch->countplus = true;
  frames(1);
  EXPECT_EQ(watch->count, 2);
}

TEST_F(FinalColliderTest, BuildIndexTenReadsLevel10) {
  build(10);
  frames(1);
  EXPECT_EQ(analyticsLog(), std::vector<std::string>{"Completed Level10"});
}

}  // namespace
}  // namespace level_test
