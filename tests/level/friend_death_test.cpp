// The friend group watch: the loss shows at once with the death message, play goes on for a
// second behind it, and it reaches analytics once per level load.
#include "level/friend_death.h"

#include "level_fixture.h"

using namespace game;

namespace level_test {
namespace {

class FriendDeathTest : public LevelFixture {
 protected:
  void SetUp() override {
    loadLevel(7);
    group = &object("Friends");
    failed = &object("Failed", false);
    onscreen = &object("OnScreen");
    textdeath = &object("TextDeath", false);
    watch = &object("Watch").addComponent<frienddeath>();
    watch->friend_ = group;
    watch->levelfailed = failed;
    watch->onscreen = onscreen;
    watch->textdeath = textdeath;
  }

  engine::Object *group = nullptr, *failed = nullptr, *onscreen = nullptr, *textdeath = nullptr;
  frienddeath* watch = nullptr;
};

TEST_F(FriendDeathTest, GroupEmptyAtLoadFailsInTheFirstFrameAndFreezesASecondLater) {
  frames(1);
  EXPECT_TRUE(failed->activeSelf());
  EXPECT_FALSE(onscreen->activeSelf());
  EXPECT_TRUE(textdeath->activeSelf());
  EXPECT_EQ(analyticsLog(), std::vector<std::string>{"Failed Level7"});
  EXPECT_EQ(e.timeScale(), 1.0f);
  EXPECT_FALSE(e.audio().listenerPaused);

  seconds(0.9f);
  EXPECT_TRUE(group->activeSelf());
  EXPECT_EQ(count("ad.interstitial"), 0u);
  seconds(0.2f);
  EXPECT_FALSE(group->activeSelf());
  EXPECT_EQ(interstitials(5), 1u);
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_FALSE(e.audio().listenerPaused);
}

// A switched-off group still has no children: the step repeats every frame, but neither the
// event nor the debug line does.
TEST_F(FriendDeathTest, LossAndItsDebugLineAreLoggedOnceWhileTheStepRepeats) {
  frames(200);
  EXPECT_EQ(logCount("NO CHILD FOUND!"), 1u);
  EXPECT_EQ(progression("Failed"), 1u);
  EXPECT_EQ(count("ad.interstitial"), 1u);
}

TEST_F(FriendDeathTest, DeactivatedFriendKeepsTheLevelGoing) {
  auto& buddy = object("Buddy", false, group);
  frames(60);
  EXPECT_FALSE(failed->activeSelf());
  EXPECT_EQ(count("analytics"), 0u);
  e.destroy(&buddy);
  frames(2);
  EXPECT_TRUE(failed->activeSelf());
  EXPECT_EQ(progression("Failed"), 1u);
}

}  // namespace
}  // namespace level_test
