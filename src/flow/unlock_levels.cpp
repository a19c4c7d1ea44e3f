/*
 * Forwards the number from a button's binding to the advert service as an interstitial request; no
 * level is unlocked here.
 */
#include "flow/unlock_levels.h"

#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"

namespace game {

void UnlockLevels::Consoli1(int ad) {
  ads::requestInterstitial(engine(), ad);
}

void registerUnlockLevels(engine::TypeRegistry& registry) {
  registry.add<UnlockLevels>("UnlockLevels", [](auto& t) {
    t.field("LevelsUnlocked", &UnlockLevels::LevelsUnlocked);
    t.op("Consoli1", &UnlockLevels::Consoli1);
  });
}

}  // namespace game
