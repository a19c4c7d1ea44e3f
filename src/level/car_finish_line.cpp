/*
 * Wins a driving stretch when an object tagged Player enters the trigger. The panels are swapped,
 * the car goes off, time stops and the win is logged, all within that one call. Taking down the
 * gameplay object and asking for the advert are left to DoCheck, which addshow lets the trigger
 * start only once.
 */
#include "level/car_finish_line.h"

#include "game/shared_names.h"
#include "level/level_outcome.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerCarFinishLine(engine::TypeRegistry& registry) {
  registry.add<carfinishline>("carfinishline", [](auto& t) {
    t.field("onscreen", &carfinishline::onscreen, "on-screen HUD");
    t.field("cleared", &carfinishline::cleared, "level-cleared panel");
    t.field("car", &carfinishline::car, "the car, switched off at the finish");
    t.field("scripts", &carfinishline::scripts, "gameplay object");
    t.field("addshow", &carfinishline::addshow, "the advert step has been scheduled");
    t.routine("DoCheck", &carfinishline::DoCheck);
  });
}

// Every crossing is a new arrival and is logged as one; only the first schedules the advert.
void carfinishline::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(cleared, true);
  level::setActive(onscreen, false);
  level::setActive(car, false);
  if (!addshow) {
    startRoutine(DoCheck());
    addshow = true;
  }
  engine().setTimeScale(0);
  level::logProgression(engine(), "Completed");
}

engine::Routine carfinishline::DoCheck() {
  // The wait counts game time, which the crossing stops, so the steps below need the time scale
  // raised again first.
  co_await engine::waitSeconds(1);
  level::setActive(scripts, false);
  ads::requestInterstitial(engine(), names::kAdLevelWon);
  // Time has run again to get here, so it has to be stopped a second time.
  engine().setTimeScale(0);
}

}  // namespace game
