// Lock images of the level-select screen against the unlock keys, and its unlock operations.
#include "flow/get_unclock_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"

using namespace game;

namespace {

constexpr int kLevels = 10;

// A missing key or a value of another type gives an empty string, so the comparisons below simply
// do not match and std::get cannot throw.
std::string field(const engine::TraceRecord& r, const char* key) {
  const engine::TraceValue* v = r.find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

// The component is added before its lists are filled. That works because the keys and locks are
// first looked at in the start step, so a test can still store keys or change fields until it
// calls startScreen().
class GetUnclockLevelTest : public ::testing::Test {
 protected:
  // The screen: ten lock images (all shown), buttons 2..10 (not interactable) and the component.
  void SetUp() override {
    engine::Object& canvas = e.createObject("Canvas");
    for (int k = 1; k <= kLevels; ++k)
      locks.push_back(&e.createObject("Lock" + std::to_string(k), &canvas));
    for (int k = 2; k <= kLevels; ++k) {
      engine::Button& b =
          e.createObject("Level" + std::to_string(k), &canvas).addComponent<engine::Button>();
      // Buttons begin off, so one that is on after a reward was turned on by that reward.
      b.interactable = false;
      buttons[k] = &b;
    }
    unlock = &e.createObject("LevelSelect").addComponent<GetUnclockLevel>();
    // LevelLocks counts from 0: the lock image of level k sits at index k - 1.
    for (engine::Object* lock : locks) unlock->LevelLocks.emplace_back(lock);
    for (int k = 2; k <= kLevels; ++k) unlock->buttonOf(k) = buttons[k];
  }
  // Call this before startScreen() when the keys should count for the first check; a later write
  // shows only after another CheckLevels().
  void store(const std::map<std::string, int>& keys) {
    for (const auto& [k, v] : keys) e.prefs().setInt(k, v);
  }
  void startScreen() { e.step(1.0f / 60); }
  // The levels whose lock image shows, in order.
  std::vector<int> lockedLevels() const {
    std::vector<int> out;
    for (int k = 1; k <= kLevels; ++k)
      if (locks[static_cast<std::size_t>(k - 1)]->activeSelf()) out.push_back(k);
    return out;
  }
  // Tells an absent key from a stored number, which a plain getInt with its default could not.
  std::optional<int> stored(const std::string& key) {
    if (!e.prefs().hasKey(key)) return std::nullopt;
    return e.prefs().getInt(key);
  }
  // Lists the preference writes in trace order with repeats kept, so tests can check both order
  // and count.
  std::vector<std::string> writtenKeys() {
    std::vector<std::string> out;
    for (const auto& r : e.trace().records())
      if (r.kind == "pref.write") out.push_back(field(r, "key"));
    return out;
  }
  // Counts only events in which all three fields match; other analytics records are ignored.
  std::size_t rewardEvents() {
    std::size_t n = 0;
    for (const auto& r : e.trace().records())
      if (r.kind == "analytics" && field(r, "event") == "ShowReward" &&
          field(r, "param") == "RewardGive" && field(r, "value") == "RewardComplete")
        ++n;
    return n;
  }

  engine::Engine e;
  std::vector<engine::Object*> locks;
  std::map<int, engine::Button*> buttons;
  GetUnclockLevel* unlock = nullptr;
};

// Lock 1 is hidden by the start step even with no keys stored. Locks 6 to 10 stay shown as well,
// since the check never touches them.
TEST_F(GetUnclockLevelTest, FirstRunShowsTheLocksOfTwoToFiveAndWritesNothing) {
  startScreen();
  EXPECT_EQ(lockedLevels(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // With no level unlocked the summary key is not even created, which is why a later reward has to
  // cope with its absence.
  EXPECT_EQ(stored("LevelsUnlocked"), std::nullopt);
  EXPECT_TRUE(writtenKeys().empty());
}

// One set of stored keys and the screen it must lead to; levelsUnlocked is nullopt where the key
// must remain absent.
struct CheckCase {
  const char* name;
  std::map<std::string, int> keys;
  std::vector<int> locked;  // among 1..10 after the screen starts
  std::optional<int> levelsUnlocked;
};

class CheckLevelsTest : public GetUnclockLevelTest,
                        public ::testing::WithParamInterface<CheckCase> {};

// A lock from 2 to 5 hides only if its key holds exactly its own number, and "LevelsUnlocked"
// becomes the highest such level. With level2 = 2 and level4 = 4, locks 2 and 4 go and 4 is
// written, although level 3 is still locked.
TEST_P(CheckLevelsTest, HidesExactlyTheLocksWhoseKeyHoldsTheLevelNumber) {
  store(GetParam().keys);
  startScreen();
  EXPECT_EQ(lockedLevels(), GetParam().locked);
  EXPECT_EQ(stored("LevelsUnlocked"), GetParam().levelsUnlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CheckLevelsTest,
    ::testing::Values(
        CheckCase{"TwoAndFour", {{"level2", 2}, {"level4", 4}}, {3, 5, 6, 7, 8, 9, 10}, 4},
        CheckCase{
            "LevelFourHoldingThree", {{"level4", 3}}, {2, 3, 4, 5, 6, 7, 8, 9, 10}, std::nullopt},
        CheckCase{
            "LevelThreeHoldingTwo", {{"level2", 2}, {"level3", 2}}, {3, 4, 5, 6, 7, 8, 9, 10}, 2},
        CheckCase{"HigherLevelsChangeNothingOnScreen",
                  {{"level6", 6}, {"level7", 7}, {"level10", 10}},
                  {2, 3, 4, 5, 6, 7, 8, 9, 10},
                  std::nullopt},
        CheckCase{"StaleLevelsUnlockedIsOverwritten",
                  {{"level3", 3}, {"LevelsUnlocked", 9}},
                  {2, 4, 5, 6, 7, 8, 9, 10},
                  3},
        CheckCase{"AllFour",
                  {{"level2", 2}, {"level3", 3}, {"level4", 4}, {"level5", 5}},
                  {6, 7, 8, 9, 10},
                  5}),
    [](const auto& p) { return std::string(p.param.name); });

// Every key from level2 to level10 is read into its copy, the levels without a lock included.
TEST_F(GetUnclockLevelTest, ReadsTheKeysOfEveryLevelIntoTheCopies) {
  // Ten times the level number never equals the number itself, so this checks the reading alone,
  // without unlocking a level.
  for (int k = 2; k <= kLevels; ++k) e.prefs().setInt("level" + std::to_string(k), k * 10);
  startScreen();
  for (int k = 2; k <= kLevels; ++k) {
    SCOPED_TRACE("level" + std::to_string(k));
    EXPECT_EQ(unlock->valueOf(k), k * 10);
  }
}

TEST_F(GetUnclockLevelTest, AMissingKeyKeepsTheValueLastRead) {
  // The key "level3" is absent, so the field's own 3 stands and hides lock 3 just as a stored 3
  // would.
  unlock->level3 = 3;  // as scene data or an earlier read would leave it
  unlock->level8 = 8;
  startScreen();
  EXPECT_EQ(lockedLevels(), (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(unlock->level8, 8);
  // A stored 0 is a present key, so unlike an absent one it replaces the 3 kept so far.
  e.prefs().setInt("level3", 0);
  unlock->CheckLevels();
  EXPECT_EQ(unlock->level3, 0);
}

TEST_F(GetUnclockLevelTest, ReadsTheKeysNamedInItsFields) {
  unlock->level_name3 = "stage3";
  // Both "level3" and "stage3" hold 3, so lock 3 goes either way; "level9" is the telling key. Its
  // field now names "stage9", which is absent, so level9 keeps its 0.
  store({{"level3", 3}, {"stage3", 3}, {"level9", 9}});
  unlock->level_name9 = "stage9";
  startScreen();
  EXPECT_EQ(unlock->level9, 0);
  EXPECT_EQ(lockedLevels(), (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(GetUnclockLevelTest, UnlockLevelsWritesAndRefreshesAtOnce) {
  startScreen();
  // No frame runs after this call: the write, the lock images and "LevelsUnlocked" must all be up
  // to date when it returns.
  unlock->UnlockLevels("level3", 3);
  EXPECT_EQ(stored("level3"), 3);
  EXPECT_EQ(lockedLevels(), (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(stored("LevelsUnlocked"), 3);
}

TEST_F(GetUnclockLevelTest, UnlockedAllLevelsWritesTwoToSevenInOrderAndRefreshes) {
  startScreen();
  unlock->UnlockedAllLevels();
  std::vector<std::string> written = writtenKeys();
  // The trace needs no clearing first, because a start without keys writes nothing. Only the first
  // six writes are compared, as the refresh that follows adds its own write of "LevelsUnlocked".
  ASSERT_GE(written.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + 6),
            (std::vector<std::string>{"level2", "level3", "level4", "level5", "level6", "level7"}));
  for (int k = 2; k <= 7; ++k) EXPECT_EQ(stored("level" + std::to_string(k)), k);
  EXPECT_EQ(stored("level8"), std::nullopt);
  // Levels 6 and 7 are stored, yet their locks stay and "LevelsUnlocked" stops at 5, because the
  // check covers levels 2 to 5 only.
  EXPECT_EQ(lockedLevels(), (std::vector<int>{6, 7, 8, 9, 10}));
  EXPECT_EQ(stored("LevelsUnlocked"), 5);
}

// One stored state and what a single RewardComplete() must make of it; events is the number of
// reward events logged, which can be 1 even when nothing is unlocked.
struct RewardCase {
  const char* name;
  std::map<std::string, int> keys;
  std::optional<int> levelsUnlockedAfter;
  int interactableButton;              // 0: none
  std::map<std::string, int> written;  // unlock keys expected afterwards
  std::size_t events;
};

class RewardCompleteTest : public GetUnclockLevelTest,
                           public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardCompleteTest, UnlocksTheLevelAfterLevelsUnlocked) {
  const RewardCase& c = GetParam();
  store(c.keys);
  startScreen();
  // Drops what the set-up and the start step left in the trace, so that the events counted below
  // come from the reward alone.
  e.trace().clear();
  // Read after the start step, since the check there may write the key: with levels 2 to 5 stored
  // it goes from absent to 5.
  std::optional<int> before = stored("LevelsUnlocked");
  unlock->RewardComplete();

  // The field keeps the value read before the unlock, with 1 standing in for an absent key. In the
  // AbsentReadsOne case it is 1 while the stored key is already 2.
  EXPECT_EQ(unlock->LevelsUnlocked, before.value_or(1));
  EXPECT_EQ(stored("LevelsUnlocked"), c.levelsUnlockedAfter);
  // At most one button may come on, the one of the level just unlocked; 0 matches no k, so then
  // all must stay off.
  for (int k = 2; k <= kLevels; ++k)
    EXPECT_EQ(buttons[k]->interactable, k == c.interactableButton) << "button " << k;
  for (const auto& [key, value] : c.written) EXPECT_EQ(stored(key), value) << key;
  EXPECT_EQ(rewardEvents(), c.events);
}

// From 1 to 6 the reward stores the next level: 6 writes level7 = 7 and "LevelsUnlocked" = 7,
// which the refresh leaves alone because no key from level2 to level5 is set. Zero and negative
// values log the event but unlock nothing, and from 7 up there is not even an event.
INSTANTIATE_TEST_SUITE_P(
    LevelsUnlocked, RewardCompleteTest,
    ::testing::Values(RewardCase{"AbsentReadsOne", {}, 2, 2, {{"level2", 2}}, 1},
                      RewardCase{"Zero", {{"LevelsUnlocked", 0}}, 0, 0, {}, 1},
                      RewardCase{"Negative", {{"LevelsUnlocked", -4}}, -4, 0, {}, 1},
                      // CheckLevels runs after the write and puts "LevelsUnlocked" back to 5.
                      RewardCase{"FiveWithFiveUnlocked",
                                 {{"level2", 2}, {"level3", 3}, {"level4", 4}, {"level5", 5}},
                                 5,
                                 6,
                                 {{"level6", 6}},
                                 1},
                      RewardCase{"Six", {{"LevelsUnlocked", 6}}, 7, 7, {{"level7", 7}}, 1},
                      RewardCase{"Seven", {{"LevelsUnlocked", 7}}, 7, 0, {}, 0},
                      RewardCase{"Nine", {{"LevelsUnlocked", 9}}, 9, 0, {}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GetUnclockLevelTest, RewardCompleteAtSevenOrMoreWritesNothingAtAll) {
  store({{"LevelsUnlocked", 7}});
  startScreen();
  e.trace().clear();
  unlock->RewardComplete();
  EXPECT_TRUE(writtenKeys().empty());
  EXPECT_EQ(e.trace().count("analytics"), 0u);
}

// The first reward reads 5 and writes level6 = 6, but the refresh puts "LevelsUnlocked" back to 5.
// The second reward therefore reads 5 again and repeats the same unlock, with a second event.
TEST_F(GetUnclockLevelTest, ASecondRewardAtFiveUnlocksSixAgain) {
  store({{"level2", 2}, {"level3", 3}, {"level4", 4}, {"level5", 5}});
  startScreen();
  e.trace().clear();
  unlock->RewardComplete();
  unlock->RewardComplete();
  std::vector<std::string> written = writtenKeys();
  EXPECT_EQ(std::count(written.begin(), written.end(), "level6"), 2);
  EXPECT_EQ(stored("LevelsUnlocked"), 5);
  EXPECT_EQ(rewardEvents(), 2u);
}

TEST_F(GetUnclockLevelTest, InstanceIsTheComponentThatWokeLastUntilItGoes) {
  // No frame has run yet, so the component registers itself as soon as it is added and not in its
  // start step.
  EXPECT_EQ(GetUnclockLevel::Instance(e).get(), unlock);
  GetUnclockLevel& newer = e.createObject("Other").addComponent<GetUnclockLevel>();
  EXPECT_EQ(GetUnclockLevel::Instance(e).get(), &newer);
  e.destroy(&newer.object());
  // The destroyed object is gone after this frame. Instance then gives null and does not fall back
  // to the older component, which is still alive.
  startScreen();
  EXPECT_EQ(GetUnclockLevel::Instance(e).get(), nullptr);
}

}  // namespace
