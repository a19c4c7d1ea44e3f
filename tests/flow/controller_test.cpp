// The scene flow controller on small scenes built in code: the start step, the loading
// routines and the bar, the hint-panel handshake, pause and the menu pages.
#include "flow/controller.h"

#include <gtest/gtest.h>

#include "host/reward_fixture.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/widgets/image.h"
#include "platform/engine/widgets/text.h"
#include "platform/settings/build_settings.h"

using namespace game;

using testing_reward::RewardFixture;

namespace {

// The loading panel with its bar and label, as the menus carry it.
void loadingPanel(engine::Engine& e, controller& c) {
  // The 0.3 fill and the "scene value" label are marks: a test that finds them unchanged knows
  // that nothing drove the bar.
  engine::Object& loading = e.createObject("Loading");
  loading.setActive(false);
  auto& bar = e.createObject("Bar", &loading).addComponent<engine::Image>();
  bar.setFillAmount(0.3f);
  auto& label = e.createObject("Percent", &loading).addComponent<engine::Text>();
  label.text = "scene value";
  c.loading = &loading;
  c.bar = &bar;
  c.loadingtexts = &label;
}

engine::Object& hidden(engine::Engine& e, const char* name) {
  engine::Object& o = e.createObject(name);
  o.setActive(false);
  return o;
}

// Three small scenes, each wired with only the panels its tests touch. The reward objects are
// built by "start" alone, so the tests begin there, through enter() or by loading it themselves.
class ControllerTest : public RewardFixture {
 protected:
  ControllerTest() {
    e.addScene("start", [](engine::Engine& en) {
      testing_reward::buildRewardObjects(en);
      auto& c = en.createObject("Controller").addComponent<controller>();
      loadingPanel(en, c);
      c.Starts = &en.createObject("Starts");
      c.setting = &hidden(en, "Setting");
    });
    e.addScene("levelselect", [](engine::Engine& en) {
      auto& c = en.createObject("Controller").addComponent<controller>();
      loadingPanel(en, c);
      c.levelselect = &en.createObject("LevelSelect");
      c.hintPanel = &hidden(en, "HintPanel");
      c.continueBtn = &hidden(en, "Continue");
    });
    e.addScene("level1", [](engine::Engine& en) {
      auto& c = en.createObject("Controller").addComponent<controller>();
      c.onscreen = &en.createObject("HUD");
      c.pausedpanal = &hidden(en, "PausePanel");
      c.okpanal = &en.createObject("OkPanel");
    });
    std::string error;
    // The page tests expect these addresses back, unchanged, in the "open_url" records.
    e.setService(std::make_shared<settings::BuildSettings>(settings::BuildSettings::parse(
        R"({"storePage": "store://game", "developerPage": "store://dev", "privacyPage": "https://p"})",
        error)));
  }

  // Starts the run at "start" and walks to `scene` (its starts have run).
  void enter(const char* scene, Constant::Mode m = Constant::Mode::OffAndroid) {
    // The mode is set between the load and the first step, so the first frame of "start" already
    // runs under it.
    ASSERT_TRUE(e.loadSceneNow("start"));
    setMode(m);
    stepFrames(1, kDt);
    if (std::string(scene) != "start") {
      e.loadScene(scene);
      // Two frames: the load happens at the end of the first, and the new scene's starts run in
      // the second.
      stepFrames(2, kDt);
    }
    ASSERT_EQ(e.activeSceneName(), scene);
    // Drops the log lines and host calls made on the way, so a test sees only its own. The trace
    // is not cleared: scene loads made here still count there.
    newLog();
    host->clearCalls();
  }
  // Looked up anew on each call, because every scene builds its own controller. A reference kept
  // across a load would belong to the scene that was left.
  controller& ctl() const { return *at("Controller")->getComponent<controller>(); }
  // Steps until `done` holds; returns the game time then, or -1 after `limit` frames.
  template <class Pred>
  double stepUntil(Pred done, int limit = 1000) {
    // The condition is tested before each step, so one that already holds returns the current time
    // without advancing. The -1 of a timeout lies below any game time, which is why callers can
    // check for a result above 0.
    for (int i = 0; i < limit; ++i) {
      if (done()) return e.time().time;
      e.step(kDt);
    }
    return -1;
  }

  // Ten milliseconds a frame. The 0.011 tolerances in the timing tests are one such frame plus a
  // little room for rounding.
  static constexpr float kDt = 0.01f;
};

TEST(ControllerLabel, TruncatesTheProgressTowardZero) {
  // 0.899 and 0.999 tell truncation from rounding: rounded, they would read "90%" and "100%".
  const std::pair<float, const char*> cases[] = {{0.0f, "0%"},    {0.899f, "89%"}, {0.9f, "90%"},
                                                 {0.999f, "99%"}, {1.0f, "100%"},  {0.5f, "50%"}};
  for (const auto& [progress, label] : cases)
    EXPECT_EQ(controller::ProgressLabel(progress), label) << progress;
}

TEST_F(ControllerTest, EveryStartResetsTheGlobalStateAndReportsTheMenus) {
  // The panel states the host should receive from each scene's start; a level reports none.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"start", {1}}, {"levelselect", {3}}, {"level1", {}}};
  ASSERT_TRUE(e.loadSceneNow("start"));
  setMode(Constant::Mode::Android);
  for (const auto& [scene, states] : cases) {
    SCOPED_TRACE(scene);
    e.loadScene(scene);
    // Each global is set to the opposite of what a start should leave, so values carried over from
    // the previous scene cannot pass the checks.
    e.prefs().setInt("sound", 0);
    e.audio().listenerPaused = true;
    e.setTimeScale(0);
    stepFrames(1);  // the load happens at the end of this frame
    // Cleared between the load and the frame that runs the starts, so the states compared below
    // come from this scene's start alone.
    host->clearCalls();
    stepFrames(1);
    EXPECT_EQ(e.prefs().getInt("sound"), 1);
    EXPECT_FALSE(e.audio().listenerPaused);
    EXPECT_EQ(e.timeScale(), 1.0f);
    EXPECT_EQ(hostStates(), states);
  }
}

TEST_F(ControllerTest, TheHintPanelHandshake) {
  enter("levelselect");
  ctl().ShowHintPanel("level1");
  EXPECT_TRUE(at("HintPanel")->activeSelf());
  // With activation held back the load goes no further than 0.9, so this is the moment it is ready
  // and waiting.
  const double ready = stepUntil([&] { return ctl().async && ctl().async->progress() >= 0.9f; });
  ASSERT_GT(ready, 0);
  EXPECT_FALSE(at("Continue")->activeSelf());
  const double shown = stepUntil([&] { return at("Continue")->activeSelf(); });
  EXPECT_NEAR(shown - ready, 0.1, 0.011);  // the last poll can fall up to one frame late
  // One more second of game time, to show that the hold does not run out by itself.
  stepFrames(100, kDt);
  EXPECT_EQ(e.activeSceneName(), "levelselect");  // activation stays held

  // The panels are swapped within the call itself, while the scene change follows 0.25 s later.
  // That gap leaves time to see the bar at 0.9 before the scene goes.
  ctl().HideHintPanel();
  const double pressed = e.time().time;
  EXPECT_TRUE(at("Loading")->activeSelf());
  EXPECT_FALSE(at("HintPanel")->activeSelf());
  EXPECT_TRUE(ctl().bartrue);
  stepFrames(1, kDt);
  EXPECT_FLOAT_EQ(at("Loading/Bar")->getComponent<engine::Image>()->fillAmount(), 0.9f);
  EXPECT_EQ(at("Loading/Percent")->getComponent<engine::Text>()->text, "90%");
  const double replaced = stepUntil([&] { return e.activeSceneName() == "level1"; });
  EXPECT_NEAR(replaced - pressed, 0.25, 0.011);
}

TEST_F(ControllerTest, PlayShowsTheLoadingPanelButLeavesTheBarAsTheSceneSetIt) {
  enter("start");
  ctl().play();
  EXPECT_FALSE(at("Starts")->activeSelf());
  EXPECT_TRUE(at("Loading")->activeSelf());
  // Waits until progress is past 0.5, well above the 0.3 set by the scene; a bar that followed the
  // load would have moved by now.
  stepUntil([&] { return ctl().async && ctl().async->progress() > 0.5f; });
  EXPECT_FALSE(ctl().bartrue);
  EXPECT_FLOAT_EQ(at("Loading/Bar")->getComponent<engine::Image>()->fillAmount(), 0.3f);
  EXPECT_EQ(at("Loading/Percent")->getComponent<engine::Text>()->text, "scene value");
  EXPECT_GT(stepUntil([&] { return e.activeSceneName() == "levelselect"; }), 0);
}

TEST_F(ControllerTest, BackLoadsTheMainMenuBehindTheLoadingPanel) {
  enter("levelselect");
  ctl().back();
  EXPECT_TRUE(at("Loading")->activeSelf());
  EXPECT_FALSE(at("LevelSelect")->activeSelf());
  EXPECT_GT(stepUntil([&] { return e.activeSceneName() == "start"; }), 0);
}

TEST_F(ControllerTest, WithoutAContinueButtonAHeldLoadWaitsForShowAsyncScene) {
  enter("levelselect");
  // Without the button the two seconds below change nothing. ShowAsyncScene alone lets the
  // finished load through, and one frame is then enough.
  ctl().continueBtn = nullptr;
  ctl().ShowHintPanel("level1");
  stepFrames(200, kDt);
  EXPECT_EQ(e.activeSceneName(), "levelselect");
  ctl().ShowAsyncScene();
  stepFrames(1, kDt);
  EXPECT_EQ(e.activeSceneName(), "level1");
}

TEST_F(ControllerTest, PauseSendsSixResumeFiveAndOkNothing) {
  enter("level1", Constant::Mode::Android);
  ctl().pause();
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_FALSE(at("HUD")->activeSelf());
  EXPECT_TRUE(at("PausePanel")->activeSelf());
  ctl().resume();
  EXPECT_EQ(e.timeScale(), 1.0f);
  EXPECT_TRUE(at("HUD")->activeSelf());
  EXPECT_FALSE(at("PausePanel")->activeSelf());
  EXPECT_EQ(hostStates(), (std::vector<int>{6, 5}));
  // Frozen and hidden again by hand, so that ok() has something to undo. The host list checked at
  // the end is the same as before, which shows that ok() reports nothing.
  e.setTimeScale(0);
  at("HUD")->setActive(false);
  ctl().ok();
  EXPECT_EQ(e.timeScale(), 1.0f);
  EXPECT_TRUE(at("HUD")->activeSelf());
  EXPECT_FALSE(at("OkPanel")->activeSelf());
  EXPECT_EQ(hostStates(), (std::vector<int>{6, 5}));
}

TEST_F(ControllerTest, RestartReloadsTheLevelAndSoundReadsOnAgain) {
  enter("level1");
  e.prefs().setInt("sound", 0);  // the settings switched sound off
  ctl().pause();
  ctl().restart();
  EXPECT_EQ(e.timeScale(), 0.0f);  // restart itself leaves the time scale alone
  // The load goes through although time stands still. The first frame replaces the scene; the
  // second runs the new controller's start, which puts sound and time scale back to 1.
  stepFrames(2, kDt);
  EXPECT_EQ(e.activeSceneName(), "level1");
  EXPECT_EQ(e.prefs().getInt("sound"), 1);
  EXPECT_EQ(e.timeScale(), 1.0f);
  // Three loads: "start" and "level1" from enter(), then the restart.
  EXPECT_EQ(e.trace().count("scene.loaded"), 3u);
}

TEST_F(ControllerTest, HomeAndNextLeaveAFrozenLevelAtOnce) {
  const std::pair<void (controller::*)(), const char*> cases[] = {
      {&controller::home, "start"}, {&controller::next, "levelselect"}};
  for (const auto& [op, target] : cases) {
    SCOPED_TRACE(target);
    // Entered afresh for each case, since the operation before has left the level.
    enter("level1");
    e.setTimeScale(0);
    (ctl().*op)();
    // Checked before any frame runs, so it is the operation that unfreezes time and not the start
    // of the next scene.
    EXPECT_EQ(e.timeScale(), 1.0f);
    stepFrames(1, kDt);
    EXPECT_EQ(e.activeSceneName(), target);
  }
}

TEST_F(ControllerTest, SettingsShowTheirPanelAndReportTwo) {
  enter("start", Constant::Mode::Android);
  ctl().set();
  EXPECT_TRUE(at("Setting")->activeSelf());
  EXPECT_EQ(hostStates(), std::vector<int>{2});
  // The number reaches the host as given; 42 is none of the states the other tests here expect.
  ctl().ChangeState(42);
  EXPECT_EQ(hostStates(), (std::vector<int>{2, 42}));
}

// "open_url" and "analytics" records in trace order, as "kind value".
std::vector<std::string> pagesAndEvents(const engine::Trace& t) {
  std::vector<std::string> out;
  for (const auto& r : t.records()) {
    if (r.kind == "open_url") out.push_back("open " + std::get<std::string>(*r.find("url")));
    // Param and value are joined without a space, so the blank after "Level0:" in the expected
    // texts comes from the record itself.
    if (r.kind == "analytics")
      out.push_back("event " + std::get<std::string>(*r.find("event")) + " " +
                    std::get<std::string>(*r.find("param")) +
                    std::get<std::string>(*r.find("value")));
  }
  return out;
}

TEST_F(ControllerTest, RateUsOpensThePageFirstAndMoreGamesLogsFirst) {
  enter("start");
  ctl().rateus();
  ctl().moregames();
  ctl().Policy_Btn();
  // Pages and events share one list because their order is the point: rateus opens and then logs,
  // moregames logs and then opens, and Policy_Btn opens without an event.
  EXPECT_EQ(pagesAndEvents(e.trace()),
            (std::vector<std::string>{"open store://game",
                                      "event MainMenuDesignEvents Level0: RateUsClicked",
                                      "event MainMenuDesignEvents Level0: MoreAppsClicked",
                                      "open store://dev", "open https://p"}));
}

TEST_F(ControllerTest, APageWithoutAnAddressIsLoggedNotOpened) {
  std::string error;
  // Takes the place of the settings made in the constructor, before the scene is entered.
  e.setService(
      std::make_shared<settings::BuildSettings>(settings::BuildSettings::parse("{}", error)));
  enter("start");
  ctl().Policy_Btn();
  EXPECT_EQ(e.trace().count("open_url"), 0u);
  // Compares the whole log since enter(), so any further line would fail the test too.
  EXPECT_EQ(newLog(), std::vector<std::string>{"controller: no page address under privacyPage"});
}

TEST_F(ControllerTest, ExitAsksTheBridgeWhichQuitsOffTheDevice) {
  // The device first: a quit, once asked for, stays asked for.
  for (auto m : {Constant::Mode::Android, Constant::Mode::OffAndroid, Constant::Mode::Test}) {
    SCOPED_TRACE(static_cast<int>(m));
    enter("start", m);
    ctl().exit();
    // On Android the host gets the call and the engine is not asked to quit; in the other two
    // modes it is the reverse. enter() clears the host's calls, so the count is for this mode
    // alone.
    EXPECT_EQ(e.quitRequested(), m != Constant::Mode::Android);
    EXPECT_EQ(host->callCount("exit"), m == Constant::Mode::Android ? 1u : 0u);
  }
}

TEST_F(ControllerTest, AnUnsetReferenceIsLoggedAndTheRestOfTheStepRuns) {
  enter("level1");
  ctl().pausedpanal = nullptr;
  ctl().pause();
  EXPECT_EQ(e.timeScale(), 0.0f);
  EXPECT_FALSE(at("HUD")->activeSelf());
  EXPECT_EQ(countLog("controller.pausedpanal is not set"), 1u);
}

TEST_F(ControllerTest, TheHangarLoadStartsAfterOneAndAHalfSecondsAndCompletes) {
  enter("start");
  ctl().startRoutine(ctl().LoadHangarAsync("level1"));
  const double begun = e.time().time;
  // The operation stays null during the wait, so its first non-null value marks the start of the
  // load.
  const double loading = stepUntil([&] { return ctl().LoadingHangarOperation != nullptr; });
  EXPECT_NEAR(loading - begun, 1.5, 0.011);
  // Nothing is called to release this load: unlike the one behind the hint panel, it changes the
  // scene by itself.
  EXPECT_GT(stepUntil([&] { return e.activeSceneName() == "level1"; }), 0);
}

}  // namespace
