// Level entry from the level-select screen: open levels, locked levels with and without
// rewarded videos, the unlock video, and the skip and next rewards inside a level.
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"

using namespace game;

namespace {

using flow_test::FlowFixture;
using Op = void (controller::*)();

constexpr Op kLevelOps[] = {&controller::level1, &controller::level2, &controller::level3,
                            &controller::level4, &controller::level5, &controller::level6,
                            &controller::level7, &controller::level8, &controller::level9,
                            &controller::level10};

Op levelOp(int n) {
  // Levels count from 1 and the table from 0, so levelOp(1) reads kLevelOps[0]. There is no range
  // check: n has to lie between 1 and 10.
  return kLevelOps[n - 1];
}

class ControllerLevelsTest : public FlowFixture {
 protected:
  // The controller is fetched at each tap instead of being kept, because a scene load replaces it.
  void tap(int level) { (ctl().*levelOp(level))(); }
};

// ---- first run: no key stored ----

TEST_F(ControllerLevelsTest, LevelOneOpensTheHintPanelAndLoadsHeldBack) {
  boot(true);
  tap(1);
  EXPECT_EQ(hostArgs("changeState"), (std::vector<std::string>{"4"}));
  EXPECT_TRUE(object("Canvas/Hint").activeSelf());
  // The panel and the host call above are there as soon as the tap returns; the load itself needs
  // time to run. After two seconds it is still held back, so the active scene has not changed
  // while the continue button has come up.
  seconds(2);
  ASSERT_TRUE(ctl().async);
  EXPECT_EQ(ctl().async->sceneName(), "level1");
  EXPECT_FALSE(ctl().async->allowSceneActivation);
  EXPECT_EQ(e.activeSceneName(), "levelselect");
  EXPECT_TRUE(object("Canvas/Hint/Continue").activeSelf());
}

// One tap on a locked level. A stored value different from the level's own number leaves it
// locked, whether lower (level4 holding 3) or higher (level5 holding 6); level4 opens with a 4.
struct LockedCase {
  const char* name;
  bool videos;
  int level;
  int storedValue;  // -1: no key
};

class LockedLevelTest : public ControllerLevelsTest,
                        public ::testing::WithParamInterface<LockedCase> {};

// A locked level never opens its hint panel: it offers a video, or the tip when there are none.
TEST_P(LockedLevelTest, OffersAVideoOrTheTip) {
  const LockedCase& c = GetParam();
  const std::string key = "level" + std::to_string(c.level);
  // The key has to be in place before boot(), because the screen sets its locks when it starts and
  // does not follow later writes by itself.
  if (c.storedValue >= 0) e.prefs().setInt(key, c.storedValue);
  boot(c.videos);
  tap(c.level);
  frames(2);

  EXPECT_FALSE(object("Canvas/Hint").activeSelf());
  EXPECT_TRUE(hostArgs("changeState").empty());
  // The two outcomes exclude each other: with videos there is one openVideo call and no tip,
  // without them one tip and no openVideo call.
  EXPECT_EQ(hostArgs("openVideo").size(), c.videos ? 1u : 0u);
  EXPECT_EQ(hostArgs("showTip"),
            c.videos ? std::vector<std::string>{} : std::vector<std::string>{"该关卡还未解锁"});
  EXPECT_TRUE(lockShown(c.level));
  // The tap must not write the key. For the cases without one this compares with -1, which
  // stored() gives for an absent key.
  EXPECT_EQ(stored(key), c.storedValue);
  EXPECT_EQ(e.activeSceneName(), "levelselect");
}

INSTANTIATE_TEST_SUITE_P(Levels, LockedLevelTest,
                         ::testing::Values(LockedCase{"TwoNoKeyVideos", true, 2, -1},
                                           LockedCase{"TwoNoKeyTip", false, 2, -1},
                                           LockedCase{"ThreeNoKeyVideos", true, 3, -1},
                                           LockedCase{"FiveNoKeyTip", false, 5, -1},
                                           LockedCase{"FourHoldingThreeTip", false, 4, 3},
                                           LockedCase{"FourHoldingThreeVideos", true, 4, 3},
                                           LockedCase{"FiveHoldingSixTip", false, 5, 6}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ControllerLevelsTest, AnUnlockedGatedLevelOpensItsHintPanel) {
  // The same level stays locked with a 3 under this key, so it is the matching number that opens
  // it, not the presence of the key.
  e.prefs().setInt("level4", 4);
  boot(false);
  EXPECT_FALSE(lockShown(4));
  tap(4);
  EXPECT_EQ(hostArgs("changeState"), (std::vector<std::string>{"4"}));
  EXPECT_TRUE(object("Canvas/Hint").activeSelf());
  seconds(1);
  EXPECT_EQ(ctl().async->sceneName(), "level4");
}

// levelSelectStaysUp records a difference between the levels: 6 to 9 hide the level-select panel
// when tapped, while 10 leaves it active under the loading panel.
struct AtOnceCase {
  int level;
  bool levelSelectStaysUp;
};

class AtOnceTest : public ControllerLevelsTest, public ::testing::WithParamInterface<AtOnceCase> {};

// Levels 6 to 10 read no key: they load at once behind the loading panel.
TEST_P(AtOnceTest, LoadsBehindTheLoadingPanel) {
  const int level = GetParam().level;
  boot(false);
  tap(level);
  // These checks come before any frame is stepped, so the panels and bartrue must be set within
  // the call itself and not by the loading routine.
  EXPECT_TRUE(object("Canvas/Loading").activeSelf());
  EXPECT_TRUE(ctl().bartrue);
  EXPECT_EQ(object("Canvas/LevelSelect").activeSelf(), GetParam().levelSelectStaysUp);
  EXPECT_TRUE(hostArgs("changeState").empty());
  seconds(2);
  EXPECT_EQ(e.activeSceneName(), "level" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(Levels, AtOnceTest,
                         ::testing::Values(AtOnceCase{6, false}, AtOnceCase{7, false},
                                           AtOnceCase{8, false}, AtOnceCase{9, false},
                                           AtOnceCase{10, true}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// ---- the unlock video ----

TEST_F(ControllerLevelsTest, AnUnlockVideoRemovesTheLockAndASecondTapEnters) {
  boot(true);
  tap(3);
  frames(3);
  EXPECT_TRUE(lockShown(3)) << "nothing happens until the host reports the video";
  EXPECT_FALSE(e.prefs().hasKey("level3"));

  host->grantVideo();
  frames(1);
  EXPECT_TRUE(logged("解锁新关卡"));
  // The value written is the level's own number, which is what a later tap looks for; a plain 1
  // would leave level 3 locked.
  EXPECT_EQ(stored("level3"), 3);
  EXPECT_FALSE(lockShown(3));
  EXPECT_EQ(stored("LevelsUnlocked"), 3);
  EXPECT_FALSE(object("Canvas/Hint").activeSelf());
  EXPECT_TRUE(hostArgs("changeState").empty());

  // Sixty more frames show that the grant does not enter the level by itself; it takes the second
  // tap below.
  frames(60);
  EXPECT_EQ(e.activeSceneName(), "levelselect");
  tap(3);
  EXPECT_EQ(hostArgs("changeState"), (std::vector<std::string>{"4"}));
  EXPECT_TRUE(object("Canvas/Hint").activeSelf());
}

TEST_F(ControllerLevelsTest, ANewerVideoRequestReplacesTheEarlierOne) {
  boot(true);
  tap(2);
  tap(5);
  // One grant answers two requests. Had the first survived, level2 would be written as well or
  // instead; the lock list lacks 5 and nothing else.
  host->grantVideo();
  frames(1);
  EXPECT_FALSE(e.prefs().hasKey("level2"));
  EXPECT_EQ(stored("level5"), 5);
  EXPECT_EQ(shownLocks(), (std::vector<int>{2, 3, 4, 6, 7, 8, 9, 10}));
}

// The host may report the video after the player has gone back to the main menu: the key is
// still written; only the lock refresh, which needs the screen, is skipped.
TEST_F(ControllerLevelsTest, AnUnlockVideoGrantedAfterLeavingTheScreenStillWritesTheKey) {
  boot(true);
  tap(4);
  e.loadScene("start");
  // A requested load takes place at the end of a frame, so a second frame is needed for the new
  // scene's objects to start.
  frames(2);
  ASSERT_EQ(e.activeSceneName(), "start");
  ASSERT_FALSE(GetUnclockLevel::Instance(e));
  host->grantVideo();
  frames(1);
  EXPECT_TRUE(logged("解锁新关卡"));
  EXPECT_EQ(stored("level4"), 4);

  e.loadScene("levelselect");
  frames(2);
  EXPECT_FALSE(lockShown(4));
}

// The cached callbacks hold no controller: a video granted after the level-select screen was
// opened again unlocks on the new screen. A later tap reuses the kept callback rather than
// making a new one: a marker wrapped around the kept one still runs after the tap.
TEST_F(ControllerLevelsTest, UnlockCallbacksAreKeptAndReachTheCurrentScreen) {
  boot(true);
  tap(2);
  // Slot 0 belongs to level 2, the first level that can be locked, and is filled by the tap.
  ASSERT_TRUE(controller::levelUnlockCallbacks(e)[0]);

  e.loadScene("levelselect");
  frames(2);
  host->grantVideo();
  frames(1);
  EXPECT_EQ(stored("level2"), 2);
  EXPECT_FALSE(lockShown(2));

  // Without its key, level 2 is locked again once the screen has been reloaded. Otherwise the tap
  // below would enter the level and never ask for a video.
  e.prefs().deleteKey("level2");
  e.loadScene("levelselect");
  frames(2);
  EXPECT_TRUE(lockShown(2));
  // This is a copy, not a reference: the marker is put into the same slot, and through a reference
  // it would call itself without end.
  const std::function<void()> kept = controller::levelUnlockCallbacks(e)[0];
  int markerRuns = 0;
  controller::levelUnlockCallbacks(e)[0] = [&markerRuns, kept] {
    ++markerRuns;
    kept();
  };
  tap(2);
  host->grantVideo();
  frames(1);
  controller::levelUnlockCallbacks(e)[0] = kept;  // the marker refers to this test's locals
  EXPECT_EQ(markerRuns, 1) << "the tap made a new callback in place of the kept one";
  EXPECT_FALSE(lockShown(2));
}

// ---- rewards inside a level ----

struct SkipCase {
  // The level scene that is active, and the key its skip reward should write. When key is nullptr,
  // value is not looked at.
  const char* scene;
  const char* key;  // nullptr: nothing written
  int value;
};

class SkipRewardTest : public ControllerLevelsTest,
                       public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRewardTest, UnlocksTheNextOfTheFirstFiveAndReturnsToLevelSelect) {
  const SkipCase& c = GetParam();
  boot(true, c.scene);
  e.setTimeScale(0);
  // Clearing the trace after boot keeps preference writes made during the start out of the count
  // below.
  e.trace().clear();
  ctl().GetSkipReward();
  frames(2);
  EXPECT_EQ(e.activeSceneName(), c.scene) << "not before the host reports the video";

  host->grantVideo();
  frames(1);
  EXPECT_TRUE(logged("跳过本关卡"));
  std::size_t unlockWrites = 0;
  for (const auto& r : e.trace().records()) {
    if (r.kind != "pref.write") continue;
    const std::string& key = std::get<std::string>(*r.find("key"));
    // rfind with position 0 is a prefix test. It is case-sensitive, so a write to "LevelsUnlocked"
    // is not counted, while "level3" is.
    if (key.rfind("level", 0) == 0) ++unlockWrites;
  }
  if (c.key) {
    EXPECT_EQ(stored(c.key), c.value);
    EXPECT_EQ(unlockWrites, 1u);
  } else {
    EXPECT_EQ(unlockWrites, 0u);
  }
  EXPECT_EQ(e.activeSceneName(), "levelselect");
  EXPECT_EQ(e.timeScale(), 1.0f);
}

// The five scenes level1 to level5 each write the key of the following level. From level6 on the
// reward still leads to level select but writes no key; level6 and level10 stand for that range.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SkipRewardTest,
    ::testing::Values(SkipCase{"level1", "level2", 2}, SkipCase{"level2", "level3", 3},
                      SkipCase{"level3", "level4", 4}, SkipCase{"level4", "level5", 5},
                      SkipCase{"level5", "level6", 6}, SkipCase{"level6", nullptr, 0},
                      SkipCase{"level10", nullptr, 0}),
    [](const auto& p) { return std::string(p.param.scene); });

TEST_F(ControllerLevelsTest, TheNextRewardReturnsToLevelSelectAndUnlocksNothing) {
  boot(true, "level2");
  ctl().GetNextReward();
  host->grantVideo();
  frames(1);
  EXPECT_TRUE(logged("下一关_激励"));
  EXPECT_FALSE(e.prefs().hasKey("level3"));
  EXPECT_EQ(e.activeSceneName(), "levelselect");
}

// The controller that asked may be gone when the host reports (the level was restarted, or
// left): the reward still logs, unlocks after the level it was asked in (not the one running
// when it is granted) and goes on to level select.
struct LateExitCase {
  // sceneWhenGranted is loaded between the request and the grant. The reward goes by that scene
  // and not by the one it was asked in, so asking in level2 and granting in start writes nothing.
  const char* name;
  bool skip;
  const char* sceneWhenGranted;
  const char* key;  // nullptr: nothing written
};

class LateExitVideoTest : public ControllerLevelsTest,
                          public ::testing::WithParamInterface<LateExitCase> {};

TEST_P(LateExitVideoTest, StillLogsUnlocksAndGoesOn) {
  const LateExitCase& c = GetParam();
  boot(true, "level2");
  controller* asking = &ctl();
  if (c.skip)
    asking->GetSkipReward();
  else
    asking->GetNextReward();
  e.loadScene(c.sceneWhenGranted);
  frames(2);
  ASSERT_NE(&ctl(), asking);
  e.setTimeScale(0);
  host->grantVideo();
  frames(2);
  EXPECT_TRUE(logged(c.skip ? "跳过本关卡" : "下一关_激励"));
  if (c.key)
    EXPECT_EQ(stored(c.key), 3);
  else
    EXPECT_FALSE(e.prefs().hasKey("level3"));
  EXPECT_FALSE(e.prefs().hasKey("level5")) << "nothing unlocked after the level running now";
  EXPECT_EQ(e.activeSceneName(), "levelselect");
  EXPECT_EQ(e.timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, LateExitVideoTest,
    ::testing::Values(LateExitCase{"SkipAfterRestart", true, "level2", "level3"},
                      LateExitCase{"SkipAfterGoingHome", true, "start", "level3"},
                      LateExitCase{"SkipAfterGoingToAnotherLevel", true, "level4", "level3"},
                      LateExitCase{"NextAfterRestart", false, "level2", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ControllerLevelsTest, AnUngrantedVideoLeavesTheLevelAsItIs) {
  boot(true, "level5");
  ctl().GetSkipReward();
  // Waiting shows that the request alone has no delayed effect: without a grant there is neither a
  // scene change nor a key.
  seconds(2);
  EXPECT_EQ(e.activeSceneName(), "level5");
  EXPECT_FALSE(e.prefs().hasKey("level6"));
}

// ---- unlocking everything ----

TEST_F(ControllerLevelsTest,
       UnlockedAllLevelsOnTheControllerLeavesTheLocksUntilTheScreenStartsAgain) {
  boot(false);
  ctl().UnlockedAllLevels();
  // The keys stop at level7, and each holds its own level number.
  for (int n = 2; n <= 7; ++n) EXPECT_EQ(stored("level" + std::to_string(n)), n);
  EXPECT_FALSE(e.prefs().hasKey("level8"));
  frames(2);
  EXPECT_EQ(shownLocks(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));

  e.loadScene("levelselect");
  frames(2);
  // Levels 2 to 5 lose their locks. Those of 6 and 7 stay although their keys were just written,
  // so the lock display does not follow these two keys.
  EXPECT_EQ(shownLocks(), (std::vector<int>{6, 7, 8, 9, 10}));
}

TEST_F(ControllerLevelsTest, UnlockedAllLevelsOnTheScreenRefreshesAtOnce) {
  boot(false);
  // Unlike the controller's method of the same name, this one updates the locks within the call,
  // so no frame or reload is needed before the check.
  GetUnclockLevel::Instance(e)->UnlockedAllLevels();
  EXPECT_EQ(shownLocks(), (std::vector<int>{6, 7, 8, 9, 10}));
}

}  // namespace
