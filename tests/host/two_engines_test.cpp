// Two engines in one process, side by side: each has its own bridge, reward controller,
// video callbacks and progress, and what one does never reaches the other.
#include <gtest/gtest.h>

#include <memory>

#include "flow/controller.h"
#include "flow/music.h"
#include "host/constant.h"
#include "host/reward_controller.h"
#include "host/reward_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/host/scripted_host.h"

using namespace game;

namespace {

// One game: the menu's reward objects and the menu music, on Android with videos reported by
// the host when the test says so.
struct Game {
  // Declared before `host`, whose initialiser takes this engine.
  engine::Engine e;
  std::shared_ptr<host::ScriptedHost> host = std::make_shared<host::ScriptedHost>(e);

  Game() {
    e.setService<host::HostActivity>(host);
    e.addScene("menu", [](engine::Engine& en) {
      testing_reward::buildRewardObjects(en);
      en.createObject("Music").addComponent<music>();
    });
    // EXPECT and not ASSERT, because ASSERT returns from the function and does not compile in a
    // constructor.
    EXPECT_TRUE(e.loadSceneNow("menu"));
    e.step(1.0f / 60);
    Constant::instance(e)->isTest = false;
    e.setPlatform(engine::RuntimePlatform::Android);
    // From here a video stays unanswered until a test calls `grantVideo`.
    host->setVideoManual();
  }
  std::size_t hostStates() const { return host->callCount("changeState"); }
};

TEST(TwoEngines, EachHasItsOwnSingleInstances) {
  Game a, b;
  ASSERT_TRUE(Constant::instance(a.e));
  ASSERT_TRUE(Constant::instance(b.e));
  EXPECT_NE(Constant::instance(a.e).get(), Constant::instance(b.e).get());
  // Two different pointers could still be swapped between the games, so each instance is also
  // asked which engine it belongs to.
  EXPECT_EQ(&Constant::instance(a.e)->engine(), &a.e);
  EXPECT_EQ(&Constant::instance(b.e)->engine(), &b.e);
  ASSERT_TRUE(RewardController::Instance(a.e));
  EXPECT_EQ(&RewardController::Instance(b.e)->engine(), &b.e);
  ASSERT_TRUE(music::instance(a.e));
  ASSERT_TRUE(music::instance(b.e));
  EXPECT_NE(music::instance(a.e).get(), music::instance(b.e).get());
  // Both calls return references, so comparing addresses shows that the callback lists are
  // separate objects, even while their contents are equal.
  EXPECT_NE(&controller::levelUnlockCallbacks(a.e), &controller::levelUnlockCallbacks(b.e));
}

TEST(TwoEngines, AReportGoesToItsOwnHostOnly) {
  Game a, b;
  // Taken as a baseline, so that states sent while the scene was loading do not matter.
  const std::size_t before = b.hostStates();
  RewardController::Report(a.e, 3);
  EXPECT_EQ(a.host->calls().back().method, "changeState");
  EXPECT_EQ(b.hostStates(), before);
}

TEST(TwoEngines, AVideoRewardsOnlyTheEngineThatAskedAndWritesOnlyItsProgress) {
  Game a, b;
  int rewardsA = 0, rewardsB = 0;
  Constant::instance(a.e)->openVideo([&] {
    ++rewardsA;
    a.e.prefs().setInt("level2", 2);
  });
  // Asked after a's request on purpose: in a callback slot shared by both engines this one would
  // replace a's, and the grant below would then raise `rewardsB` instead of `rewardsA`.
  Constant::instance(b.e)->openVideo([&] { ++rewardsB; });
  a.host->grantVideo();
  // Both engines are stepped, so a message that strayed to b would have frames in which to arrive.
  for (int i = 0; i < 3; ++i) {
    a.e.step(1.0f / 60);
    b.e.step(1.0f / 60);
  }
  EXPECT_EQ(rewardsA, 1);
  EXPECT_EQ(rewardsB, 0) << "b's host never reported a video";
  EXPECT_EQ(a.e.prefs().getInt("level2", 0), 2);
  EXPECT_FALSE(b.e.prefs().hasKey("level2"));
}

TEST(TwoEngines, OneEngineGoingLeavesTheOthersInstancesInPlace) {
  Game b;
  // Remembered before a second game is built and destroyed within the next scope. A shared
  // instance would be replaced or cleared by then, and the comparison would fail.
  Constant* bridge = Constant::instance(b.e).get();
  { Game a; }
  EXPECT_EQ(Constant::instance(b.e).get(), bridge);
  // Goes beyond the pointer check: b's reports must still reach b's host after the other engine is
  // gone.
  RewardController::Report(b.e, 1);
  EXPECT_EQ(b.host->calls().back().method, "changeState");
}

}  // namespace
