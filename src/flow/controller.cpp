/*
 * Carries out the scene's button presses: operations switch panels through show, set the global
 * time scale, and load a scene either at once or through the LoadLevelName routine. That routine
 * stores its load in async, which update reads for the bar and ShowAsyncScene releases, so a newer
 * background load takes the place of the one before. A level behind the hint panel goes through
 * ShowHintPanel, the continue button, HideHintPanel and, after a short delay, ShowAsyncScene.
 */
#include "flow/controller.h"

#include "flow/exit.h"
#include "game/shared_names.h"
#include "host/constant.h"
#include "host/reward_controller.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/engine/type_registry.h"
#include "platform/settings/build_settings.h"

namespace game {

namespace {

constexpr const char* kStartScene = "start";
constexpr const char* kLevelSelectScene = "levelselect";

// Panel state numbers this component reports.

// A held-back load stops at 0.9: that is "ready" for the continue button.
constexpr float kReadyProgress = 0.9f;
// All delays are in seconds. Behind a hint panel the continue button appears 0.2 s after the
// request at the earliest: 0.1 before the load starts and 0.1 once it is ready.
constexpr float kLoadStartDelay = 0.1f;
constexpr float kPollInterval = 0.01f;
constexpr float kReadyDelay = 0.1f;
constexpr float kActivationDelay = 0.25f;
constexpr float kHangarDelay = 1.5f;

constexpr const char* kMenuEvent = "MainMenuDesignEvents";

// "Level" followed by the active scene's build index.
std::string levelTag(const engine::Engine& e) {
  // The number is the build index, not the level's own number: a scene named level1 at index 3
  // gives "Level3".
  return "Level" + std::to_string(e.activeSceneIndex());
}

}  // namespace

// 0.456 gives "45%" and 0.999 gives "99%".
std::string controller::ProgressLabel(float progress) {
  return std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

void controller::show(const engine::Ref<engine::Object>& ref, const char* field, bool visible) {
  if (engine::Object* o = ref.get())
    o->setActive(visible);
  else
    engine().logError(std::string("controller.") + field + " is not set");
}

// These settings are global and outlive a scene, so each scene's controller puts them back: a time
// scale of 0 left by a pause would otherwise carry over. The sound preference returns to 1 here as
// well.
void controller::start() {
  engine().prefs().setInt("sound", 1);
  engine().audio().listenerPaused = false;
  engine().setTimeScale(1);
  const std::string& scene = engine().activeSceneName();
  // Only the two menu scenes report a panel here; in any other scene the start reports nothing.
  if (scene == kStartScene)
    RewardController::Report(engine(), names::kPanelMainMenu);
  else if (scene == kLevelSelectScene)
    RewardController::Report(engine(), names::kPanelLevelSelect);
}

// The bar follows the pending load every frame once bartrue is set; nothing ever clears it.
void controller::update() {
  // async stays null until LoadLevelName's start delay has passed, so the bar can hold still
  // briefly although bartrue is set. A held-back load then stays at 90% until it is activated.
  if (!bartrue || !async) return;
  const float progress = async->progress();
  if (engine::Image* b = bar.get()) b->setFillAmount(progress);
  if (engine::Text* t = loadingtexts.get()) t->text = ProgressLabel(progress);
}

// Can be called from a paused level, hence the time scale is restored before the load.
void controller::home() {
  engine().setTimeScale(1);
  engine().loadScene(kStartScene);
}

void controller::next() {
  engine().setTimeScale(1);
  engine().loadScene(kLevelSelectScene);
}

// The bar keeps its scene values while the level-select screen loads: bartrue stays as it is.
void controller::play() {
  // Activation is allowed from the outset, so the new scene replaces this one as soon as it has
  // loaded, with no press of continue.
  show(Starts, "Starts", false);
  show(loading, "loading", true);
  startRoutine(LoadLevelName(kLevelSelectScene, true));
}

void controller::back() {
  show(loading, "loading", true);
  startRoutine(LoadLevelName(kStartScene, true));
  show(levelselect, "levelselect", false);
}

// The reloaded scene's start sets the time scale back to 1.
void controller::restart() {
  engine().loadScene(engine().activeSceneIndex());
}

// Time scale 0 stops game time for the whole engine, not just this scene's objects; resume, ok,
// home and next each set it back to 1.
void controller::pause() {
  show(onscreen, "onscreen", false);
  show(pausedpanal, "pausedpanal", true);
  engine().setTimeScale(0);
  RewardController::Report(engine(), names::kPanelPaused);
}

void controller::resume() {
  show(onscreen, "onscreen", true);
  show(pausedpanal, "pausedpanal", false);
  engine().setTimeScale(1);
  RewardController::Report(engine(), names::kPanelPlaying);
}

// Resumes play like resume does, but closes okpanal and reports no panel state.
void controller::ok() {
  show(onscreen, "onscreen", true);
  show(okpanal, "okpanal", false);
  engine().setTimeScale(1);
}

void controller::set() {
  show(setting, "setting", true);
  RewardController::Report(engine(), names::kPanelSettings);
}

void controller::exit() {
  if (Constant* c = Constant::instance(engine()).get())
    c->exit();
  else
    engine().logError("controller: no Constant bridge is registered");
}

void controller::askQuit() {
  engine::Object* dialog = exit::instanc(engine()).get();
  // Inside this class the plain name exit means the member function, so the component type has to
  // be written as class exit.
  if (class exit* e = dialog ? dialog->getComponent<class exit>() : nullptr)
    e->Exit();
  else
    engine().logError("controller: no exit dialog lives in this run");
}

void controller::ChangeState(int state) {
  RewardController::Report(engine(), state);
}

// An empty address is logged and nothing opens; callers are not told, so rateus and moregames
// record their event either way.
void controller::openPage(const char* settingKey) {
  const std::string page = settings::buildSettings(engine()).getString(settingKey);
  if (page.empty())
    engine().logError(std::string("controller: no page address under ") + settingKey);
  else
    engine().openUrl(page);
}

void controller::rateus() {
  openPage("storePage");
  analytics::logEvent(engine(), kMenuEvent, levelTag(engine()), ": RateUsClicked");
}

void controller::moregames() {
  analytics::logEvent(engine(), kMenuEvent, levelTag(engine()), ": MoreAppsClicked");
  openPage("developerPage");
}

void controller::Policy_Btn() {
  openPage("privacyPage");
}

// Activation is withheld: the level loads behind the panel and waits for HideHintPanel.
void controller::ShowHintPanel(const std::string& sceneName) {
  show(hintPanel, "hintPanel", true);
  startRoutine(LoadLevelName(sceneName, false));
}

// Continue: the 0.25 s of game time is the only gap before the level replaces this scene.
void controller::HideHintPanel() {
  show(loading, "loading", true);
  show(hintPanel, "hintPanel", false);
  bartrue = true;
  // The operation is given as a string, so renaming ShowAsyncScene means changing this line as
  // well.
  invoke("ShowAsyncScene", kActivationDelay);
}

void controller::ShowAsyncScene() {
  if (async)
    async->allowSceneActivation = true;
  else
    engine().logError("controller: no background load to activate");
}

// The name is taken by value because the routine outlives the call that started it: a reference to
// a caller's temporary would dangle after the first wait.
engine::Routine controller::LoadLevelName(std::string levelname, bool isActivation) {
  co_await engine::waitSeconds(kLoadStartDelay);
  async = engine().loadSceneAsync(levelname);
  // Set before the routine waits again, so that a held-back load has no chance to activate by
  // itself.
  async->allowSceneActivation = isActivation;
  // Without a continue button there is nothing to reveal; the load carries on, held by async.
  if (!continueBtn) {
    co_await engine::nextFrame();
    co_return;
  }
  while (async && async->progress() < kReadyProgress) co_await engine::waitSeconds(kPollInterval);
  co_await engine::waitSeconds(kReadyDelay);
  // The reference is looked up again after the waits, as the button may have gone in the meantime.
  if (engine::Object* b = continueBtn.get()) b->setActive(true);
  co_await engine::nextFrame();
}

// Keeps its load apart from async, so the bar and the percentage do not follow it and
// ShowAsyncScene does not affect it.
engine::Routine controller::LoadHangarAsync(std::string level) {
  co_await engine::waitSeconds(kHangarDelay);
  LoadingHangarOperation = engine().loadSceneAsync(level);
  LoadingHangarOperation->allowSceneActivation = true;
  while (!LoadingHangarOperation->isDone()) co_await engine::nextFrame();
}

namespace {
using C = controller;
}  // namespace
// The two pending loads, async and LoadingHangarOperation, are not registered as fields: the
// routines fill them at run time.
void registerController(engine::TypeRegistry& registry) {
  registry.add<controller>("controller", [](auto& t) {
    t.field("onscreen", &C::onscreen,
            "a level's on-screen HUD: hidden by pause, shown by resume and ok");
    t.field("car", &C::car);
    t.field("pausedpanal", &C::pausedpanal, "the pause panel");
    t.field("loading", &C::loading, "the loading panel holding the bar and the percentage");
    t.field("loadingtext", &C::loadingtext);
    t.field("Starts", &C::Starts, "the main menu's start panel, hidden by play");
    t.field("loadingtxtplay", &C::loadingtxtplay);
    t.field("okpanal", &C::okpanal, "a panel that ok closes");
    t.field("levelselect", &C::levelselect, "the level-select panel");
    t.field("loadingtxt1", &C::loadingtxt1);
    t.field("loadingtxt2", &C::loadingtxt2);
    t.field("loadingtxt3", &C::loadingtxt3);
    t.field("loadingtxt4", &C::loadingtxt4);
    t.field("loadingtxt5", &C::loadingtxt5);
    t.field("loadingtexts", &C::loadingtexts, "the loading panel's percentage label");
    t.field("bartrue", &C::bartrue, "the bar and label follow the pending load every frame");
    t.field("bar", &C::bar, "the loading panel's progress bar (fill 0..1)");
    t.field("setting", &C::setting, "the settings panel");
    t.field("hintPanel", &C::hintPanel, "the hint panel shown while a level loads");
    t.field("continueBtn", &C::continueBtn, "the hint panel's continue button, shown once loaded");
    t.op("home", &C::home);
    t.op("next", &C::next);
    t.op("play", &C::play);
    t.op("back", &C::back);
    t.op("restart", &C::restart);
    t.op("pause", &C::pause);
    t.op("resume", &C::resume);
    t.op("ok", &C::ok);
    t.op("set", &C::set);
    t.op("exit", &C::exit);
    t.op("askQuit", &C::askQuit);
    t.op("ChangeState", &C::ChangeState);
    t.op("rateus", &C::rateus);
    t.op("moregames", &C::moregames);
    t.op("Policy_Btn", &C::Policy_Btn);
    t.op("ShowHintPanel", &C::ShowHintPanel);
    t.op("HideHintPanel", &C::HideHintPanel);
    t.op("ShowAsyncScene", &C::ShowAsyncScene);
    // ---- level entry operations: level1 … level10, GetSkipReward, GetNextReward and
    // UnlockedAllLevels are registered here by the level gating work. ----
    t.op("level1", &C::level1);
    t.op("level2", &C::level2);
    t.op("level3", &C::level3);
    t.op("level4", &C::level4);
    t.op("level5", &C::level5);
    t.op("level6", &C::level6);
    t.op("level7", &C::level7);
    t.op("level8", &C::level8);
    t.op("level9", &C::level9);
    t.op("level10", &C::level10);
    t.op("GetSkipReward", &C::GetSkipReward);
    t.op("GetNextReward", &C::GetNextReward);
    t.op("UnlockedAllLevels", &C::UnlockedAllLevels);
  });
}

}  // namespace game
