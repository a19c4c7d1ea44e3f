/*
 * Watches the friend group and loses the level when no child is left. With two friends, one
 * removal leaves a count of 1 and play goes on; the second brings it to 0, which swaps the panels,
 * shows the message, starts DoCheck and logs the loss. Later updates find the group still empty,
 * so addshow and outcomeLogged_ limit the routine and the event to one each.
 */
#include "level/friend_death.h"

#include "game/shared_names.h"
#include "level/level_outcome.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerFriendDeath(engine::TypeRegistry& registry) {
  registry.add<frienddeath>("frienddeath", [](auto& t) {
    t.field("friend", &frienddeath::friend_, "friend group: the friends are its children");
    t.field("levelfailed", &frienddeath::levelfailed, "level-failed panel");
    t.field("onscreen", &frienddeath::onscreen, "on-screen HUD");
    t.field("textdeath", &frienddeath::textdeath, "message that the friend died");
    t.field("addshow", &frienddeath::addshow, "the advert step has been scheduled");
    t.routine("DoCheck", &frienddeath::DoCheck);
  });
}

void frienddeath::update() {
  if (!friend_) return;
  if (friend_->childCount() > 0) {
    debugLine_.log(engine(), "friend group still has members");
    return;
  }
  debugLine_.log(engine(), "NO CHILD FOUND!");
  level::setActive(levelfailed, true);
  level::setActive(onscreen, false);
  level::setActive(textdeath, true);
  if (!addshow) {
    startRoutine(DoCheck());
    addshow = true;
  }
  if (!outcomeLogged_) {
    outcomeLogged_ = true;
    level::logProgression(engine(), "Failed");
  }
}

engine::Routine frienddeath::DoCheck() {
  co_await engine::waitSeconds(1);
  // The empty group itself goes off here; switching it off leaves its child count at 0, so
  // update() still takes the empty branch.
  level::setActive(friend_, false);
  ads::requestInterstitial(engine(), names::kAdLevelOutcome);
  engine().setTimeScale(0);
}

}  // namespace game
