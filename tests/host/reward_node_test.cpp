// The receiver of the host's reward message, and its developer reset.
#include "host/reward_node.h"

#include <gtest/gtest.h>

#include "host/reward_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

using namespace game;

using testing_reward::RewardFixture;

namespace {

class RewardNodeTest : public RewardFixture {
 protected:
  void SetUp() override {
    load();
    setMode(Constant::Mode::Android);
    // The mode is set before this step, so the starts already run as on Android.
    stepFrames(1);
  }
  RewardNode* node() const { return at("RewardNode")->getComponent<RewardNode>(); }
};

TEST_F(RewardNodeTest, TheHostsMessageArrivesBetweenFramesAndRunsTheLatestCallback) {
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  e.postMessage("RewardNode", "RewardSuccess", "ignored argument");
  // Posting only queues the message; the callback runs in the next step, not inside `postMessage`.
  EXPECT_EQ(runs, 0);
  stepFrames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(countLog("RewardSuccess"), 1u);
}

TEST_F(RewardNodeTest, TheDeleteKeyErasesProgressOnlyWhenTheDeveloperResetIsOn) {
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "reset allowed" : "reset off");
    // Written anew in each round, so that both rounds begin with both keys present.
    e.prefs().setInt("level3", 3);
    e.prefs().setString("lang", "en");
    stepFrames(1);
    node()->allowDeveloperReset = allowed;
    e.input().press(engine::Key::Delete);
    stepFrames(1);
    // Released and stepped once, so the second round's press counts as a new one and not as a key
    // still held.
    e.input().release(engine::Key::Delete);
    stepFrames(1);
    EXPECT_EQ(e.prefs().hasKey("level3"), !allowed);
    EXPECT_EQ(e.prefs().hasKey("lang"), !allowed);
  }
}

TEST_F(RewardNodeTest, TheShippedNodeKeepsTheDeveloperResetOff) {
  EXPECT_FALSE(RewardNode{}.allowDeveloperReset);
}

TEST_F(RewardNodeTest, ItOutlivesSceneLoads) {
  e.addScene("next", [](engine::Engine& en) { en.createObject("Other"); });
  // Unlike `loadSceneNow`, this change is carried out by the following step. "next" holds neither
  // a bridge nor a RewardNode, so the callback below can run only if both were carried over from
  // the menu.
  e.loadScene("next");
  stepFrames(1);
  int runs = 0;
  bridge()->openVideo([&] { ++runs; });
  host->grantVideo();
  stepFrames(1);
  EXPECT_EQ(runs, 1);
}

}  // namespace
