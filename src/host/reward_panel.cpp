/*
 * Keeps a panel's close button hidden for a while each time the panel is enabled, then grows it to
 * full size. onEnable finds the button and starts the routine, which takes its delay from the
 * panel and its switches from RewardController.
 */
#include "host/reward_panel.h"

#include "host/reward_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

namespace {
// From 0.1 the button needs 9 steps of 0.1 to reach 1, about 0.045 seconds in all.
constexpr float kRevealStart = 0.1f;
constexpr float kRevealStep = 0.1f;
constexpr float kRevealWait = 0.005f;
}  // namespace

// The reveal belongs to the panel: hiding the panel ends it, showing it again starts it over.
void RewardPanel::onEnable() {
  // A button set in the scene wins over the child lookup, and a found one is kept for later
  // enables.
  if (!closeBtn) {
    engine::Object* b = object().findChild(kCloseButton);
    if (!b) {
      engine().logError("未找到指定对象，请添加后再试");
      return;
    }
    closeBtn = b;
  }
  startRoutine(RevealCloseButton());
}

engine::Routine RewardPanel::RevealCloseButton() {
  engine::Ref<engine::Object> button = closeBtn;
  if (!button) co_return;
  button->setActive(false);
  RewardController* rc = RewardController::Instance(engine()).get();
  // With no controller the button is both delayed and animated.
  const bool delayed = !rc || rc->isDelayShows;
  if (delayed) co_await engine::waitRealSeconds(delayTime);
  if (!button) co_return;
  // The controller is looked up again because it may have been replaced or destroyed during the
  // delay.
  rc = RewardController::Instance(engine()).get();
  if (rc && !rc->isShowAni) {
    button->setActive(true);
    co_return;
  }
  // The scale is reset before the button is activated, so it never appears at the full size left
  // by an earlier reveal.
  button->transform().setLocalScale({kRevealStart, kRevealStart, 1});
  button->setActive(true);
  while (button && button->transform().localScale().x < 1.0f) {
    co_await engine::waitRealSeconds(kRevealWait);
    if (!button) co_return;
    button->transform().setLocalScale(button->transform().localScale() +
                                      engine::Vec3{kRevealStep, kRevealStep, 0});
  }
}

void registerRewardPanel(engine::TypeRegistry& registry) {
  registry.add<RewardPanel>("RewardPanel", [](auto& t) {
    t.field("panelState", &RewardPanel::panelState,
            "panel state number reported when the panel closes");
    t.field("isChangeState", &RewardPanel::isChangeState,
            "report panelState when the panel closes");
    t.field("closeBtn", &RewardPanel::closeBtn,
            "the close button; unset: the child named CloseBtn");
    t.field("delayTime", &RewardPanel::delayTime,
            "seconds of real time the close button stays hidden");
  });
}

}  // namespace game
