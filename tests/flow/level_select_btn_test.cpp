// The numbered level buttons of the second level-select scheme: one "UnlockLevel" key, locks
// that follow it at every physics step, and the click rules with their tips.
#include "flow/level_select_btn.h"

#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/text.h"

using namespace game;

namespace {

constexpr int kButtons = 5;

// Builds on the flow fixture for its scripted host and persistent objects, and adds a scene with a
// row of five buttons that share the one "UnlockLevel" key.
class LevelSelectBtnTest : public flow_test::FlowFixture {
 protected:
  LevelSelectBtnTest() {
    // A row of buttons "Btn1" … "Btn5", each with its "Lock" (shown) and "Num" children.
    e.addScene("buttons", [](engine::Engine& en) {
      engine::Object& row = en.createObject("Row");
      for (int k = 1; k <= kButtons; ++k) {
        engine::Object& b = en.createObject("Btn" + std::to_string(k), &row);
        b.addComponent<engine::Button>();
        // The component is added before its "Lock" and "Num" children exist and its references are
        // left unset, so it has to find them by name later than this call.
        b.addComponent<LevelSelectBtn>().levelName = k;
        en.createObject("Lock", &b);
        en.createObject("Num", &b).addComponent<engine::Text>().text = "?";
      }
    });
    // Scenes with bare numbers as names, distinct from the fixture's "level1" to "level10": these
    // are the ones the buttons load.
    for (int k = 1; k <= kButtons; ++k) e.addScene(std::to_string(k), [](engine::Engine&) {});
  }

  // The keys are stored before boot() because boot() runs the first frame, in which the buttons
  // start and button 1 may rewrite "UnlockLevel".
  void bootButtons(bool videos, std::optional<int> unlockLevel = std::nullopt,
                   const char* lang = "zh") {
    if (unlockLevel) e.prefs().setInt("UnlockLevel", *unlockLevel);
    e.prefs().setString("lang", lang);
    boot(videos, "buttons");
  }
  std::string btn(int k) const { return "Row/Btn" + std::to_string(k); }
  bool lockOf(int k) const { return object(btn(k) + "/Lock").activeSelf(); }
  std::vector<int> lockedButtons() const {
    std::vector<int> out;
    for (int k = 1; k <= kButtons; ++k)
      if (lockOf(k)) out.push_back(k);
    return out;
  }
  // boot() clears the recorded host calls, so what hostArgs() returns after a click was caused by
  // the test and not by start-up.
  void click(int k) { ASSERT_TRUE(object(btn(k)).getComponent<engine::Button>()->click()); }
  // Enough frames for at least one fixed step.
  void physicsStep() { frames(2); }
};

TEST_F(LevelSelectBtnTest, ShowsItsNumberAndLocksAboveTheUnlockedLevel) {
  bootButtons(false);
  for (int k = 1; k <= kButtons; ++k)
    EXPECT_EQ(object(btn(k) + "/Num").getComponent<engine::Text>()->text, std::to_string(k));
  physicsStep();
  // No key is stored, so the unlocked level reads as 1 and every button with a higher number is
  // locked.
  EXPECT_EQ(lockedButtons(), (std::vector<int>{2, 3, 4, 5}));
}

// A value of "UnlockLevel" before the screen opens and what must be stored once button 1 has
// started.
struct FirstButtonCase {
  const char* name;
  std::optional<int> stored;
  std::optional<int> after;  // nullopt: the key stays absent
};

class FirstButtonTest : public LevelSelectBtnTest,
                        public ::testing::WithParamInterface<FirstButtonCase> {};

// Button 1 writes 1 only over a stored 0; an absent key already reads 1 and is not created.
TEST_P(FirstButtonTest, RepairsOnlyAStoredZero) {
  bootButtons(false, GetParam().stored);
  // Checked straight after boot(), before a call of physicsStep(). Button 1 hides its own lock
  // when it starts, whatever the key holds; with -2 stored, the rule of the physics step alone
  // would show it.
  EXPECT_FALSE(lockOf(1));
  if (GetParam().after)
    EXPECT_EQ(stored("UnlockLevel"), *GetParam().after);
  else
    EXPECT_FALSE(e.prefs().hasKey("UnlockLevel"));
}

INSTANTIATE_TEST_SUITE_P(Stored, FirstButtonTest,
                         ::testing::Values(FirstButtonCase{"Absent", std::nullopt, std::nullopt},
                                           FirstButtonCase{"Zero", 0, 1},
                                           FirstButtonCase{"Three", 3, 3},
                                           FirstButtonCase{"Negative", -2, -2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelSelectBtnTest, LocksFollowAnyWriterWithinOnePhysicsStep) {
  bootButtons(false);
  physicsStep();
  e.prefs().setInt("UnlockLevel", 3);
  physicsStep();
  EXPECT_EQ(lockedButtons(), (std::vector<int>{4, 5}));
  // The repair of a 0 belongs to the start of button 1. Written later, the 0 stays, and as 1 is
  // above 0 even the first button locks.
  e.prefs().setInt("UnlockLevel", 0);
  physicsStep();
  EXPECT_EQ(lockedButtons(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(LevelSelectBtnTest, LocksStandStillWhileNoPhysicsStepRuns) {
  bootButtons(false);
  physicsStep();
  // At time scale 0 frames still run but physics steps do not, so the stored 5, which would open
  // all five buttons, does not reach the locks.
  e.setTimeScale(0);
  e.prefs().setInt("UnlockLevel", 5);
  frames(10);
  EXPECT_EQ(lockedButtons(), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(LevelSelectBtnTest, AnUnlockedButtonLoadsItsBareNumberSceneAndRecordsIt) {
  bootButtons(false, 3);
  click(2);
  // The level is recorded during the click itself; the scene changes only in the next frame.
  EXPECT_EQ(stored("Current_Level"), 2);
  frames(1);
  EXPECT_EQ(e.activeSceneName(), "2");
}

// One click on a locked button and the single tip it must show.
struct TipCase {
  const char* name;
  bool videos;
  int unlockLevel;
  int button;
  const char* lang;
  const char* tip;
};

class TipTest : public LevelSelectBtnTest, public ::testing::WithParamInterface<TipCase> {};

// With videos available, a button more than one above the unlocked level asks for the previous
// level first: with level 2 unlocked, button 5 is beyond 3. Without videos each locked button
// gives the other tip, the next level included. Any language but "zh" gets the English text.
TEST_P(TipTest, ShowsTheTipOfTheLanguageAndChangesNothing) {
  const TipCase& c = GetParam();
  bootButtons(c.videos, c.unlockLevel, c.lang);
  click(c.button);
  physicsStep();
  EXPECT_EQ(hostArgs("showTip"), (std::vector<std::string>{c.tip}));
  EXPECT_TRUE(hostArgs("openVideo").empty());
  EXPECT_EQ(stored("UnlockLevel"), c.unlockLevel);
  // A refused click must not record a level either, or a later read would name one that was never
  // entered.
  EXPECT_FALSE(e.prefs().hasKey("Current_Level"));
  EXPECT_EQ(e.activeSceneName(), "buttons");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TipTest,
    ::testing::Values(TipCase{"PreviousLevelZh", true, 1, 3, "zh", "请先解锁之前的关卡"},
                      TipCase{"PreviousLevelEn", true, 1, 3, "en",
                              "Please unlock the previous level first"},
                      TipCase{"PreviousLevelOtherLanguage", true, 2, 5, "fr",
                              "Please unlock the previous level first"},
                      TipCase{"NoVideosZh", false, 1, 3, "zh", "关卡还未解锁"},
                      TipCase{"NoVideosEn", false, 1, 3, "en", "Levels have not been unlocked"},
                      TipCase{"NoVideosForTheNextLevel", false, 1, 2, "zh", "关卡还未解锁"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelSelectBtnTest, TheNextLevelOffersAVideoThatOnlyUnlocks) {
  bootButtons(true, 2);
  // Button 3 is exactly one above the stored 2, the only locked button that offers a video.
  click(3);
  EXPECT_EQ(hostArgs("openVideo").size(), 1u);
  physicsStep();
  // Opening the video alone unlocks nothing; the key changes only after the grant.
  EXPECT_EQ(stored("UnlockLevel"), 2);

  host->grantVideo();
  frames(1);
  EXPECT_TRUE(logged("解锁新关卡"));
  EXPECT_EQ(stored("UnlockLevel"), 3);
  // The key is already 3, but the lock image follows only at a physics step.
  physicsStep();
  EXPECT_FALSE(lockOf(3));
  EXPECT_EQ(e.activeSceneName(), "buttons");
  EXPECT_FALSE(e.prefs().hasKey("Current_Level"));

  // The reward did not enter the level, so it takes a second click, which now finds the button
  // unlocked.
  click(3);
  frames(1);
  EXPECT_EQ(e.activeSceneName(), "3");
}

TEST_F(LevelSelectBtnTest, SetReferencesAreKept) {
  e.addScene("explicit", [](engine::Engine& en) {
    engine::Object& b = en.createObject("Btn");
    b.addComponent<engine::Button>();
    engine::Object& lock = en.createObject("Padlock");
    engine::Text& label = en.createObject("Label").addComponent<engine::Text>();
    LevelSelectBtn& s = b.addComponent<LevelSelectBtn>();
    s.levelName = 4;
    s.lockImg = &lock;
    s.buttonNum = &label;
    // A child with the name the lookup uses, there to show that it is ignored once lockImg is set:
    // it stays visible while "Padlock" hides.
    en.createObject("Lock", &b);
  });
  boot(false, "explicit");
  physicsStep();
  EXPECT_EQ(object("Label").getComponent<engine::Text>()->text, "4");
  EXPECT_TRUE(object("Padlock").activeSelf());
  // A button is locked only while its number is above the key, so 4 against 4 is open.
  e.prefs().setInt("UnlockLevel", 4);
  physicsStep();
  EXPECT_FALSE(object("Padlock").activeSelf());
  EXPECT_TRUE(object("Btn/Lock").activeSelf());
}

}  // namespace
