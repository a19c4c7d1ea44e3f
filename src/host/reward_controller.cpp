/*
 * Routes panel state reports either to the host through the Constant bridge or to the current
 * RewardCanvas as a named panel. awake registers the controller, and start chooses the canvas and
 * reads the reward switch, which together decide where ChangeThePanelState sends a report. Until
 * start has run there is no chosen canvas, unless the scene sets one.
 */
#include "host/reward_controller.h"

#include "game/shared_names.h"
#include "host/constant.h"
#include "host/reward_canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

engine::EngineLocal<engine::Ref<RewardController>> RewardController::Instance;

namespace {

// The bridge must be registered before anything here runs; a scene without one gets a log
// line per call instead of a crash.
Constant* bridge(engine::Engine& e) {
  Constant* c = Constant::instance(e).get();
  if (!c) e.logError("RewardController: no Constant bridge is registered");
  return c;
}

}  // namespace

void RewardController::awake() {
  // Overwrites any earlier registration, unlike Constant, where the first bridge stays.
  Instance(engine()) = this;
  engine().dontDestroyOnLoad(&object());
}

void RewardController::start() {
  chooseCanvas();
  // Constant registers itself in its own awake, so it is looked up here and not in awake. In test
  // mode getReward answers false, which sends every later report to changeState. With no bridge,
  // isReward keeps its scene value.
  if (Constant* c = bridge(engine())) isReward = c->getReward();
}

void RewardController::chooseCanvas() {
  engine::Object* portrait = object().findChild(kPortraitCanvas);
  engine::Object* landscape = object().findChild(kLandscapeCanvas);
  // Both canvases must exist even though only one is used; otherwise neither is switched and
  // currentCanvas is left unchanged.
  if (!portrait || !landscape) {
    engine().logError("未找到指定 Canvas ");
    return;
  }
  engine::Object* chosen = isPortrait ? portrait : landscape;
  engine::Object* other = isPortrait ? landscape : portrait;
  chosen->setActive(true);
  other->setActive(false);
  currentCanvas = chosen->getComponent<RewardCanvas>();
}

void RewardController::ChangeThePanelState(int state, std::optional<std::string> rewardPanel) {
  Constant* c = bridge(engine());
  if (!c) return;
  // A report without a panel name, such as state 6 from Report, goes straight to the host, as does
  // any report while the reward switch is off.
  if (!isReward || !rewardPanel) {
    c->changeState(state);
    return;
  }
  // The channel is asked for every named panel, whatever the state.
  const bool vivo = c->getChannel() == "vivo";
  if (state == names::kPanelMainMenu && vivo) {
    c->changeState(names::kPanelMainMenu);
    return;
  }
  // The host isn't told `state` on this path. It hears from the panel when that closes, with the
  // panel's own panelState and only if isChangeState is set.
  if (RewardCanvas* canvas = currentCanvas.get()) canvas->ShowThisRewardPanel(*rewardPanel);
}

void RewardController::Report(engine::Engine& e, int state) {
  if (RewardController* rc = Instance(e).get())
    rc->ChangeThePanelState(state);
  else
    e.logError("RewardController: no controller to report panel state " + std::to_string(state));
}

void registerRewardController(engine::TypeRegistry& registry) {
  registry.add<RewardController>("RewardController", [](auto& t) {
    t.field("isPortrait", &RewardController::isPortrait,
            "show the portrait canvas, else the landscape one");
    t.field("isShowAni", &RewardController::isShowAni,
            "animate the pop-in and the close-button reveal");
    t.field("isDelayShows", &RewardController::isDelayShows,
            "hide a panel's close button for its delayTime");
    t.field("isShowNativeIcon", &RewardController::isShowNativeIcon,
            "the menu's native-icon button shows");
    t.field("isReward", &RewardController::isReward,
            "the host's reward switch, read once at start");
    t.field("currentCanvas", &RewardController::currentCanvas, "the canvas chosen at start");
    // The cast selects the overload with just a state, so reports bound in scenes never name a
    // panel.
    t.op("ChangeThePanelState",
         static_cast<void (RewardController::*)(int)>(&RewardController::ChangeThePanelState));
  });
}

}  // namespace game
