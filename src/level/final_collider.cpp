/*
 * Polls an enemy group and wins the level when its child count reaches 0. The frame that finds it
 * empty swaps the panels, starts DoCheck and logs the win; DoCheck ends play a second later. While
 * the group stays empty, later updates take the same branch, so addshow and outcomeLogged_ hold
 * the advert step and the event to one each.
 */
#include "level/final_collider.h"

#include "game/shared_names.h"
#include "level/level_outcome.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerFinalCollider(engine::TypeRegistry& registry) {
  registry.add<finalcollider>("finalcollider", [](auto& t) {
    t.field("zombie1", &finalcollider::zombie1);
    t.field("zombie2", &finalcollider::zombie2);
    t.field("zombie3", &finalcollider::zombie3);
    t.field("zombie4", &finalcollider::zombie4);
    t.field("zombie5", &finalcollider::zombie5);
    t.field("zombie6", &finalcollider::zombie6);
    t.field("levelcleared", &finalcollider::levelcleared, "level-cleared panel");
    t.field("onscreen", &finalcollider::onscreen, "on-screen HUD");
    t.field("count", &finalcollider::count, "raised through countplus");
    t.field("scripts", &finalcollider::scripts, "gameplay object");
    t.field("countplus", &finalcollider::countplus, "set to raise count by one");
    t.field("zombies", &finalcollider::zombies, "enemy group: the enemies are its children");
    t.field("dash", &finalcollider::dash);
    t.field("addshow", &finalcollider::addshow, "the advert step has been scheduled");
    t.routine("DoCheck", &finalcollider::DoCheck);
  });
}

void finalcollider::update() {
  // Handled before the group test, so a request is counted even with no group set. Clearing the
  // flag makes one request worth one: count goes from 2 to 3 and stays there until countplus is
  // set again.
  if (countplus) {
    ++count;
    countplus = false;
  }
  if (!zombies) return;
  // Only removal from the group counts: a deactivated enemy is still a child.
  if (zombies->childCount() > 0) {
    debugLine_.log(engine(), "zombies group still has members");
    return;
  }
  debugLine_.log(engine(), "NO CHILD FOUND!");
  level::setActive(levelcleared, true);
  level::setActive(onscreen, false);
  if (!addshow) {
    startRoutine(DoCheck());
    addshow = true;
  }
  // Kept apart from addshow, which is a registered field: if that starts out true, the advert step
  // is skipped but the win is still logged.
  if (!outcomeLogged_) {
    outcomeLogged_ = true;
    level::logProgression(engine(), "Completed");
  }
}

engine::Routine finalcollider::DoCheck() {
  co_await engine::waitSeconds(1);
  level::setActive(scripts, false);
  engine().setTimeScale(0);
  ads::requestInterstitial(engine(), names::kAdLevelOutcome);
}

}  // namespace game
