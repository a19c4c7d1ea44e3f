/*
 * Turns the player's arrival into a win one second later. The trigger starts wait(), which raises
 * is_win before its delay; from then on update() strengthens the blur until ads() switches the
 * object off. After the delay wait() swaps the panels, runs ads(), freezes the game and logs the
 * win.
 */
#include "level/final_finish_point.h"

#include "game/shared_names.h"
#include "level/level_outcome.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/motion_blur.h"

namespace game {

void registerFinalFinishPoint(engine::TypeRegistry& registry) {
  registry.add<finalfinishpoint>("finalfinishpoint", [](auto& t) {
    t.field("cameramain", &finalfinishpoint::cameramain, "main camera with the motion blur");
    t.field("cleared", &finalfinishpoint::cleared, "level-cleared panel");
    t.field("onscreen", &finalfinishpoint::onscreen, "on-screen HUD");
    t.field("player", &finalfinishpoint::player);
    t.field("is_win", &finalfinishpoint::is_win, "set once the player has arrived");
    t.field("adding", &finalfinishpoint::adding);
    t.field("addshow", &finalfinishpoint::addshow, "the advert step has been done");
    t.op("ads", &finalfinishpoint::ads);
    t.routine("wait", &finalfinishpoint::wait);
  });
}

// No guard: every arrival starts one more routine; the first to finish switches this object
// off, which ends the others.
void finalfinishpoint::onTriggerEnter(engine::Collider& other) {
  if (other.object().compareTag("Player")) startRoutine(wait());
}

engine::Routine finalfinishpoint::wait() {
  is_win = true;
  // Nothing below waits again, so the panels, the advert request, the freeze and the event all
  // fall in the same frame.
  co_await engine::waitSeconds(1);
  level::setActive(onscreen, false);
  level::setActive(cleared, true);
  if (!addshow) {
    ads();
    addshow = true;
  }
  engine().setTimeScale(0);
  level::logProgression(engine(), "Completed");
}

void finalfinishpoint::update() {
  if (!is_win || !cameramain) return;
  if (auto* blur = cameramain->getComponent<engine::MotionBlur>()) {
    blur->setEnabled(true);
    // The step is per frame, not per second: at 60 frames a second the one-second wait adds about
    // 60, at 30 about 30.
    blur->blurAmount += 1.0f;
  }
}

void finalfinishpoint::ads() {
  object().setActive(false);
  ads::requestInterstitial(engine(), names::kAdLevelOutcome);
  engine().setTimeScale(0);
}

}  // namespace game
