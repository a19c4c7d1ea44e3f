// The desktop's host activity: its answers, a rewarded video that rewards only when it has run
// its time, and the exit flow.
#include "desktop_host.h"

#include <gtest/gtest.h>

#include <memory>

#include "flow/controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/button.h"
#include "test_session.h"

namespace {

// Sits on the object the host sends its rewards to and counts them, so a test can tell none from
// one.
struct Receiver : engine::Component {
  int rewards = 0;
  void RewardSuccess(const std::string&) { ++rewards; }
};

// Runs before main(), so the type and its callable method are registered by the time a test adds
// the component. The comma expression exists for that side effect; its value is just true.
[[maybe_unused]] const bool registered =
    (engine::TypeRegistry::instance().add<Receiver>(
         "DesktopHostTestReceiver",
         [](auto& t) { t.op("RewardSuccess", &Receiver::RewardSuccess); }),
     true);

class DesktopHostTest : public ::testing::Test {
 protected:
  // The receiver's object must carry the name kRewardObject, as that is how the host's reward
  // finds it.
  DesktopHostTest() : host(std::make_shared<desktop::DesktopHost>(e)) {
    e.setService<host::HostActivity>(host);
    receiver = &e.createObject(desktop::DesktopHost::kRewardObject).addComponent<Receiver>();
  }
  // Real time passes with the frames.
  void play(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      e.step(0.1f);
      host->update();
    }
  }
  // Declared before host because the host is built from it.
  engine::Engine e;
  std::shared_ptr<desktop::DesktopHost> host;
  Receiver* receiver = nullptr;
};

TEST_F(DesktopHostTest, AnswersAsABuildForNoChannel) {
  EXPECT_EQ(host->callString("getChannel", host::sig::kString), std::string("none"));
  EXPECT_TRUE(host->callBool("getReward", host::sig::kBool));
  EXPECT_EQ(host->callInt("getAge", host::sig::kInt), 18);
  // The answers can be changed while the host is in use; the next call gives the new one.
  host->answers().channel = std::string("overseas");
  EXPECT_EQ(host->callString("getChannel", host::sig::kString), std::string("overseas"));
}

TEST_F(DesktopHostTest, AVideoRewardsOnceItHasRunItsTime) {
  host->callVoid("openVideo", host::sig::kVoid);
  EXPECT_TRUE(host->videoShowing());
  // Stops a second short of the full length; the 1.5 s below then pass the end by half a second, a
  // margin wider than one 0.1 s frame.
  play(desktop::DesktopHost::kVideoSeconds - 1);
  EXPECT_TRUE(host->videoShowing());
  EXPECT_EQ(receiver->rewards, 0);
  play(1.5);
  EXPECT_FALSE(host->videoShowing());
  EXPECT_EQ(receiver->rewards, 1);
}

TEST_F(DesktopHostTest, AVideoClosedEarlyGivesNothing) {
  host->callVoid("openVideo", host::sig::kVoid);
  play(2);
  host->closeVideo();
  // Runs past the full length after the close, so a reward that was merely late would be counted
  // too.
  play(desktop::DesktopHost::kVideoSeconds + 1);
  EXPECT_EQ(receiver->rewards, 0);
}

TEST_F(DesktopHostTest, ExitEndsTheRunAndTipsShowForAWhile) {
  EXPECT_FALSE(host->exited());
  host->callVoidString("showTip", host::sig::kVoidString, std::string("hello"));
  EXPECT_EQ(host->tip(), "hello");
  play(desktop::DesktopHost::kTipSeconds + 0.5);
  EXPECT_EQ(host->tip(), "");
  host->callVoid("exit", host::sig::kVoid);
  EXPECT_TRUE(host->exited());
}

// Off the device the level select's unlock-next video is shown, and grants only at its end;
// then the window says what it gave. Closed early, it gives nothing.
TEST(DesktopVideo, TheLevelSelectsVideoShowsThenSaysWhatItGave) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed");
    auto session = desktop::testSession("levelselect", 3);
    engine::Engine& e = session->engine();
    desktop::DesktopHost& host = session->host();
    engine::Object* button = e.findByPath("Canvas/LevelSelect/UnlockNext");
    ASSERT_NE(button, nullptr);
    button->getComponent<engine::Button>()->click();
    EXPECT_TRUE(host.videoShowing());
    EXPECT_EQ(e.prefs().getInt("level2", 0), 0) << "unlocked before the video ran";
    if (!watched) host.closeVideo();
    for (int i = 0; i < 60 * (desktop::DesktopHost::kVideoSeconds + 1); ++i) {
      e.step(1.0f / 60);
      host.update();
    }
    EXPECT_EQ(e.prefs().getInt("level2", 0), watched ? 2 : 0);
    EXPECT_EQ(host.gave(true), watched ? "Reward: level 2 unlocked" : "");
    if (watched) {
      EXPECT_EQ(host.gave(false), "奖励：第2关已解锁");
    }
  }
}

// Finishing a level by video clears it, and the cleared panel writes the next level's key as it
// shows: the band names the finish, not that key (level 10's names itself).
TEST(DesktopVideo, FinishingALevelByVideoSaysItIsComplete) {
  for (const char* scene : {"level3", "level10"}) {
    SCOPED_TRACE(scene);
    auto session = desktop::testSession(scene, 3);
    engine::Engine& e = session->engine();
    desktop::DesktopHost& host = session->host();
    if (engine::Object* brief = e.findByPath("Canvas/Brief")) brief->setActive(false);
    e.findComponent<game::controller>()->pause();
    engine::Object* finish = e.findByPath("Canvas/PausePanel/FinishReward");
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(finish->getComponent<engine::Button>()->click());
    ASSERT_TRUE(host.videoShowing());
    for (int i = 0; i < 60 * (desktop::DesktopHost::kVideoSeconds + 1); ++i) {
      e.step(1.0f / 60);
      host.update();
    }
    const engine::Object* cleared = e.findByPath("Canvas/LevelCleared");
    ASSERT_TRUE(cleared && cleared->activeInHierarchy());
    EXPECT_EQ(host.gave(true), "Reward: level complete");
    EXPECT_EQ(host.gave(false), "奖励：本关已完成");
  }
}

}  // namespace
