// FPSPlayer's rewarded-video boosts, in the bridge's test mode (granted inside the press) and
// on Android with a host that reports the video later, and the "box" and "cuts" volumes.
#include <gtest/gtest.h>

#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/text.h"
#include "use_level_fixture.h"

using namespace game;

namespace {

using engine::Object;
using player_test::UseLevel;

// Exercises the video boosts and the trigger volumes on the loaded level, reading results from the
// player's fields, the canvas objects, the log and the trace. In test mode a press applies its
// reward before click returns. After onAndroidWithManualVideos a request only reaches the host,
// and the reward waits for hostReports, which grants the video and runs the frame that delivers
// the message. Counts of logs and reports run from the start of the level, so some tests subtract
// a value taken beforehand.
class Rewards : public UseLevel {
 protected:
  // Looked up through the static Instance rather than the player's current weapon, because the
  // damage reward applies to that one.
  kit::WeaponBehavior& rewardedWeapon() { return *kit::WeaponBehavior::Instance(*e); }
  Object& damageButton() { return *find("Canvas/OnScreen/DamageReward"); }
  // Grants the pending video as the host does: "RewardSuccess" arrives in the next frame.
  void hostReports() {
    host->grantVideo();
    step();
  }
  void walkTo(engine::Vec3 to) {
    auto* body = player().getComponent<engine::CharacterBody>();
    // move takes a displacement, not a destination, hence the subtraction. The two frames after it
    // let the volume contacts reach the player.
    body->move(to - player().transform().position());
    step(2);
  }
  std::size_t reportsOf7() { return logCount("changeState7"); }
};

TEST_F(Rewards, HealthRewardInTestModeHealsInsideThePress) {
  player().hitPoints = 30;
  // The frame loop decides whether the button shows, so lowered hit points need one frame before
  // the press is possible.
  step();
  ASSERT_TRUE(find("Canvas/OnScreen/HealthReward")->activeSelf());
  ASSERT_TRUE(on<engine::Button>("Canvas/OnScreen/HealthReward").click());
  EXPECT_EQ(player().hitPoints, 200) << "the maximum";
  EXPECT_EQ(logCount("恢复健康值"), 1u);
  // The heal changed the field inside the click; the number on screen and the button follow in the
  // next frame.
  step();
  EXPECT_EQ(on<engine::Text>("Canvas/OnScreen/Healthy").text, "200");
  EXPECT_FALSE(find("Canvas/OnScreen/HealthReward")->activeSelf());
}

TEST_F(Rewards, HealthRewardWaitsForTheHostsReport) {
  onAndroidWithManualVideos();
  player().hitPoints = 30;
  player().GetHealthReward();
  EXPECT_EQ(hostCalls("openVideo"), 1u);
  step(30);
  EXPECT_EQ(player().hitPoints, 30) << "nothing until the video counts as watched";
  hostReports();
  EXPECT_EQ(player().hitPoints, 200);
}

// The weapon that woke last is the knife (50); the case sets it to 25 first.
TEST_F(Rewards, DamageRewardDoublesTheLastWokenWeaponInTestMode) {
  ASSERT_EQ(&rewardedWeapon(), player().weaponInventoryComponent->weaponAt(1)) << "knife";
  rewardedWeapon().damage = 25;
  ASSERT_TRUE(on<engine::Button>("Canvas/OnScreen/DamageReward").click());
  EXPECT_EQ(rewardedWeapon().damage, 50);
  EXPECT_FALSE(damageButton().activeSelf());
  EXPECT_EQ(logCount("伤害提升"), 1u);
  EXPECT_EQ(hostCalls("showTip"), 0u) << "test mode keeps the tip from the host";
  // 2.9 s and then 0.2 s more bracket the 3 s wait: still hidden before it, back at 3.1 s.
  seconds(2.9f);
  EXPECT_FALSE(damageButton().activeSelf());
  seconds(0.2f);
  ASSERT_TRUE(damageButton().activeSelf()) << "offered again 3 s later";
  ASSERT_TRUE(on<engine::Button>("Canvas/OnScreen/DamageReward").click());
  // The second reward doubles the already doubled value, 25 to 50 to 100, and does not start again
  // from the base damage.
  EXPECT_EQ(rewardedWeapon().damage, 100);
}

TEST_F(Rewards, DamageRewardFromAHostThatReportsLater) {
  onAndroidWithManualVideos();
  rewardedWeapon().damage = 25;
  player().GetDamageReward();
  step(10);
  EXPECT_EQ(rewardedWeapon().damage, 25);
  EXPECT_TRUE(damageButton().activeSelf());
  hostReports();
  EXPECT_EQ(rewardedWeapon().damage, 50);
  EXPECT_FALSE(damageButton().activeSelf());
  ASSERT_EQ(hostCalls("showTip"), 1u);
  // The tip must be the last call the host received, so nothing may be sent to it after the
  // reward's message.
  EXPECT_EQ(std::get<host::JavaString>(host->calls().back().arg), "武器伤害已提升");
  seconds(3.1f);
  player().GetDamageReward();
  hostReports();
  EXPECT_EQ(rewardedWeapon().damage, 100);
  EXPECT_EQ(hostCalls("showTip"), 2u) << "the tip goes to the host each time";
}

TEST_F(Rewards, DamageRewardWaitsWhileFrozen) {
  player().GetDamageReward();
  e->setTimeScale(0);
  // Five seconds would be well past the 3 s wait if it ran in real time. Only the 3.1 s after the
  // scale returns to 1 count.
  seconds(5);
  EXPECT_FALSE(damageButton().activeSelf()) << "the timed call counts game time";
  e->setTimeScale(1);
  seconds(3.1f);
  EXPECT_TRUE(damageButton().activeSelf());
}

TEST_F(Rewards, MissionRewardShowsTheClearedPanelWithoutAdvertOrFreeze) {
  // Taken first so that state reports from before the press do not count towards the one expected.
  const std::size_t before = reportsOf7();
  ASSERT_TRUE(on<engine::Button>("Canvas/OnScreen/MissionReward").click());
  EXPECT_TRUE(find("Canvas/LevelCleared")->activeSelf());
  EXPECT_FALSE(find("Canvas/OnScreen")->activeSelf());
  EXPECT_EQ(reportsOf7() - before, 1u);
  EXPECT_EQ(logCount("立即完成关卡"), 1u);
  // Long enough for an advert to have come: in the death below, one has been shown and the game
  // frozen within 1.1 s.
  seconds(2);
  EXPECT_EQ(interstitials(), 0u);
  EXPECT_EQ(e->timeScale(), 1);
  EXPECT_FALSE(player().addshow);
  // Killed behind the panel: the failed panel too, and the advert routine after all.
  player().ApplyDamage(500);
  seconds(1.1f);
  EXPECT_TRUE(find("Canvas/LevelFailed")->activeSelf());
  EXPECT_TRUE(find("Canvas/LevelCleared")->activeSelf());
  EXPECT_EQ(interstitials(), 1u);
  EXPECT_EQ(e->timeScale(), 0);
}

TEST_F(Rewards, MissionRewardFromAHostThatReportsLater) {
  onAndroidWithManualVideos();
  player().GetMissionReward();
  step(5);
  EXPECT_FALSE(find("Canvas/LevelCleared")->activeSelf());
  hostReports();
  EXPECT_TRUE(find("Canvas/LevelCleared")->activeSelf());
  // The state report has to be the host's last call, after the video request that led to it.
  EXPECT_EQ(host->calls().back().method, "changeState");
  EXPECT_EQ(std::get<int>(host->calls().back().arg), 7);
}

TEST_F(Rewards, BoxVolumeWinsWithOneAdvert) {
  const std::size_t before = reportsOf7();
  walkTo({0, 0.9f, -8});
  EXPECT_TRUE(find("Canvas/LevelCleared")->activeSelf());
  EXPECT_FALSE(find("Canvas/OnScreen")->activeSelf());
  EXPECT_EQ(reportsOf7() - before, 1u);
  // Leaving the volume and coming back makes a second contact, which is what repeats the report.
  // The advert count below must still stay at one.
  walkTo({0, 0.9f, -3});
  walkTo({0, 0.9f, -8});
  EXPECT_EQ(reportsOf7() - before, 2u) << "each contact repeats the panel, the log and the report";
  EXPECT_EQ(logCount("游戏结束"), 2u);
  seconds(1);
  EXPECT_EQ(interstitials(), 1u);
  for (const auto& r : e->trace().records()) {
    if (r.kind == "ad.interstitial") {
      EXPECT_EQ(*r.find("placement"), engine::TraceValue{std::int64_t{4}});
    }
  }
  EXPECT_EQ(e->timeScale(), 0);
}

TEST_F(Rewards, CutsVolumeLoadsTheClosingSceneWhateverTheState) {
  player().hitPoints = -5;  // dead, the failed panel up, the advert not yet due
  // One frame is enough to raise the failed panel. The walk that follows takes two more, so the
  // volume is reached before the advert freezes the game.
  step();
  ASSERT_TRUE(find("Canvas/LevelFailed")->activeSelf());
  walkTo({-8, 0.9f, -8});
  EXPECT_EQ(e->activeSceneName(), "endscene");
}

TEST_F(Rewards, OtherVolumesDoNothing) {
  Object& v = e->createObject("Volume");
  // Kept inactive until the tag, place and trigger size are set, so the volume never takes part
  // half configured.
  v.setActive(false);
  // Differs from the winning tag "box" only in its capital letter, so the test also shows that the
  // comparison respects case.
  v.setTag("Box");
  v.transform().setPosition({0, 1, 4});
  auto& box = v.addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.size = {2, 2, 2};
  v.setActive(true);
  // Switched off so that the pack has no part in what happens on the walk.
  find("HealthPack")->setActive(false);
  walkTo({0, 0.9f, 4});
  EXPECT_FALSE(find("Canvas/LevelCleared")->activeSelf());
  EXPECT_EQ(e->activeSceneName(), "uselevel");
}

}  // namespace
