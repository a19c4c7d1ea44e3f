/*
 * Ends the level as lost inside a single trigger call, with no wait. An object tagged Player swaps
 * the HUD for the failed panel, and ads() takes the gameplay object down and asks for the advert.
 * addshow keeps later entries from repeating that step, while the sound pause, the freeze and the
 * logged loss happen on each one.
 */
#include "level/death_collision.h"

#include "game/shared_names.h"
#include "level/level_outcome.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void registerDeathCollision(engine::TypeRegistry& registry) {
  registry.add<deathcollision>("deathcollision", [](auto& t) {
    t.field("failed", &deathcollision::failed, "level-failed panel");
    t.field("onscreen", &deathcollision::onscreen, "on-screen HUD");
    t.field("script", &deathcollision::script, "gameplay object");
    t.field("addshow", &deathcollision::addshow, "the advert step has been done");
    t.op("ads", &deathcollision::ads);
  });
}

// Every entry is a new death and is logged as one; only the first asks for the advert.
void deathcollision::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Player")) return;
  level::setActive(onscreen, false);
  level::setActive(failed, true);
  if (!addshow) {
    ads();
    addshow = true;
  }
  engine().audio().listenerPaused = true;
  // ads() freezes too, but it is skipped once addshow is set, so a later entry relies on this
  // line.
  engine().setTimeScale(0);
  level::logProgression(engine(), "Failed");
}

void deathcollision::ads() {
  level::setActive(script, false);
  engine().setTimeScale(0);
  ads::requestInterstitial(engine(), names::kAdLevelOutcome);
}

}  // namespace game
